/*
 * Draws one line in VGAHI mode and checks its middle pixel, where y 1.5 becomes 2.
 */
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include "platform/frame.h"
#include "tests/platform/fake_host.h"

TEST(initgraph, smoke) {
  ASSERT_GE(registerbgidriver(&EGAVGA_driver), 0);
  int d = VGA, m = VGAHI;
  initgraph(&d, &m, "");
  EXPECT_EQ(graphresult(), grOk);
  line(0, 0, 10, 3);
  EXPECT_EQ(getpixel(5, 2), 15);
}
