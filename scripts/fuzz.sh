#!/usr/bin/env bash
# Builds the fuzz targets (clang++ and libFuzzer, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them for FUZZ_SECONDS seconds (default 60), all
# at once. The seed inputs in fuzz/corpus/ are only read; what a run learns goes to
# build-fuzz/fuzz/corpus/, and an input that breaks a target to build-fuzz/fuzz/findings/.
# Exit status 0 when no target broke.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=(dates archive script)

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DONDARA_WERROR=ON \
  -DONDARA_FUZZ=ON -DONDARA_TESTS=OFF -DONDARA_BENCH=OFF -DONDARA_SDL=OFF >/dev/null
for t in "${targets[@]}"; do
  cmake --build "$build" -j "$(nproc)" --target "${t}_fuzz" >/dev/null
done

mkdir -p "$build/fuzz/findings"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$build/fuzz/corpus/$t"
  # Absolute paths throughout: the archive target works in a directory of its own.
  "$build/fuzz/${t}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/fuzz/findings/$t-" \
    "$build/fuzz/corpus/$t" "$root/fuzz/corpus/$t" >"$build/fuzz/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  log="$build/fuzz/$t.log"
  if wait "${pids[$i]}" && [ -f "$log" ] && grep -q '^stat::number_of_executed_units:' "$log"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $t: $runs inputs in ${seconds} s, nothing found"
  else
    failed=1
    echo "fuzz $t: FAILED (input in $build/fuzz/findings/, log $log)"
    tail -n 40 "$log" 2>/dev/null || echo "(no log: the target did not run)"
  fi
done
exit $failed
