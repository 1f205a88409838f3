// Running another program and reading what it says: its standard input /dev/null, its
// standard output and error read through pipes, within a time bound after which it is killed.
// The print key's lp and the chart files' replay program run through it.
//
// Usage:
//   platform::ChildRun run;
//   run.argv = {"lp", "-t", "Ondara", "--", file};
//   run.timeout_ms = 20000;
//   const platform::ChildResult r = platform::run_child(run);
//   if (r.spawn_error == ENOENT) { /* no such program */ }
//   else if (r.timed_out) { /* killed at the bound */ }
//   else if (r.exit_status == 0) { /* r.out, r.err */ }
#pragma once

#include <string>
#include <vector>

namespace platform {

struct ChildRun {
  // The program and its arguments, each an argument of its own (no shell reads them); a
  // program name without a '/' is looked up in PATH.
  std::vector<std::string> argv;
  std::string folder;         // the working folder of the program; empty: ours
  int timeout_ms = 20000;     // killed (SIGKILL) when it has not ended by then
  bool merge_error = false;   // standard error into out, as one stream with standard output
};

struct ChildResult {
  int spawn_error = 0;     // why it could not be started (an errno value: ENOENT, no such
                           // program), 0 when it ran
  bool timed_out = false;  // killed at the time bound
  int exit_status = -1;    // its exit status when it ended by itself, -1 otherwise
  std::string out;         // what it wrote to standard output (and error, when merged)
  std::string err;         // what it wrote to standard error, when not merged
  // Returns true when it ran and ended with status 0.
  bool succeeded() const { return spawn_error == 0 && !timed_out && exit_status == 0; }
};

// Runs the program to its end or to the time bound, reading both streams as it goes (so a
// program that writes much never blocks on a full pipe), and waits for it.
ChildResult run_child(const ChildRun& run);

}  // namespace platform
