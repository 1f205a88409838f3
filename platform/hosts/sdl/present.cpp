// The window host's pure helpers: the picture's placement, the changed rectangle, painting.
#include "platform/hosts/sdl/present.h"

#include <algorithm>
#include <cstring>

#include "platform/display/frame.h"

namespace platform {

// A 1920 x 1080 window gives scale min(3, 2) = 2, left (1920 - 1280) / 2 = 320 and top (1080 -
// 960) / 2 = 60.
Placement place_picture(int window_width, int window_height) {
  Placement p;
  p.scale = std::max(1, std::min(window_width / kFrameWidth, window_height / kFrameHeight));
  p.left = std::max(0, (window_width - kFrameWidth * p.scale) / 2);
  p.top = std::max(0, (window_height - kFrameHeight * p.scale) / 2);
  return p;
}

int first_difference(const uint8_t* a, const uint8_t* b, int end) {
  int x = 0;
  for (; x + 8 <= end; x += 8) {
    uint64_t u, v;
    std::memcpy(&u, a + x, 8);
    std::memcpy(&v, b + x, 8);
    // x stays at the start of the unequal block, and the byte loop finds the column in it.
    if (u != v) break;
  }
  for (; x < end; ++x) {
    if (a[x] != b[x]) return x;
  }
  return end;
}

int last_difference(const uint8_t* a, const uint8_t* b, int start) {
  int x = kFrameWidth;  // columns x.. are equal
  // The block x-8..x-1 must lie wholly above start; the byte loop takes the columns left over.
  for (; x - 8 > start; x -= 8) {
    uint64_t u, v;
    std::memcpy(&u, a + x - 8, 8);
    std::memcpy(&v, b + x - 8, 8);
    if (u != v) break;
  }
  for (int c = x - 1; c > start; --c) {
    if (a[c] != b[c]) return c;
  }
  return start;
}

FrameRect changed_rect(const uint8_t* now, const uint8_t* shown, int y1, int y2) {
  const size_t w = kFrameWidth;
  FrameRect r;
  // The changed rows of the band, then the changed columns within them.
  r.y1 = y1;
  while (r.y1 <= y2 && std::memcmp(now + r.y1 * w, shown + r.y1 * w, w) == 0) ++r.y1;
  // Past this point row r.y1 differs, so the upward search for r.y2 needs no bound of its own.
  if (r.y1 > y2) return FrameRect{};
  r.y2 = y2;
  while (std::memcmp(now + r.y2 * w, shown + r.y2 * w, w) == 0) --r.y2;
  r.x1 = kFrameWidth - 1;
  r.x2 = 0;
  for (int y = r.y1; y <= r.y2; ++y) {
    const uint8_t* a = now + y * w;
    const uint8_t* b = shown + y * w;
    // Each row is searched only outside the columns found so far. A lone difference at column 639
    // or 0 still counts, as the starting bounds already hold it.
    r.x1 = std::min(r.x1, first_difference(a, b, r.x1));
    r.x2 = std::max(r.x2, last_difference(a, b, r.x2));
  }
  return r;
}

// Nothing is clipped: the scaled rectangle must fit the pixel buffer.
void paint(uint8_t* pixels, int pitch, const uint32_t colours[16], const uint8_t* frame,
           const Placement& at, const FrameRect& r) {
  const int s = at.scale;
  for (int y = r.y1; y <= r.y2; ++y) {
    const uint8_t* from = frame + y * kFrameWidth;
    auto* row = reinterpret_cast<uint32_t*>(pixels + (at.top + y * s) * pitch) + at.left;
    for (int x = r.x1; x <= r.x2; ++x) std::fill_n(row + x * s, s, colours[from[x] & 15]);
    // The first line of squares is copied to the s - 1 lines below it.
    for (int k = 1; k < s; ++k) {
      std::memcpy(reinterpret_cast<uint8_t*>(row + r.x1 * s) + k * pitch, row + r.x1 * s,
                  static_cast<size_t>(r.x2 - r.x1 + 1) * s * 4);
    }
  }
}

int window_to_frame(int v, int origin, int scale, int size) {
  const int d = v - origin;
  // With origin 320, scale 2 and size 640, v = 1700 gives 690, clamped to 639.
  return std::clamp(d >= 0 ? d / scale : -1, 0, size - 1);
}

int waiting_sleep_ms(int64_t now_us, uint64_t until_ms, int64_t title_until_us, int longest_ms) {
  int64_t wait_us = int64_t{longest_ms} * 1000;
  // The test comes before the cast, which would turn UINT64_MAX into -1, a time already past.
  if (until_ms != UINT64_MAX) {
    wait_us = std::min(wait_us, static_cast<int64_t>(until_ms) * 1000 - now_us);
  }
  if (title_until_us != 0) wait_us = std::min(wait_us, title_until_us - now_us);
  // Rounding up keeps the sleep from ending before the deadline: 1500 us left gives 2 ms.
  return static_cast<int>(std::max<int64_t>(0, (wait_us + 999) / 1000));
}

}  // namespace platform
