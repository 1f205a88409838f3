// Chart files against the time the program takes to draw the same chart in the same run: the
// edition's replay program started on a script that leaves the splash, takes the person,
// confirms the month and draws the chart, then ends (no picture written). Each benchmark
// reports ms, its time per file, and x_draw, that time as a multiple of the baseline's.
//
// Targets (scripts/bench.sh checks them): each chart file well under 100 ms; the PNG, drawn in
// this process, within 0.5x of the replay program drawing it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/chart_file.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double measured_draw_ns = 0;

const fs::path& scratch() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "ondara-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return fs::path(pattern);
  }();
  return dir;
}

chart_file::Request request(const std::string& name) {
  chart_file::Request r;
  r.out = (scratch() / name).string();
  r.force = true;
  r.birth = {1960, 1, 15};
  r.birth_text = "15-1-1960";
  r.name = "Rossi Mario";
  r.month = {1994, 3, 5};
  r.settings = Settings{1, 1, 1, 1, {1, 0}, {4, 0}, {2, 0}, {0, 1}, {1, 1}, {4, 1}};
  r.replay_program = ONDARA_REPLAY_EN;
  return r;
}

template <class Work>
double time_per_iteration(benchmark::State& state, Work work) {
  const auto t0 = Clock::now();
  for (auto _ : state) work();
  const std::chrono::duration<double, std::nano> d = Clock::now() - t0;
  return d.count() / static_cast<double>(state.iterations());
}

void report(benchmark::State& state, double ns) {
  state.counters["ms"] = ns / 1e6;
  state.counters["x_draw"] = measured_draw_ns > 0 ? ns / measured_draw_ns : 0;
}

// The program drawing the chart: the chart file's script without its shot.
void BM_program_draws_the_chart(benchmark::State& state) {
  const chart_file::Request r = request("unused.png");
  std::string script = chart_file::screen_script(r, "unused.png");
  script.resize(script.rfind("shot "));
  const fs::path path = scratch() / "draw.script";
  std::ofstream(path) << script;
  const std::string command = std::string(ONDARA_REPLAY_EN) + " " + path.string() + " >/dev/null";
  const double ns = time_per_iteration(state, [&] {
    if (std::system(command.c_str()) != 0) state.SkipWithError("the replay program failed");
  });
  measured_draw_ns = ns;  // the last, longest run of the baseline is the one the others use
  report(state, ns);
}

void chart_file_benchmark(benchmark::State& state, const char* name) {
  const chart_file::Request r = request(name);
  report(state, time_per_iteration(state, [&] {
    const chart_file::Outcome o = chart_file::write_chart(r);
    if (o.status != 0) state.SkipWithError(o.message.c_str());
  }));
}

void BM_chart_png_file(benchmark::State& state) { chart_file_benchmark(state, "chart.png"); }
void BM_chart_pdf_file(benchmark::State& state) { chart_file_benchmark(state, "chart.pdf"); }

}  // namespace

BENCHMARK(BM_program_draws_the_chart)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_chart_png_file)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_chart_pdf_file)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(scratch(), ec);
  return 0;
}
