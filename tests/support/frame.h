// Reading the frame in tests: pixels by absolute coordinates, of the live frame or of a copy,
// the colour indices by name, and the usual questions about a colour's pixels.
// Header only, so that tests over any host (the fake one included) can use it.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/frame.h"

namespace test_support {

// The sixteen colour indices of the default palette, as the frame holds them
// (`using namespace test_support::colours;` brings in just these names).
namespace colours {
constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6,
              kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
              kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15;
}  // namespace colours
using namespace colours;

// A copy of the 640 x 480 frame of colour indices.
using Frame = std::vector<uint8_t>;

// The live frame's colour index at (x, y).
inline int px(int x, int y) { return platform::frame_pixels()[y * platform::kFrameWidth + x]; }

// A copy's colour index at (x, y); out of range is an exception, not a wrong read.
inline int px(const Frame& frame, int x, int y) {
  return frame.at(static_cast<size_t>(y) * platform::kFrameWidth + x);
}

// A copy of the live frame.
inline Frame frame_copy() {
  const uint8_t* p = platform::frame_pixels();
  return Frame(p, p + platform::kFramePixels);
}

// Pixels of colour c inside the rectangle (absolute, inclusive), as (x, y) pairs, row by row.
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

// Number of pixels of the colour in the rectangle (x1, y1)-(x2, y2) of a copy, edges included.
inline int count_colour(const Frame& frame, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += px(frame, x, y) == colour;
  return n;
}

// Positions of pixels where two copies differ, "(x,y) a->b" for the first few.
inline std::string first_differences(const Frame& a, const Frame& b, int limit = 5) {
  std::ostringstream out;
  int shown = 0;
  for (int i = 0; i < platform::kFramePixels && shown < limit; ++i) {
    if (a.at(i) == b.at(i)) continue;
    out << "(" << i % platform::kFrameWidth << "," << i / platform::kFrameWidth << ") "
        << static_cast<int>(a[i]) << "->" << static_cast<int>(b[i]) << " ";
    ++shown;
  }
  return out.str();
}

}  // namespace test_support
