// The baseline every drawing benchmark is measured against: filling the whole 640 x 480 frame
// once (a memset), timed in the same run. A benchmark calls measure(state, draw) once its
// program state is ready and reports x_fill, its time per iteration as a multiple of the
// baseline. Register BM_fill_frame_baseline first, so that the others use what it measured.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/display/frame.h"

namespace ondara_bench {

using Clock = std::chrono::steady_clock;

inline void fill_frame() {
  std::memset(platform::frame_pixels(), 1, platform::kFramePixels);
  benchmark::ClobberMemory();
}

// What the baseline benchmark measured in this run, in nanoseconds (0 before it ran).
inline double measured_baseline_ns = 0;

// Nanoseconds of one whole-frame fill: the measured baseline or, when it was filtered out,
// the best of several timed batches after a warm-up.
inline double baseline_ns() {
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

// Runs draw once per iteration; returns the time of one iteration in nanoseconds.
template <class Draw>
double time_per_iteration(benchmark::State& state, Draw draw) {
  const auto t0 = Clock::now();
  for (auto _ : state) {
    draw();
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> d = Clock::now() - t0;
  return d.count() / static_cast<double>(state.iterations());
}

// Runs draw once per iteration and reports its time against the baseline.
template <class Draw>
void measure(benchmark::State& state, Draw draw) {
  const double base = baseline_ns();
  state.counters["x_fill"] = time_per_iteration(state, draw) / base;
}

inline void BM_fill_frame_baseline(benchmark::State& state) {
  const double ns = time_per_iteration(state, fill_frame);
  if (measured_baseline_ns == 0 || ns < measured_baseline_ns) measured_baseline_ns = ns;
  state.counters["x_fill"] = ns / measured_baseline_ns;
}

}  // namespace ondara_bench
