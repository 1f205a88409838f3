// A trivial host for the platform's own tests: the display opens unless a test says it must
// fail, registration is allowed unless refused, and time, input and sound do nothing. What a
// test sets and what the host counts is the host's part of the bound machine, so every test
// (on a machine of its own) starts from the defaults.
#pragma once

namespace fake_host {

struct Settings {
  bool fail_display = false;               // open_display reports failure with the reason below
  bool refuse_register = false;            // may_register_graphics answers no
  const char* fail_reason = "no display";  // the reason open_display gives
  int display_opens = 0;                   // open_display calls that succeeded
  int display_closes = 0;                  // close_display calls
};

// The bound machine's.
Settings& settings();

}  // namespace fake_host
