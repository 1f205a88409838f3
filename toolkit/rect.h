// An inclusive screen rectangle in pixels of the 640 x 480 screen.
#pragma once

#include <cstdint>

struct Rect {
  int16_t x1, y1, x2, y2;
};
