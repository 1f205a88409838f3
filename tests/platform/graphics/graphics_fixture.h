// Shared helpers of the graphics library tests: entering graphics mode over the fake host,
// and reading frame pixels by absolute coordinates.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "tests/support/fake_host.h"

inline int px(int x, int y) { return platform::frame_pixels()[y * platform::kFrameWidth + x]; }

// Pixels of colour c inside the rectangle (absolute, inclusive), as (x, y) pairs.
inline std::vector<std::pair<int, int>> pixels_of(int c, int x0, int y0, int x1, int y1) {
  std::vector<std::pair<int, int>> out;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (px(x, y) == c) out.emplace_back(x, y);
  return out;
}

// The smallest rectangle holding every pixel of colour c; all -1 when there is none.
struct Ink {
  int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
  bool operator==(const Ink&) const = default;
};
inline Ink ink_of(int c) {
  Ink r;
  for (int y = 0; y < platform::kFrameHeight; ++y)
    for (int x = 0; x < platform::kFrameWidth; ++x) {
      if (px(x, y) != c) continue;
      if (r.x0 < 0 || x < r.x0) r.x0 = x;
      if (r.x1 < x) r.x1 = x;
      if (r.y0 < 0) r.y0 = y;
      r.y1 = y;
    }
  return r;
}

// Registers the driver and the three fonts and enters graphics mode: every test's first step.
inline void enter_graphics() {
  fake_host::fail_display = false;
  fake_host::refuse_register = false;
  ASSERT_GE(registerbgidriver(&EGAVGA_driver), 0);
  ASSERT_EQ(registerbgifont(&triplex_font), 1);
  ASSERT_EQ(registerbgifont(&small_font), 2);
  ASSERT_EQ(registerbgifont(&sansserif_font), 3);
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), grOk);
}
