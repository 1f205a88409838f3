/*
 * A test and its run share the global dialog_run, since dialog_entry takes no arguments. Call
 * reset_dialog_run first, then change opens or keys_before, then call run_dialog;
 * frame_is_background compares the live frame with the copy that run took.
 */
#include "tests/support/dialog_harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "platform/devices/pc.h"
#include "platform/graphics/graphics.h"
#include "toolkit/draw.h"
#include "toolkit/mouse.h"

namespace test_support {

DialogRun dialog_run;

namespace {

int dialog_entry() {
  start_graphics();
  for (int y = 0; y < platform::kFrameHeight; ++y) {
    for (int x = 0; x < platform::kFrameWidth; ++x) putpixel(x, y, background_colour(x, y));
  }
  dialog_run.background = frame_copy();
  start_mouse(dialog_run.mouse_regs, 0);
  // Pushed once, before the loop, so a second opening finds only the keys the first left unread.
  for (uint8_t k : dialog_run.keys_before) platform::keyboard_push(k);
  for (int i = 0; i < dialog_run.opens; ++i) {
    dialog_run.dialog(dialog_run.mouse_regs);
    // Counted after the return, so a run that ends inside the dialog leaves returns below opens.
    ++dialog_run.returns;
  }
  dialog_run.key_waiting_after = kbhit();
  return 0;
}

}  // namespace

void reset_dialog_run(std::function<void(MouseRegs&)> dialog) {
  dialog_run = DialogRun{};
  dialog_run.dialog = std::move(dialog);
}

platform::RunResult run_dialog(const platform::Script& script) {
  platform::RunResult r = platform::run_script(script, dialog_entry, nullptr);
  // A check inside a call of the script checks nothing when the dialog run ended before it.
  EXPECT_EQ(r.calls_not_run, 0u) << "calls of the script never ran: the run ended first";
  return r;
}

bool frame_is_background() {
  // The copy is empty until dialog_entry fills it; the size test then gives false before memcmp
  // can read past it.
  return dialog_run.background.size() == static_cast<size_t>(platform::kFramePixels) &&
         std::memcmp(platform::frame_pixels(), dialog_run.background.data(),
                     platform::kFramePixels) == 0;
}

}  // namespace test_support
