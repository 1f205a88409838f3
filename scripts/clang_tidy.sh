#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every C++ source of the tree that the
# build compiles (the build tree's compile_commands.json; generated sources are left out), and
# fails when any check fires. make tidy runs it after building; CI runs make tidy.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}
jobs=${JOBS:-$(nproc)}
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: $build/compile_commands.json is missing (make build writes it)" >&2
  exit 1
fi
tree=$(pwd)
log="$build/clang-tidy.log"
# Only the tree's own folders, never the build tree inside it.
files="^$tree/(app|archive|bench|charts|editions|engine|fuzz|platform|setup|tests|toolkit|tools)/"
if run-clang-tidy -p "$build" -j "$jobs" -quiet "$files" >"$log" 2>&1; then
  echo "tidy: clean ($(grep -c '"file"' "$build/compile_commands.json") compiled files in the build, the tree's checked)"
else
  sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '(error|warning): .*\[[a-z.-]+' | sort -u >&2 || true
  echo "tidy: checks fired (the whole output in $log)" >&2
  exit 1
fi
