// Shared helpers of the graphics library tests: entering graphics mode over the fake host,
// and the frame helpers of tests/support/frame.h by their short names.
#pragma once

#include <gtest/gtest.h>

#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "tests/support/fake_host.h"
#include "tests/support/frame.h"

using test_support::ink_of;
using test_support::Ink;
using test_support::pixels_of;
using test_support::px;

// Registers the driver and the three fonts and enters graphics mode: every test's first step.
inline void enter_graphics() {
  fake_host::settings().fail_display = false;
  fake_host::settings().refuse_register = false;
  ASSERT_GE(registerbgidriver(&EGAVGA_driver), 0);
  ASSERT_EQ(registerbgifont(&triplex_font), 1);
  ASSERT_EQ(registerbgifont(&small_font), 2);
  ASSERT_EQ(registerbgifont(&sansserif_font), 3);
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), grOk);
}
