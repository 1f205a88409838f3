// Drawing speed of the graphics library against filling the whole frame once (a memset of
// 640 x 480 bytes), measured in the same run. Each benchmark reports x_fill: its time per
// iteration as a multiple of that baseline.
#include "bench/frame_fill_baseline.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "platform/machine.h"

namespace {

void enter_graphics() {
  static const bool ready = [] {
    registerbgidriver(&EGAVGA_driver);
    registerbgifont(&triplex_font);
    registerbgifont(&small_font);
    registerbgifont(&sansserif_font);
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    return graphresult() == grOk;
  }();
  if (!ready) std::abort();
}

// Runs draw once per iteration, with the program state ready, against the frame-fill baseline.
template <class Draw>
void measure(benchmark::State& state, Draw draw) {
  enter_graphics();
  ondara_bench::measure(state, draw);
}

using ondara_bench::BM_fill_frame_baseline;

// The main screen's tunnel: 223 nested rectangles of thickness 3.
void BM_tunnel_223_thick_rectangles(benchmark::State& state) {
  measure(state, [] {
    setviewport(0, 0, 639, 479, 0);
    setlinestyle(0, 1, 3);
    setcolor(1);
    int left = 0, right = 639;
    float top = 0.0f, bottom = 479.0f;
    for (int i = 0; i < 223; ++i) {
      rectangle(left, static_cast<int>(top), right, static_cast<int>(bottom));
      top += 1.5f;
      bottom -= 1.5f;
      left += 2;
      right -= 2;
    }
    setlinestyle(0, 1, 1);
  });
}

void BM_bar_full_screen(benchmark::State& state) {
  measure(state, [] {
    setviewport(0, 0, 639, 479, 1);
    setfillstyle(1, 7);
    bar(0, 0, 639, 479);
  });
}

void BM_fillpoly_chart_panel(benchmark::State& state) {
  static const int panel[] = {43, 106, 600, 106, 600, 210, 43, 210, 43, 107};
  measure(state, [] {
    setviewport(0, 0, 639, 479, 1);
    setfillstyle(1, 7);
    setcolor(7);
    fillpoly(5, panel);
  });
}

void BM_text_page_8x8(benchmark::State& state) {
  static char row[81];
  for (int i = 0; i < 80; ++i) row[i] = static_cast<char>('!' + i % 90);
  measure(state, [] {
    setviewport(0, 0, 639, 479, 1);
    settextstyle(0, 0, 1);
    settextjustify(0, 2);
    setcolor(15);
    for (int y = 0; y < 60; ++y) outtextxy(0, 8 * y, row);
  });
}

void BM_triplex_line_size_5(benchmark::State& state) {
  measure(state, [] {
    setviewport(0, 0, 639, 479, 1);
    settextstyle(1, 0, 5);
    settextjustify(0, 2);
    setcolor(14);
    outtextxy(4, 200, "Biorhythm Calculus by Vexa");
  });
}

}  // namespace

BENCHMARK(BM_fill_frame_baseline);
BENCHMARK(BM_tunnel_223_thick_rectangles);
BENCHMARK(BM_bar_full_screen);
BENCHMARK(BM_fillpoly_chart_panel);
BENCHMARK(BM_text_page_8x8);
BENCHMARK(BM_triplex_line_size_5);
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
