// The window programs' command line: GNU-style options read into one small record before
// anything else runs. What concerns the window (full screen, scale) goes on to the host; the
// rest stays with the program.
#pragma once

#include <iosfwd>
#include <string>

#include "engine/cycles.h"

struct ProgramOptions {
  std::string archive;      // the names archive file; empty for NOMI.RTM in the current directory
  bool fullscreen = false;  // start in full screen
  int scale = 0;            // the window's whole-number scale; 0 for the largest that fits
  DayCount count = DayCount::original;  // the day count the charts are drawn on
  // The user's kept setup choices and personal archive may be read and written (app/personal.h):
  // the window programs and the web page; the scripted PC only when a test asks.
  bool keep_choices = false;
};

// The largest --scale taken.
inline constexpr int kMaxScale = 10;

// Reads the options of argv (argv[0] names the program in the messages). Returns -1 when the
// program is to run with *options; otherwise the status to end with at once: 0 after the
// help or the version was written to out, 2 after one line about an unknown option or a bad
// value was written to err.
int read_options(int argc, const char* const* argv, ProgramOptions* options, std::ostream& out,
                 std::ostream& err);
