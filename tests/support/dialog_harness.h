// Running a dialog on the scripted virtual PC as the main screen would: graphics started, the
// screen painted with a known background, the mouse started with keys typed ahead, then the
// dialog run one or more times, one after the other. Script probes look at the frame and the
// program's records while it is open; afterwards dialog_run holds what the run saw.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/hosts/script/script_host.h"
#include "tests/support/frame.h"
#include "toolkit/mouse.h"

namespace test_support {

struct DialogRun {
  // The dialog to run with the mouse record, e.g. run_setup_dialog on a state of the test's.
  std::function<void(MouseRegs&)> dialog;
  int opens = 1;                    // how many times it is run, one after the other
  std::vector<uint8_t> keys_before;  // keys waiting in the keyboard queue when it first opens
  // What the run saw:
  Frame background;            // the screen just before the first opening
  int returns = 0;             // how many times the dialog returned
  int key_waiting_after = -1;  // kbhit() after the last return (-1: never got there)
  MouseRegs mouse_regs{};      // the record the dialog polled through
};
extern DialogRun dialog_run;

// Forgets the last run: the dialog to run, opened once, no keys typed ahead.
void reset_dialog_run(std::function<void(MouseRegs&)> dialog);

// Runs the script on a fresh virtual PC with the dialog as described above.
platform::RunResult run_dialog(const platform::Script& script);

// The background's colour at (x, y): 8 x 8 squares cycling through the sixteen colours.
inline int background_colour(int x, int y) { return (x / 8 + y / 8) % 16; }

// Whether the live frame is the background the dialog opened over, pixel for pixel.
bool frame_is_background();

}  // namespace test_support
