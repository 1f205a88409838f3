// The command line's speed, each against a baseline measured in the same run:
//   - the 200-year daily table of all seven cycles as CSV (about 73,000 rows) to /dev/null,
//     against writing the same bytes with one fwrite into a file of /tmp (the target: 5x), and
//     for reference with one fwrite to /dev/null, which the kernel drops without reading;
//   - ondara together --everyone over 30 people and 10 years, against the table of one person
//     over the same 10 years.
// Standard output is /dev/null while the commands run; the figures go to --benchmark_out.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/ondara/commands.h"
#include "tools/ondara/common.h"

namespace {

using Clock = std::chrono::steady_clock;

CLI::App& program() {
  static CLI::App app;
  static const bool ready = [] {
    app.name("ondara");
    ondara_cli::add_commands(app);
    return true;
  }();
  (void)ready;
  return app;
}

// Runs ondara with args, as main does.
void ondara(std::vector<std::string> args) {
  std::vector<char*> argv;
  std::string name = "ondara";
  argv.push_back(name.data());
  for (std::string& a : args) argv.push_back(a.data());
  program().parse(static_cast<int>(argv.size()), argv.data());
  ondara_cli::run_chosen();
  std::fflush(stdout);
}

const std::vector<std::string> kTable200 = {"table", "15-1-1960", "--from", "1-1-1900", "--to", "1-1-2100",
                                            "--cycles", "all"};

// The table's bytes, caught from standard output. (Not through --out: the options of a parse
// keep their values into the next one, and every table after it would go to that file.)
std::string table_bytes() {
  char pattern[] = "/tmp/ondara_cli_bench.XXXXXX";
  const int fd = mkstemp(pattern);
  std::fflush(stdout);
  const int saved = dup(fileno(stdout));
  dup2(fd, fileno(stdout));
  close(fd);
  ondara(kTable200);
  std::fflush(stdout);
  dup2(saved, fileno(stdout));
  close(saved);
  std::ifstream in(pattern, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  unlink(pattern);
  return bytes.str();
}

double fwrite_ns = 0;  // one fwrite of the table's bytes to /dev/null, measured first
double file_ns = 0;    // the same into a file of /tmp (the bytes copied into the page cache)
double one_table_ns = 0;

double per_iteration_ns(Clock::duration d, benchmark::IterationCount n) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) / static_cast<double>(n);
}

void BM_fwrite_of_the_table_bytes(benchmark::State& state) {
  const std::string bytes = table_bytes();
  Clock::duration spent{};
  for (auto _ : state) {
    const auto start = Clock::now();
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
    spent += Clock::now() - start;
  }
  fwrite_ns = per_iteration_ns(spent, state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_fwrite_of_the_table_bytes)->Unit(benchmark::kMillisecond);

// For comparison: the same fwrite into a file, where the kernel does copy the bytes.
void BM_fwrite_of_the_table_bytes_to_a_file(benchmark::State& state) {
  const std::string bytes = table_bytes();
  char pattern[] = "/tmp/ondara_cli_bench_file.XXXXXX";
  const int fd = mkstemp(pattern);
  FILE* file = fdopen(fd, "wb");
  Clock::duration spent{};
  for (auto _ : state) {
    state.PauseTiming();
    std::rewind(file);
    if (ftruncate(fd, 0) != 0) state.SkipWithError("cannot truncate");
    state.ResumeTiming();
    const auto start = Clock::now();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
    spent += Clock::now() - start;
  }
  std::fclose(file);
  unlink(pattern);
  file_ns = per_iteration_ns(spent, state.iterations());
}
BENCHMARK(BM_fwrite_of_the_table_bytes_to_a_file)->Unit(benchmark::kMillisecond);

void BM_table_200_years_all_cycles(benchmark::State& state) {
  Clock::duration spent{};
  for (auto _ : state) {
    const auto start = Clock::now();
    ondara(kTable200);
    spent += Clock::now() - start;
  }
  state.counters["x_fwrite"] = per_iteration_ns(spent, state.iterations()) / fwrite_ns;
  state.counters["x_fwrite_to_a_file"] = per_iteration_ns(spent, state.iterations()) / file_ns;
}
BENCHMARK(BM_table_200_years_all_cycles)->Unit(benchmark::kMillisecond);

std::string archive_of_30() {
  static std::string path;
  if (path.empty()) {
    char pattern[] = "/tmp/ondara_cli_bench_archive.XXXXXX";
    const int fd = mkstemp(pattern);
    close(fd);
    path = pattern;
    std::ofstream out(path);
    for (int i = 0; i < 30; ++i) out << "Person " << i << "," << 1 + i % 28 << "-" << 1 + i % 12 << "-" << 1950 + i << "\n";
  }
  return path;
}

void BM_table_one_person_10_years(benchmark::State& state) {
  Clock::duration spent{};
  for (auto _ : state) {
    const auto start = Clock::now();
    ondara({"table", "15-1-1960", "--from", "1-1-2000", "--to", "31-12-2009"});
    spent += Clock::now() - start;
  }
  one_table_ns = per_iteration_ns(spent, state.iterations());
}
BENCHMARK(BM_table_one_person_10_years)->Unit(benchmark::kMillisecond);

void BM_together_everyone_10_years(benchmark::State& state) {
  const std::string archive = archive_of_30();
  Clock::duration spent{};
  for (auto _ : state) {
    const auto start = Clock::now();
    ondara({"together", "--everyone", "--from", "1-1-2000", "--to", "31-12-2009", "--archive", archive});
    spent += Clock::now() - start;
  }
  state.counters["x_one_table"] = per_iteration_ns(spent, state.iterations()) / one_table_ns;
}
BENCHMARK(BM_together_everyone_10_years)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // One large block mapped and given back first, whatever runs: glibc's allocator then takes
  // the blocks of this size and smaller from its heap. Left to itself, it maps them afresh (and
  // the kernel zeroes their pages) until a larger block has been freed, so a command's time
  // depended on which benchmarks ran ahead of it: one person's 10-year table took 0.3 ms after
  // the 200-year table and 0.9 ms run alone, together --everyone 13 ms and 20 ms.
  void* volatile block = std::malloc(size_t{16} << 20);
  std::free(block);
  // The commands write to standard output: /dev/null, with the figures in --benchmark_out.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(archive_of_30().c_str());
  return 0;
}
