// Drawing speed of the program's screens and dialogs against filling the whole frame once (a
// memset of 640 x 480 bytes), measured in the same run. Each benchmark reports x_fill: its
// time per iteration as a multiple of that baseline. The program runs over the trivial host of
// the platform tests, whose delays return at once, so the splash is timed without its pauses.
//
// Targets (scripts/bench.sh checks them): main screen 30, charts of a new month 5, splash 20,
// archive dialog 5, setup dialog 5.
#include "bench/frame_fill_baseline.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "app/screens.h"
#include "app/state.h"
#include "archive/dialog.h"
#include "archive/names.h"
#include "charts/charts.h"
#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "platform/devices/mouse_driver.h"
#include "platform/devices/pc.h"
#include "platform/machine.h"
#include "setup/dialog.h"
#include "toolkit/draw.h"
#include "toolkit/mouse.h"

namespace {

// The program's state record that the benchmarks draw from.
ProgramState& program() {
  static ProgramState state;
  return state;
}

// Graphics mode on, the main screen drawn and the mouse started, as after start-up.
void start_program() {
  static const bool ready = [] {
    start_graphics();  // ends the program on failure
    draw_main_screen(program());
    start_mouse(program().mouse_regs, 0);
    return true;
  }();
  benchmark::DoNotOptimize(ready);
}

// Runs draw once per iteration, with the program state ready, against the frame-fill baseline.
template <class Draw>
void measure(benchmark::State& state, Draw draw) {
  start_program();
  ondara_bench::measure(state, draw);
}

using ondara_bench::BM_fill_frame_baseline;

void BM_draw_main_screen(benchmark::State& state) {
  measure(state, [] {
    hide_pointer();
    draw_main_screen(program());
    show_pointer();
  });
}

// Each iteration charts another month (March and April 1994 by turns), so nothing is skipped.
void BM_draw_charts_new_month(benchmark::State& state) {
  std::strcpy(program().birth_date_text, "15-1-1960");
  static int turn = 0;
  measure(state, [] {
    std::strcpy(program().forecast_date_text, (turn++ & 1) ? "5-4-1994" : "5-3-1994");
    hide_pointer();
    draw_charts(program(), program().settings, program().birth_date_text, *program().texts);
    show_pointer();
  });
}

// The splash with the button held on OK, so its wait ends at the first poll.
void BM_show_splash(benchmark::State& state) {
  measure(state, [] {
    platform::mouse_host_button(true);
    show_splash(program().mouse_regs, *program().texts);
    platform::mouse_host_button(false);
  });
}

// Opening the archive dialog (save-under and drawing) and closing it again (the screen put
// back): Enter is waiting, so its first pass closes it.
void BM_archive_dialog_open_and_close(benchmark::State& state) {
  measure(state, [] {
    platform::keyboard_push(13);
    run_archive_dialog(program(), program().mouse_regs);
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
    run_setup_dialog(program(), program().mouse_regs);
    setviewport(0, 0, 639, 479, 1);
    putimage(100, 100, block, COPY_PUT);
    free_block(block);
    start_mouse(program().mouse_regs, 0);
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

// The benchmarks draw on one machine, as a program does.
int main(int argc, char** argv) {
  const auto pc = std::make_unique<platform::Machine>();
  const platform::MachineBinding bound(*pc);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
