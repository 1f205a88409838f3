// Drawing speed of the program's screens and dialogs against filling the whole frame once (a
// memset of 640 x 480 bytes), measured in the same run. Each benchmark reports x_fill: its
// time per iteration as a multiple of that baseline. The program runs over the trivial host of
// the platform tests, whose delays return at once, so the splash is timed without its pauses.
//
// Targets (scripts/bench.sh checks them): main screen 30, charts of a new month 5, splash 20,
// archive dialog 5, setup dialog 5.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "app/screens.h"
#include "archive/dialog.h"
#include "archive/names.h"
#include "engine/charts.h"
#include "platform/frame.h"
#include "platform/graphics.h"
#include "platform/mouse_driver.h"
#include "platform/pc.h"
#include "setup/dialog.h"
#include "toolkit/draw.h"
#include "toolkit/mouse.h"

namespace {

using Clock = std::chrono::steady_clock;

void fill_frame() {
  std::memset(platform::frame_pixels(), 1, platform::kFramePixels);
  benchmark::ClobberMemory();
}

// Nanoseconds of one whole-frame fill: what the baseline benchmark measured in this run, or,
// when it was filtered out, the best of several timed batches after a warm-up.
double measured_baseline_ns = 0;

double baseline_ns() {
  if (measured_baseline_ns > 0) return measured_baseline_ns;
  static const double ns = [] {
    for (int i = 0; i < 2000; ++i) fill_frame();
    double best = 1e300;
    for (int batch = 0; batch < 50; ++batch) {
      const auto t0 = Clock::now();
      for (int i = 0; i < 200; ++i) fill_frame();
      const std::chrono::duration<double, std::nano> d = Clock::now() - t0;
      best = std::min(best, d.count() / 200);
    }
    return best;
  }();
  return ns;
}

// Graphics mode on, the main screen drawn and the mouse started, as after start-up.
void start_program() {
  static const bool ready = [] {
    start_graphics();  // ends the program on failure
    draw_main_screen();
    start_mouse(0);
    return true;
  }();
  benchmark::DoNotOptimize(ready);
}

template <class Draw>
double time_per_iteration(benchmark::State& state, Draw draw) {
  start_program();
  const auto t0 = Clock::now();
  for (auto _ : state) {
    draw();
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> d = Clock::now() - t0;
  return d.count() / static_cast<double>(state.iterations());
}

template <class Draw>
void measure(benchmark::State& state, Draw draw) {
  const double base = baseline_ns();
  state.counters["x_fill"] = time_per_iteration(state, draw) / base;
}

// Registered first, so that the others compare with what it measured.
void BM_fill_frame_baseline(benchmark::State& state) {
  const double ns = time_per_iteration(state, fill_frame);
  if (measured_baseline_ns == 0 || ns < measured_baseline_ns) measured_baseline_ns = ns;
  state.counters["x_fill"] = ns / measured_baseline_ns;
}

void BM_draw_main_screen(benchmark::State& state) {
  measure(state, [] {
    hide_pointer();
    draw_main_screen();
    show_pointer();
  });
}

// Each iteration charts another month (March and April 1994 by turns), so nothing is skipped.
void BM_draw_charts_new_month(benchmark::State& state) {
  std::strcpy(birth_date_text, "15-1-1960");
  static int turn = 0;
  measure(state, [] {
    std::strcpy(forecast_date_text, (turn++ & 1) ? "5-4-1994" : "5-3-1994");
    hide_pointer();
    draw_charts();
    show_pointer();
  });
}

// The splash with the button held on OK, so its wait ends at the first poll.
void BM_show_splash(benchmark::State& state) {
  measure(state, [] {
    platform::mouse_host_button(true);
    show_splash();
    platform::mouse_host_button(false);
  });
}

// Opening the archive dialog (save-under and drawing) and closing it again (the screen put
// back): Enter is waiting, so its first pass closes it.
void BM_archive_dialog_open_and_close(benchmark::State& state) {
  measure(state, [] {
    platform::keyboard_push(13);
    run_archive_dialog();
  });
}

// The setup command with its save-under: the screen area saved, the dialog drawn (a key is
// waiting, so its loop ends at once and leaves the key), the area put back, the mouse started.
void BM_setup_dialog_open_and_close(benchmark::State& state) {
  measure(state, [] {
    platform::keyboard_push(27);
    hide_pointer();
    const unsigned size = imagesize(100, 100, 392, 422);
    void* block = alloc_block(size + 4);
    setviewport(0, 0, 639, 479, 1);
    getimage(100, 100, 392, 422, block);
    run_setup_dialog();
    setviewport(0, 0, 639, 479, 1);
    putimage(100, 100, block, COPY_PUT);
    free_block(block);
    start_mouse(0);
    platform::keyboard_clear();
  });
}

}  // namespace

BENCHMARK(BM_fill_frame_baseline);
BENCHMARK(BM_draw_main_screen);
BENCHMARK(BM_draw_charts_new_month);
BENCHMARK(BM_show_splash);
BENCHMARK(BM_archive_dialog_open_and_close);
BENCHMARK(BM_setup_dialog_open_and_close);

BENCHMARK_MAIN();
