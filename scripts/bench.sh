#!/usr/bin/env bash
# Prints every speed, idle, start-up and memory figure of the program in one run, each with
# its target:
#   - drawing, as a multiple of filling the whole frame once in the same run (Google
#     Benchmark, bench/program_bench.cpp): the main screen, the charts of a new month, the
#     splash without its pauses, the archive and the setup dialog with their save-unders;
#   - chart files (bench/chart_file_bench.cpp): the PNG and the PDF chart, each in ms and as a
#     multiple of the program drawing the same chart (the replay program) in the same run, the
#     PNG within 0.5x of it;
#   - the English window program under an X server of its own (bench/window_probe.cpp): the
#     time from its start to the whole splash on the screen, its processor use and wake-ups a
#     second (voluntary context switches of its threads) while it waits on the splash, the
#     main screen, in both dialogs, in the forecast field and in the text-mode key wait, and
#     the peak resident memory of a whole run.
#   - the command line's peak resident memory over the largest accepted ranges (200 years of
#     all seven cycles, 30 people) in calendar, critical, table and together (target 64 MB);
#   - the English web page in Chromium (tests/platform/hosts/web/page_test.mjs --only idle):
#     its renderer's processor use and wake-ups while it waits on the main screen for 10 s,
#     the main thread's share after clicks on each toolbar button, a chart and in each dialog
#     (the worst of them), and the blinking cursor's main thread share and canvas rows, when
#     the browser test's pages are built (make test builds them).
#   - the everyday page in Chromium (tests/web/daily/daily_test.mjs): a tap and a drag step on
#     the chart, the idle main thread, navigation to the values on Lighthouse's mobile profile,
#     the page's own size, and Lighthouse 12's four categories, mobile and desktop.
# The graphics library's own benchmark (bench/graphics_bench.cpp) follows, for reference.
# Exit status 0 when every figure was measured; with BENCH_STRICT=1, also only when every
# target was met.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build}

cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target ondara_program_bench ondara_graphics_bench \
  ondara_window_probe ondara_en ondara_chart_file_bench >/dev/null

out="$build/bench"
"$out/ondara_program_bench" --benchmark_format=json --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true >"$out/program_bench.json" 2>/dev/null
"$out/ondara_chart_file_bench" --benchmark_format=json >"$out/chart_file_bench.json" 2>/dev/null
"$out/ondara_window_probe" "$build/ondara_en" data/NOMI.RTM >"$out/window_probe.txt" || {
  cat "$out/window_probe.txt"
  echo "bench: the window probe failed" >&2
  exit 1
}

status=0
python3 - "$out/program_bench.json" "$out/window_probe.txt" "${BENCH_STRICT:-0}" "$out/chart_file_bench.json" <<'PY' || status=$?
import json, sys

bench = json.load(open(sys.argv[1]))
ratio = {}
for b in bench["benchmarks"]:
    if b.get("aggregate_name") == "median":
        ratio[b["run_name"]] = b["x_fill"]
probe = dict(line.split() for line in open(sys.argv[2]) if line.strip())
files = {b["run_name"].split("/")[0]: b for b in json.load(open(sys.argv[4]))["benchmarks"]}

rows = [
    ("main screen, x frame fill", ratio.get("BM_draw_main_screen"), 30),
    ("charts of a new month, x frame fill", ratio.get("BM_draw_charts_new_month"), 5),
    ("splash without its pauses, x frame fill", ratio.get("BM_show_splash"), 20),
    ("archive dialog open and close, x frame fill", ratio.get("BM_archive_dialog_open_and_close"), 5),
    ("setup dialog open and close, x frame fill", ratio.get("BM_setup_dialog_open_and_close"), 5),
    ("PNG chart file, ms", files.get("BM_chart_png_file", {}).get("ms"), 100),
    # Drawn in the command's own process: at most half the time of the replay program drawing
    # the same chart as a whole process (starting it is most of that).
    ("  x the replay program drawing it", files.get("BM_chart_png_file", {}).get("x_draw"), 0.5),
    ("PDF chart file, ms", files.get("BM_chart_pdf_file", {}).get("ms"), 100),
    ("start-up to the whole splash, ms", float(probe["startup_ms"]), 200),
    ("idle on the main screen, % of one core", float(probe["idle_cpu_percent"]), 0.1),
    ("  wake-ups a second there", float(probe["main_wakeups_per_s"]), 5),
    ("waiting on the splash, % of one core", float(probe["splash_cpu_percent"]), 0.1),
    ("  wake-ups a second there", float(probe["splash_wakeups_per_s"]), 5),
    ("waiting in the archive dialog, % of one core", float(probe["archive_cpu_percent"]), 0.1),
    ("  wake-ups a second there", float(probe["archive_wakeups_per_s"]), 5),
    ("waiting in the setup dialog, % of one core", float(probe["setup_cpu_percent"]), 0.1),
    ("  wake-ups a second there", float(probe["setup_wakeups_per_s"]), 5),
    ("field with its blinking cursor, % of one core", float(probe["field_cpu_percent"]), 0.1),
    # 11.1 blinks a second (120 ms on, 60 ms off), each one wake-up, and the one look a second
    # that any waiting screen keeps.
    ("  wake-ups a second there (its blinks: 11.1)", float(probe["field_wakeups_per_s"]), 11.1 + 1),
    ("text-mode key wait, % of one core", float(probe["keywait_cpu_percent"]), 0.1),
    ("  wake-ups a second there", float(probe["keywait_wakeups_per_s"]), 5),
    ("peak resident memory of a run, MB", float(probe["peak_rss_mb"]), 50),
]
missed = 0
print(f"{'figure':46} {'measured':>9} {'target':>7}")
for name, value, target in rows:
    if value is None:
        print(f"{name:46} {'-':>9} {target:>7}  NOT MEASURED")
        sys.exit(1)
    ok = value <= target
    missed += not ok
    print(f"{name:46} {value:9.2f} {target:>7}  {'ok' if ok else 'MISSED'}")
print(f"window program exit status {probe['exit_status']}")
print("chart files against the program drawing the same chart (the replay program, "
      f"{files.get('BM_program_draws_the_chart', {}).get('ms', 0):.1f} ms): "
      f"PNG {files.get('BM_chart_png_file', {}).get('x_draw', 0):.2f}x, "
      f"PDF {files.get('BM_chart_pdf_file', {}).get('x_draw', 0):.2f}x")
sys.exit(1 if missed and sys.argv[3] == "1" else 0)
PY

web="$build/host_web"
if [ -f "$web/pages/ondara_en.wasm" ] && [ -d "$web/node/node_modules/playwright-core" ] &&
   command -v chromium >/dev/null && [ -x "$build/ondara_replay_en" ]; then
  if node tests/platform/hosts/web/page_test.mjs --only idle --edition en --pages "$web/pages" \
       --replay "$build/ondara_replay_en" --archive data/NOMI.RTM --node-dir "$web/node" \
       --chromium "$(command -v chromium)" --work "$out/web_idle" --serve scripts/serve_web.py \
       --python /usr/bin/python3 >"$out/web_idle.log" 2>&1 || [ -f "$out/web_idle/idle.txt" ]; then
    python3 - "$out/web_idle/idle.txt" "${BENCH_STRICT:-0}" <<'PY' || status=$?
import sys
figures = dict(line.split() for line in open(sys.argv[1]) if line.strip())
value = float(figures["idle_cpu_percent"])
ok = value < 0.5
print(f"{'web page idle, main screen, % of one core':46} {value:9.2f} {0.5:>7}  {'ok' if ok else 'MISSED'}")
print(f"web page wake-ups a second while idle: {float(figures['wakeups_per_second']):.1f}")
try:
    after = dict(line.split() for line in open(sys.argv[1].replace("idle.txt", "input_idle.txt")) if line.strip())
except OSError:
    after = None
if after:
    worst = float(after["idle_after_input_percent"])
    after_ok = worst < 0.5
    ok = ok and after_ok
    print(f"{'web page idle after input, worst, % main th.':46} {worst:9.2f} {0.5:>7}  {'ok' if after_ok else 'MISSED'}")
    print(f"web page blinking cursor: {float(after['blink_main_thread_percent']):.2f} % of the main thread, "
          f"{float(after['blink_rows_per_second']):.1f} canvas rows a second (a whole frame is 480 rows)")
else:
    print("web page idle after input: not measured")
sys.exit(1 if not ok and sys.argv[2] == "1" else 0)
PY
  else
    echo "web page idle: the browser could not be run (see $out/web_idle.log)"
  fi
else
  echo "web page idle: not measured (make test builds the browser test's pages first)"
fi

# The everyday page (tests/web/daily/daily_test.mjs --part devices and --part lighthouse).
if [ -f "$web/pages/daily_engine.wasm" ] && [ -d "$build/daily_node/node_modules/axe-core" ] &&
   command -v chromium >/dev/null && [ -x "$build/ondara" ]; then
  for part in devices lighthouse; do
    node tests/web/daily/daily_test.mjs --part "$part" --pages "$web/pages" --node-dir "$build/daily_node" \
      --chromium "$(command -v chromium)" --work "$out/daily_$part" --serve scripts/serve_web.py \
      --python /usr/bin/python3 --ondara "$build/ondara" --ics-check tests/web/daily/ics_check.py \
      >"$out/daily_$part.log" 2>&1 || true
  done
  python3 - "$out" "${BENCH_STRICT:-0}" <<'PY' || status=$?
import os, sys
out, strict = sys.argv[1], sys.argv[2] == "1"
def figures(name):
    try:
        # "name value [unit]" a line
        return dict(line.split()[:2] for line in open(os.path.join(out, name)) if line.strip())
    except OSError:
        return {}
missed = False
def row(label, value, target, ok, unit=""):
    global missed
    missed = missed or not ok
    print(f"{label:46} {value:>9}{unit} {target:>7}  {'ok' if ok else 'MISSED'}")
t, i, n, z = (figures(f) for f in ("daily_devices/timing.txt", "daily_devices/idle.txt",
                                   "daily_devices/navigation.txt", "daily_devices/size.txt"))
lh = figures("daily_lighthouse/lighthouse.txt")
if t:
    row("everyday page: a tap on a day, ms", t["tap"], 16, float(t["tap"]) < 16)
    row("everyday page: a drag step (year), ms", t["drag"], 16, float(t["drag"]) < 16)
if i:
    row("everyday page idle, % of the main thread", f"{float(i['idle_main_thread_percent']):.3f}", 0.1,
        float(i["idle_main_thread_percent"]) < 0.1)
if n:
    row("everyday page: values shown, mobile, ms", n["values_shown_ms"], 1000, float(n["values_shown_ms"]) < 1000)
if z:
    row("everyday page: own code and styles, KB gz", f"{int(z['own']) / 1024:.1f}", 40, int(z["own"]) < 40 * 1024)
    print(f"everyday page: the engine module, gzipped: {int(z['engine']) / 1024:.1f} KB")
for key, value in lh.items():
    row(f"everyday page: Lighthouse {key.replace('_', ' ')}", value, 100, int(value) == 100)
if not (t or i or n or z or lh):
    print("everyday page: the browser could not be run (see the daily_*.log files)")
sys.exit(1 if missed and strict else 0)
PY
else
  echo "everyday page: not measured (make test builds the browser test's pages first)"
fi

echo
echo "command line (bench/cli_bench.cpp):"
cmake --build "$build" -j "$(nproc)" --target ondara_cli_bench >/dev/null
"$out/ondara_cli_bench" --benchmark_out="$out/cli_bench.json" --benchmark_out_format=json \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true >/dev/null 2>&1
python3 - "$out/cli_bench.json" "${BENCH_STRICT:-0}" <<'PY' || status=$?
import json, sys
b = {x["run_name"]: x for x in json.load(open(sys.argv[1]))["benchmarks"] if x.get("aggregate_name") == "median"}
table, together = b["BM_table_200_years_all_cycles"], b["BM_together_everyone_10_years"]
print(f"  200-year table of 7 cycles as CSV, ms        {table['real_time']:9.2f}")
print(f"    x one fwrite of its bytes to /dev/null     {table['x_fwrite']:9.0f}  (the kernel drops those unread)")
print(f"  together --everyone, 30 people, 10 years, ms {together['real_time']:9.2f}")
# The targets, judged as the program's are.
rows = [
    ("table as CSV, x one fwrite into a file", table.get("x_fwrite_to_a_file"), 5),
    ("together --everyone, x one person's table", together.get("x_one_table"), 30),
]
missed = 0
for name, value, target in rows:
    if value is None:
        print(f"{name:46} {'-':>9} {target:>7}  NOT MEASURED")
        sys.exit(1)
    ok = value <= target
    missed += not ok
    print(f"{name:46} {value:9.2f} {target:>7}  {'ok' if ok else 'MISSED'}")
sys.exit(1 if missed and sys.argv[2] == "1" else 0)
PY

echo
echo "command line memory: peak resident memory of the largest accepted ranges (200 years, 30 people):"
cmake --build "$build" -j "$(nproc)" --target ondara >/dev/null
python3 - "$build/ondara" "$out" "${BENCH_STRICT:-0}" <<'PY' || status=$?
import os, subprocess, sys
ondara, out, strict = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
archive = os.path.join(out, "memory_archive.rtm")
with open(archive, "w") as f:
    for i in range(30):
        f.write("Person %02d,%d-%d-%d\n" % (i, 1 + i % 28, 1 + i % 12, 1940 + i))
years = ["--from", "1-1-1900", "--to", "1-1-2100"]
cases = [
    ("calendar --everyone --cycles all", ["calendar", "--everyone", "--cycles", "all"] + years),
    ("critical --everyone --format json", ["critical", "--everyone", "--cycles", "all", "--format", "json"] + years),
    ("table --cycles all --format json", ["table", "15-1-1960", "--cycles", "all", "--format", "json"] + years),
    ("table --cycles all --format text", ["table", "15-1-1960", "--cycles", "all", "--format", "text"] + years),
    ("together --everyone", ["together", "--everyone"] + years),
]
worst = 0.0
for name, args in cases:
    with open(os.devnull, "wb") as null:
        child = subprocess.Popen([ondara] + args + ["--archive", archive], stdout=null, stderr=null)
        _, status, usage = os.wait4(child.pid, 0)
    mb = usage.ru_maxrss / 1024.0
    worst = max(worst, mb)
    print(f"  {name:44} {mb:9.1f} MB{'' if status == 0 else '  (failed: status %d)' % status}")
ok = worst < 64
print(f"{'command line peak resident memory, MB':46} {worst:9.2f} {64:>7}  {'ok' if ok else 'MISSED'}")
sys.exit(1 if not ok and strict else 0)
PY

echo
echo "graphics library, x frame fill:"
"$out/ondara_graphics_bench" --benchmark_format=json 2>/dev/null >"$out/graphics_bench.json"
python3 - "$out/graphics_bench.json" <<'PY'
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    print(f"  {b['name']:44} {b['x_fill']:9.2f}")
PY
exit $status
