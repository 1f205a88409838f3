// The rasteriser: pixels, spans, lines, rectangles, bars, polygons, ellipses and image blocks,
// written straight into the frame. Spans are cut at the clip rectangle first and then written
// with memset or row copies; a line visits only the stretch of its main axis that lies inside
// the clip, so no argument, however large, makes a loop run long or a write leave the frame.
//
// Not done: the BGI fill patterns other than empty, solid and interleave; the dashed and
// centre line styles; thick ellipses; putimage modes other than copy.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/display/frame.h"
#include "platform/graphics/private/raster.h"

namespace platform::gfx {
namespace {

__extension__ typedef __int128 i128;

constexpr int kW = kFrameWidth;
constexpr int kH = kFrameHeight;
constexpr int64_t kMaxRadius = int64_t(1) << 24;  // larger radii are treated as this

uint8_t* row_of(int64_t y) { return frame_memory() + y * kW; }

// Floor of a / b for b > 0.
int64_t floor_div(i128 a, i128 b) {
  i128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return static_cast<int64_t>(q);
}

// Calls visit(x, y, i) for every pixel of the line (x1, y1)-(x2, y2) whose main-axis
// coordinate lies inside the clip; i counts pixels from (x1, y1). The pixel of each main-axis
// step is the nearest to the ideal line (halves rounded toward +y or +x), computed from the
// endpoint with the smaller main-axis coordinate, so a line and its reverse are alike.
template <class Visit>
void walk_line(const Clip& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2, Visit visit) {
  const int64_t adx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int64_t ady = y2 > y1 ? y2 - y1 : y1 - y2;
  const bool x_major = adx >= ady;
  // Main axis u, cross axis v.
  int64_t u1 = x_major ? x1 : y1, v1 = x_major ? y1 : x1;
  int64_t u2 = x_major ? x2 : y2, v2 = x_major ? y2 : x2;
  const int64_t first_u = u1;
  if (u2 < u1) {
    std::swap(u1, u2);
    std::swap(v1, v2);
  }
  const int64_t lo = x_major ? clip.x0 : clip.y0;
  const int64_t hi = x_major ? clip.x1 : clip.y1;
  const int64_t start = std::max(u1, lo);
  const int64_t end = std::min(u2, hi);
  if (start > end) return;
  const int64_t du = u2 - u1;  // >= 0
  if (du == 0) {
    visit(x1, y1, int64_t(0));
    return;
  }
  const int64_t dv = v2 - v1;
  const int64_t two_du = 2 * du;
  // v(u) = v1 + floor((2 dv (u - u1) + du) / (2 du)), kept as quotient and remainder.
  int64_t v, rem;
  constexpr int64_t kSmall = int64_t(1) << 30;
  if (start == u1) {  // not cut: floor(du / 2 du) is 0
    v = v1;
    rem = du;
  } else if (dv > -kSmall && dv < kSmall && start - u1 < kSmall && du < kSmall) {  // 64 bits
    const int64_t num = 2 * dv * (start - u1) + du;
    int64_t q = num / two_du;
    if (num % two_du != 0 && num < 0) --q;
    v = v1 + q;
    rem = num - q * two_du;
  } else {
    const i128 num = i128(2) * dv * (start - u1) + du;
    v = v1 + floor_div(num, two_du);
    rem = static_cast<int64_t>(num - i128(v - v1) * two_du);
  }
  const int64_t step = 2 * dv;
  for (int64_t u = start;; ++u) {
    const int64_t i = u > first_u ? u - first_u : first_u - u;
    if (x_major) visit(u, v, i);
    else visit(v, u, i);
    if (u == end) break;
    // Without branches: which way v goes from pixel to pixel is hard to predict.
    rem += step;
    const int64_t up = rem >= two_du, down = rem < 0;
    rem += (down - up) * two_du;
    v += up - down;
  }
}

// Byte masks of eight pixels: byte k of mask[b] is 0xFF when bit k of b is set (memory order,
// little-endian).
struct ByteMasks {
  uint64_t mask[256];
  constexpr ByteMasks() : mask() {
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k)
        if (b & (1 << k)) mask[b] |= uint64_t(0xFF) << (8 * k);
  }
};
constexpr ByteMasks kByteMasks;
static_assert(std::endian::native == std::endian::little, "byte masks assume little-endian words");

// Each byte with its bits in reverse order.
struct ReversedBytes {
  uint8_t byte[256];
  constexpr ReversedBytes() : byte() {
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k)
        if (b & (1 << k)) byte[b] = static_cast<uint8_t>(byte[b] | (0x80 >> k));
  }
};
constexpr ReversedBytes kReversedBytes;

bool inside(const Clip& c, int64_t x, int64_t y) {
  return x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
}

// Half width of the filled ellipse in row dy (-1 outside it): the largest dx whose pixel
// lies inside the ellipse with half-axes rx + 1/2 and ry + 1/2.
int64_t computed_half_width(int64_t rx, int64_t ry, int64_t dy) {
  if (dy < -ry || dy > ry) return -1;
  if (rx < 4096 && ry < 4096) {  // the same test in 64 bits, every product below 2^54
    const int64_t a = (2 * rx + 1) * (2 * rx + 1);
    const int64_t b = (2 * ry + 1) * (2 * ry + 1);
    const int64_t limit = a * b - 4 * dy * dy * a;
    auto fits = [&](int64_t dx) { return 4 * dx * dx * b < limit; };
    int64_t w = static_cast<int64_t>(std::sqrt(static_cast<double>(limit) / (4.0 * static_cast<double>(b))));
    if (w > rx) w = rx;
    while (w < rx && fits(w + 1)) ++w;
    while (w > 0 && !fits(w)) --w;
    return w;
  }
  const i128 a = i128(2 * rx + 1) * (2 * rx + 1);
  const i128 b = i128(2 * ry + 1) * (2 * ry + 1);
  const i128 limit = a * b - i128(4) * dy * dy * a;  // > 0 here
  auto fits = [&](int64_t dx) { return i128(4) * dx * dx * b < limit; };
  const long double estimate =
      std::sqrt(static_cast<long double>(limit) / (4.0L * static_cast<long double>(b)));
  int64_t w = static_cast<int64_t>(estimate);
  if (w > rx) w = rx;
  while (w < rx && fits(w + 1)) ++w;
  while (w > 0 && !fits(w)) --w;
  return w;
}

// The same, from a table kept for the last few small ellipses (the dialogs draw the same
// small circles over and over).
int64_t half_width(int64_t rx, int64_t ry, int64_t dy) {
  if (dy < -ry || dy > ry) return -1;
  if (rx > 64 || ry > 64) return computed_half_width(rx, ry, dy);
  GraphicsKept& kept = graphics_kept();
  for (const GraphicsKept::HalfWidths& t : kept.half_widths) {
    if (t.rx == rx && t.ry == ry) return t.widths[dy + ry];
  }
  GraphicsKept::HalfWidths& t = kept.half_widths[kept.next_half_widths];
  kept.next_half_widths = (kept.next_half_widths + 1) % 4;
  t.rx = rx;
  t.ry = ry;
  for (int64_t d = -ry; d <= ry; ++d) t.widths[d + ry] = computed_half_width(rx, ry, d);
  return t.widths[dy + ry];
}

int64_t clamp_radius(int r) { return std::min<int64_t>(std::llabs(int64_t(r)), kMaxRadius); }

// Visits the outline of the ellipse around (cx, cy) row by row within the clip rows: for each
// row, the runs dx in [-w, -lo] and [lo, w] of pixels with a neighbour outside the filled
// ellipse. visit(y, dy, x_from, x_to) gets absolute x runs.
template <class Visit>
void walk_outline(const Clip& clip, int64_t cx, int64_t cy, int64_t rx, int64_t ry, Visit visit) {
  const int64_t dy0 = std::max(-ry, int64_t(clip.y0) - cy);
  const int64_t dy1 = std::min(ry, int64_t(clip.y1) - cy);
  // The half widths of the rows above, at and below dy, carried from row to row.
  int64_t above = half_width(rx, ry, dy0 - 1), w = half_width(rx, ry, dy0);
  for (int64_t dy = dy0; dy <= dy1; ++dy) {
    const int64_t below = half_width(rx, ry, dy + 1);
    const int64_t inner = std::min(above, below);
    const int64_t lo = std::min(inner + 1, w);
    visit(cy + dy, dy, cx + lo, cx + w);
    if (lo > 0) visit(cy + dy, dy, cx - w, cx - lo);
    else if (w > 0) visit(cy + dy, dy, cx - w, cx - 1);
    above = w;
    w = below;
  }
}

}  // namespace

Clip current_clip() {
  GraphicsState& state = graphics_state();
  const viewporttype& v = state.viewport;
  if (v.clip) return {v.left, v.top, v.right, v.bottom};
  return {0, 0, kW - 1, kH - 1};
}

bool drawing_allowed() {
  GraphicsState& state = graphics_state();
  if (!state.active) fail(grNoInitGraph);
  return state.active;
}

uint8_t fill_colour_at(int x, int y) {
  GraphicsState& state = graphics_state();
  switch (state.fill_pattern) {
    case EMPTY_FILL: return 0;
    case INTERLEAVE_FILL: {
      const unsigned bits = (y & 1) ? 0x33u : 0xCCu;
      return (bits & (0x80u >> (x & 7))) ? static_cast<uint8_t>(state.fill_colour) : 0;
    }
    default: return static_cast<uint8_t>(state.fill_colour);
  }
}

void colour_span(const Clip& clip, int64_t y, int64_t x0, int64_t x1, uint8_t colour) {
  if (y < clip.y0 || y > clip.y1) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max<int64_t>(x0, clip.x0);
  x1 = std::min<int64_t>(x1, clip.x1);
  if (x0 > x1) return;
  std::memset(row_of(y) + x0, colour, static_cast<size_t>(x1 - x0 + 1));
}

void fill_span(const Clip& clip, int64_t y, int64_t x0, int64_t x1) {
  GraphicsState& state = graphics_state();
  if (state.fill_pattern != INTERLEAVE_FILL) {
    colour_span(clip, y, x0, x1, fill_colour_at(0, 0));
    return;
  }
  if (y < clip.y0 || y > clip.y1) return;
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max<int64_t>(x0, clip.x0);
  x1 = std::min<int64_t>(x1, clip.x1);
  if (x0 > x1) return;
  uint8_t cycle[8];
  for (int i = 0; i < 8; ++i) cycle[i] = fill_colour_at(i, static_cast<int>(y));
  uint8_t* row = row_of(y);
  for (int64_t x = x0; x <= x1; ++x) row[x] = cycle[x & 7];
}

void plot(const Clip& clip, int64_t x, int64_t y, uint8_t colour) {
  if (inside(clip, x, y)) row_of(y)[x] = colour;
}

namespace {

// The steps of draw_line, one kind of line each.

// A solid horizontal line, one row (three when thick): spans.
void solid_row_line(const Clip& clip, int64_t y, int64_t x1, int64_t x2, uint8_t colour, bool thick) {
  for (int64_t d = thick ? -1 : 0; d <= (thick ? 1 : 0); ++d) colour_span(clip, y + d, x1, x2, colour);
}

// A solid vertical line, one column (three when thick): one short span a row.
void solid_column_line(const Clip& clip, int64_t x, int64_t y1, int64_t y2, uint8_t colour, bool thick) {
  const int64_t cx0 = std::max<int64_t>(x - (thick ? 1 : 0), clip.x0);
  const int64_t cx1 = std::min<int64_t>(x + (thick ? 1 : 0), clip.x1);
  const int64_t cy0 = std::max<int64_t>(std::min(y1, y2), clip.y0);
  const int64_t cy1 = std::min<int64_t>(std::max(y1, y2), clip.y1);
  if (cx0 > cx1 || cy0 > cy1) return;
  uint8_t* p = row_of(cy0) + cx0;
  const int64_t n = cx1 - cx0 + 1;  // 1 to 3 pixels
  for (int64_t y = cy0; y <= cy1; ++y, p += kW) {
    p[0] = colour;
    if (n > 1) p[1] = colour;
    if (n > 2) p[2] = colour;
  }
}

// The n pixels p[0], p[1], .. of a row that take the pattern from place phase on: bit j of
// drawn (32 bits, the 16 repeated) tells whether place j is drawn. Eight pixels at a time.
void patterned_row_pixels(uint8_t* p, int64_t n, unsigned drawn, int64_t phase, uint8_t colour) {
  const uint64_t fill = uint64_t(0x0101010101010101) * colour;
  int64_t k = 0;
  for (; k + 8 <= n; k += 8) {
    const uint64_t m = kByteMasks.mask[(drawn >> ((phase + k) % 16)) & 0xFF];
    uint64_t v;
    std::memcpy(&v, p + k, 8);
    v = (v & ~m) | (fill & m);
    std::memcpy(p + k, &v, 8);
  }
  for (; k < n; ++k) {
    if ((drawn >> ((phase + k) % 16)) & 1) p[k] = colour;
  }
}

// The same down a column from p: the rows of one pattern place, every 16th, at a time.
void patterned_column_pixels(uint8_t* p, int64_t n, unsigned drawn, int64_t phase, uint8_t colour) {
  for (int64_t j = 0; j < 16 && j < n; ++j) {
    if (!((drawn >> ((phase + j) % 16)) & 1)) continue;
    for (int64_t k = j; k < n; k += 16) p[k * kW] = colour;
  }
}

// A thin patterned horizontal or vertical line: pixel i from the first end point takes
// pattern bit 15 - i % 16.
void patterned_straight_line(const Clip& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                             uint8_t colour, uint16_t pattern) {
  const bool across = y1 == y2;
  const int64_t first = across ? x1 : y1;
  const int64_t lo = std::max<int64_t>(std::min(first, across ? x2 : y2), across ? clip.x0 : clip.y0);
  const int64_t hi = std::min<int64_t>(std::max(first, across ? x2 : y2), across ? clip.x1 : clip.y1);
  const int64_t fixed = across ? y1 : x1;
  if (fixed < (across ? clip.y0 : clip.x0) || fixed > (across ? clip.y1 : clip.x1)) return;
  if (lo > hi) return;
  uint8_t* const p = across ? row_of(fixed) + lo : row_of(lo) + fixed;
  // The first end point lies at or before lo (i = u - first) or at or after hi (i = first - u).
  // Bit j of drawn tells whether the pixels with u - first = j (mod 16) are drawn: i = j
  // takes pattern bit 15 - j (the pattern reversed); i = -j takes bit j - 1 (the pattern
  // turned left by one).
  const bool ascending = first <= lo;
  unsigned drawn = 0;
  if (ascending) {
    drawn = unsigned(kReversedBytes.byte[pattern & 0xFF]) << 8 | kReversedBytes.byte[(pattern >> 8) & 0xFF];
  } else {
    drawn = ((pattern << 1) | (pattern >> 15)) & 0xFFFFu;
  }
  drawn |= drawn << 16;  // so that 16 bits can be read from any of the first 16 places
  const int64_t n = hi - lo + 1;
  const int64_t phase = ((lo - first) % 16 + 16) % 16;
  if (across) {
    patterned_row_pixels(p, n, drawn, phase, colour);
  } else {
    patterned_column_pixels(p, n, drawn, phase, colour);
  }
}

bool wholly_inside(const Clip& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  return std::min(x1, x2) >= clip.x0 && std::max(x1, x2) <= clip.x1 && std::min(y1, y2) >= clip.y0 &&
         std::max(y1, y2) <= clip.y1;
}

// A solid thin slanted line wholly inside the clip (a curve's segment, a glyph's stroke): the
// pixels of walk_line, followed with a pointer.
void solid_thin_line_inside(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour) {
  const bool along_x = (x2 > x1 ? x2 - x1 : x1 - x2) >= (y2 > y1 ? y2 - y1 : y1 - y2);
  int64_t u1 = along_x ? x1 : y1, v1 = along_x ? y1 : x1;
  int64_t u2 = along_x ? x2 : y2, v2 = along_x ? y2 : x2;
  if (u2 < u1) {
    std::swap(u1, u2);
    std::swap(v1, v2);
  }
  const int64_t du = u2 - u1, two_du = 2 * du, step = 2 * (v2 - v1);
  const int64_t along = along_x ? 1 : kW, across = along_x ? kW : 1;
  uint8_t* p = frame_memory() + (along_x ? v1 * kW + u1 : u1 * kW + v1);
  // rem stays in 0 .. 2 du - 1; with v rising it can only pass the top, with v falling only
  // the bottom, so each pixel costs one compare and a select.
  int64_t rem = du;
  if (step >= 0) {
    for (int64_t n = du;; --n) {
      *p = colour;
      if (n == 0) break;
      rem += step;
      const bool up = rem >= two_du;
      rem = up ? rem - two_du : rem;
      p += up ? along + across : along;
    }
  } else {
    for (int64_t n = du;; --n) {
      *p = colour;
      if (n == 0) break;
      rem += step;
      const bool down = rem < 0;
      rem = down ? rem + two_du : rem;
      p += down ? along - across : along;
    }
  }
}

// A solid thin slanted line that the clip cuts: the commonest slanted line, kept small.
void solid_thin_line_clipped(const Clip& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                             uint8_t colour) {
  uint8_t* const frame = frame_memory();
  walk_line(clip, x1, y1, x2, y2, [frame, &clip, colour](int64_t x, int64_t y, int64_t) {
    if (inside(clip, x, y)) frame[y * kW + x] = colour;
  });
}

// Any other line: slanted and patterned or thick (three pixels across its main axis), or
// straight, patterned and thick. Pixel i from (x1, y1) is drawn when pattern bit 15 - i % 16 is set.
void patterned_or_thick_line(const Clip& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                             uint8_t colour, uint16_t pattern, bool thick) {
  const bool x_major = (x2 > x1 ? x2 - x1 : x1 - x2) >= (y2 > y1 ? y2 - y1 : y1 - y2);
  uint8_t* const frame = frame_memory();
  auto put = [&](int64_t x, int64_t y) {
    if (inside(clip, x, y)) frame[y * kW + x] = colour;
  };
  walk_line(clip, x1, y1, x2, y2, [&](int64_t x, int64_t y, int64_t i) {
    if (!(pattern & (0x8000u >> (i & 15)))) return;
    if (!thick) put(x, y);
    else if (x_major) {
      put(x, y - 1);
      put(x, y);
      put(x, y + 1);
    } else {
      colour_span(clip, y, x - 1, x + 1, colour);
    }
  });
}

}  // namespace

void draw_line(const Clip& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour,
               uint16_t pattern, bool thick) {
  const bool solid = pattern == 0xFFFF;
  if (solid && y1 == y2) {
    solid_row_line(clip, y1, x1, x2, colour, thick);
  } else if (solid && x1 == x2) {
    solid_column_line(clip, x1, y1, y2, colour, thick);
  } else if (!thick && (y1 == y2 || x1 == x2)) {
    patterned_straight_line(clip, x1, y1, x2, y2, colour, pattern);
  } else if (solid && !thick && wholly_inside(clip, x1, y1, x2, y2)) {
    solid_thin_line_inside(x1, y1, x2, y2, colour);
  } else if (solid && !thick) {
    solid_thin_line_clipped(clip, x1, y1, x2, y2, colour);
  } else {
    patterned_or_thick_line(clip, x1, y1, x2, y2, colour, pattern, thick);
  }
}

void line_pixels(int64_t x1, int64_t y1, int64_t x2, int64_t y2, std::vector<int64_t>* out) {
  const Clip everywhere = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  walk_line(everywhere, x1, y1, x2, y2, [out](int64_t x, int64_t y, int64_t) {
    out->push_back(x);
    out->push_back(y);
  });
}

void fill_line(const Clip& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  if (y1 == y2) {
    fill_span(clip, y1, x1, x2);
    return;
  }
  if (x1 == x2) {  // vertical: one pixel a row
    if (x1 < clip.x0 || x1 > clip.x1) return;
    const int64_t y0 = std::max<int64_t>(std::min(y1, y2), clip.y0);
    const int64_t y_end = std::min<int64_t>(std::max(y1, y2), clip.y1);
    uint8_t* p = frame_memory() + x1;
    for (int64_t y = y0; y <= y_end; ++y) {
      p[y * kW] = fill_colour_at(static_cast<int>(x1), static_cast<int>(y));
    }
    return;
  }
  walk_line(clip, x1, y1, x2, y2, [&](int64_t x, int64_t y, int64_t) {
    if (inside(clip, x, y)) row_of(y)[x] = fill_colour_at(static_cast<int>(x), static_cast<int>(y));
  });
}

}  // namespace platform::gfx

using namespace platform::gfx;
using platform::touch_display;

namespace {

void current_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  GraphicsState& state = graphics_state();
  draw_line(current_clip(), x1, y1, x2, y2, static_cast<uint8_t>(state.colour), state.line_pattern,
            state.thickness == THICK_WIDTH);
}

// The steps of fillpoly. Its interior is the pixels whose centre lies inside (even-odd rule),
// row by row. An edge crossing row y at x is kept as the key 2x when x is whole, else
// 2 floor(x) + 1, so that a run between keys a and b covers the whole pixels from ceil(a / 2)
// to floor(b / 2).

// One edge of a polygon, followed down the rows as x = f + rem / den (0 <= rem < den), one
// division at its first row and additions after.
struct PolygonEdge {
  int64_t y0, y1;            // rows y0 <= y < y1
  int64_t f, rem, den;       // x at the current row
  int64_t step_f, step_rem;  // x's change per row, the same way
};

// The edges of the closed polygon (xs[i], ys[i]) that cross rows top..bottom, each starting at
// its first row there; level edges are left out.
std::vector<PolygonEdge> polygon_edges(const std::vector<int64_t>& xs, const std::vector<int64_t>& ys,
                                       int64_t top, int64_t bottom) {
  const size_t n = xs.size();
  std::vector<PolygonEdge> edges;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    int64_t xa = xs[i], ya = ys[i], xb = xs[j], yb = ys[j];
    if (ya == yb) continue;
    if (ya > yb) {
      std::swap(xa, xb);
      std::swap(ya, yb);
    }
    if (yb <= top || ya > bottom) continue;
    PolygonEdge e;
    e.y0 = std::max(ya, top);
    e.y1 = yb;
    e.den = yb - ya;
    const i128 num = i128(xa) * e.den + i128(e.y0 - ya) * (xb - xa);
    e.f = floor_div(num, e.den);
    e.rem = static_cast<int64_t>(num - i128(e.f) * e.den);
    e.step_f = floor_div(xb - xa, e.den);
    e.step_rem = (xb - xa) - e.step_f * e.den;
    edges.push_back(e);
  }
  return edges;
}

// The keys of the edges that cross row y, and every such edge moved on to the next row. The
// first two keys are returned in first and second, kept out of memory; keys gets them all
// only when there are more than two. Returns how many edges cross the row.
size_t row_crossings(std::vector<PolygonEdge>& edges, int64_t y, int64_t& first, int64_t& second,
                     std::vector<int64_t>& keys) {
  keys.clear();
  size_t count = 0;
  for (PolygonEdge& e : edges) {
    if (y < e.y0 || y >= e.y1) continue;
    const int64_t key = 2 * e.f + (e.rem ? 1 : 0);
    if (count == 0) {
      first = key;
    } else if (count == 1) {
      second = key;
    } else {
      if (count == 2) {
        keys.push_back(first);
        keys.push_back(second);
      }
      keys.push_back(key);
    }
    ++count;
    e.f += e.step_f;
    e.rem += e.step_rem;
    if (e.rem >= e.den) {
      e.rem -= e.den;
      ++e.f;
    }
  }
  return count;
}

// The first row after y on which a run of two crossings may change: with only upright edges
// the run stays until an edge starts or ends, else it may change on the next row.
int64_t same_run_until(const std::vector<PolygonEdge>& edges, int64_t y, int64_t bottom) {
  int64_t until = bottom + 1;
  bool upright = true;
  for (const PolygonEdge& e : edges) {
    upright = upright && e.step_f == 0 && e.step_rem == 0;
    if (e.y0 > y) until = std::min(until, e.y0);
    if (e.y1 > y) until = std::min(until, e.y1);
  }
  return upright ? until : y + 1;
}

// The pixels of row y between the keys a <= b, in the fill style.
void fill_between_keys(const Clip& clip, int64_t y, int64_t a, int64_t b) {
  const int64_t from = a / 2 + (a & 1);
  const int64_t to = b / 2;
  if (from <= to) fill_span(clip, y, from, to);
}

// The interior of the polygon, rows top..bottom, in the fill style.
void fill_polygon_rows(const Clip& clip, std::vector<PolygonEdge>& edges, int64_t top, int64_t bottom) {
  std::vector<int64_t> keys;
  for (int64_t y = top; y <= bottom; ++y) {
    int64_t first = 0, second = 0;
    const size_t count = row_crossings(edges, y, first, second, keys);
    if (count < 2) continue;
    if (count == 2) {  // the common row: one run
      const int64_t a = std::min(first, second), b = std::max(first, second);
      const int64_t until = same_run_until(edges, y, bottom);
      for (; y < until; ++y) fill_between_keys(clip, y, a, b);
      --y;
      continue;
    }
    std::sort(keys.begin(), keys.end());
    for (size_t k = 0; k + 1 < keys.size(); k += 2) fill_between_keys(clip, y, keys[k], keys[k + 1]);
  }
}

// The edges themselves belong to the interior, then the outline in the drawing colour.
void fill_and_outline_polygon_edges(const Clip& clip, const std::vector<int64_t>& xs,
                                    const std::vector<int64_t>& ys) {
  const size_t n = xs.size();
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    fill_line(clip, xs[i], ys[i], xs[j], ys[j]);
  }
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    current_line(xs[i], ys[i], xs[j], ys[j]);
  }
}

}  // namespace

// Tells the display the rows a line in the current style between rows y1 and y2 may have
// written: a thick line reaches one row beyond its ends.
void touch_line_rows(int64_t y1, int64_t y2) {
  const int64_t beyond = graphics_state().thickness == THICK_WIDTH ? 1 : 0;
  platform::touch_display_rows(std::min(y1, y2) - beyond, std::max(y1, y2) + beyond);
}

void line(int x1, int y1, int x2, int y2) {
  if (!drawing_allowed()) return;
  const int64_t ay1 = abs_y(y1), ay2 = abs_y(y2);
  current_line(abs_x(x1), ay1, abs_x(x2), ay2);
  touch_line_rows(ay1, ay2);
}

void rectangle(int x1, int y1, int x2, int y2) {
  if (!drawing_allowed()) return;
  const int64_t l = abs_x(std::min(x1, x2)), r = abs_x(std::max(x1, x2));
  const int64_t t = abs_y(std::min(y1, y2)), b = abs_y(std::max(y1, y2));
  current_line(l, t, r, t);
  current_line(r, t, r, b);
  current_line(r, b, l, b);
  current_line(l, b, l, t);
  touch_line_rows(t, b);
}

void bar(int x1, int y1, int x2, int y2) {
  GraphicsState& state = graphics_state();
  if (!drawing_allowed()) return;
  const Clip clip = current_clip();
  const int64_t l = abs_x(std::min(x1, x2)), r = abs_x(std::max(x1, x2));
  const int64_t t = std::max<int64_t>(abs_y(std::min(y1, y2)), clip.y0);
  const int64_t b = std::min<int64_t>(abs_y(std::max(y1, y2)), clip.y1);
  if (t <= b && state.fill_pattern != INTERLEAVE_FILL && l <= 0 && r >= kW - 1 && clip.x0 == 0 &&
      clip.x1 == kW - 1) {
    // Whole rows of one colour are one block of the frame.
    std::memset(row_of(t), fill_colour_at(0, 0), static_cast<size_t>((b - t + 1) * kW));
  } else {
    for (int64_t y = t; y <= b; ++y) fill_span(clip, y, l, r);
  }
  touch_display();
}

void moveto(int x, int y) {
  GraphicsState& state = graphics_state();
  state.cp_x = x;
  state.cp_y = y;
}

void lineto(int x, int y) {
  GraphicsState& state = graphics_state();
  if (drawing_allowed()) {
    const int64_t y1 = abs_y(state.cp_y), y2 = abs_y(y);
    current_line(abs_x(state.cp_x), y1, abs_x(x), y2);
    touch_line_rows(y1, y2);
  }
  moveto(x, y);
}

int getx() { return graphics_state().cp_x; }
int gety() { return graphics_state().cp_y; }

void fillpoly(int n, const int* points) {
  if (!drawing_allowed() || n <= 0 || !points) return;
  const Clip clip = current_clip();
  std::vector<int64_t> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    xs[i] = abs_x(points[2 * i]);
    ys[i] = abs_y(points[2 * i + 1]);
  }
  const int64_t top = std::max<int64_t>(*std::min_element(ys.begin(), ys.end()), clip.y0);
  const int64_t bottom = std::min<int64_t>(*std::max_element(ys.begin(), ys.end()), clip.y1);
  std::vector<PolygonEdge> edges = polygon_edges(xs, ys, top, bottom);
  fill_polygon_rows(clip, edges, top, bottom);
  fill_and_outline_polygon_edges(clip, xs, ys);
  touch_display();
}

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
  GraphicsState& state = graphics_state();
  if (!drawing_allowed()) return;
  const Clip clip = current_clip();
  const int64_t cx = abs_x(x), cy = abs_y(y);
  const int64_t rx = clamp_radius(xradius), ry = clamp_radius(yradius);
  const uint8_t colour = static_cast<uint8_t>(state.colour);
  const int64_t sweep = int64_t(endangle) - stangle;
  const bool full = sweep >= 360 || sweep <= -360;
  const int64_t start_degrees = ((int64_t(stangle) % 360) + 360) % 360;
  const int64_t span_degrees = ((sweep % 360) + 360) % 360;
  const double start = static_cast<double>(start_degrees);
  const double span = static_cast<double>(span_degrees);
  const bool parametric = rx > 0 && ry > 0;
  // Whether the outline pixel (dx, dy) from the centre lies on the arc.
  auto on_arc = [&](int64_t dx, int64_t dy) {
    const double ddx = static_cast<double>(dx), ddy = static_cast<double>(dy);
    double a = parametric ? std::atan2(-ddy * static_cast<double>(rx), ddx * static_cast<double>(ry))
                          : std::atan2(-ddy, ddx);
    a = a * 180.0 / std::numbers::pi;
    double d = a - start;
    while (d < 0) d += 360.0;
    while (d >= 360.0) d -= 360.0;
    return d <= span + 1e-9;
  };
  if (full) {
    walk_outline(clip, cx, cy, rx, ry, [&](int64_t py, int64_t, int64_t from, int64_t to) {
      colour_span(clip, py, from, to, colour);
    });
  } else if (rx <= 64 && ry <= 64) {
    // A small arc's pixels, relative to its centre, are kept for the last few arcs drawn (the
    // dialogs draw the same small arcs over and over).
    using Arc = GraphicsKept::Arc;
    GraphicsKept& kept = graphics_kept();
    Arc* arc = nullptr;
    for (Arc& a : kept.arcs) {
      if (a.rx == rx && a.ry == ry && a.start == start_degrees && a.span == span_degrees) arc = &a;
    }
    if (!arc) {
      arc = &kept.arcs[kept.next_arc];
      kept.next_arc = (kept.next_arc + 1) % 4;
      *arc = Arc{rx, ry, start_degrees, span_degrees, {}};
      const Clip everywhere = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
      walk_outline(everywhere, 0, 0, rx, ry, [&](int64_t, int64_t dy, int64_t from, int64_t to) {
        for (int64_t dx = from; dx <= to; ++dx) {
          if (on_arc(dx, dy)) {
            arc->pixels.push_back(dx);
            arc->pixels.push_back(dy);
          }
        }
      });
    }
    for (size_t i = 0; i + 1 < arc->pixels.size(); i += 2) {
      plot(clip, cx + arc->pixels[i], cy + arc->pixels[i + 1], colour);
    }
  } else {
    walk_outline(clip, cx, cy, rx, ry, [&](int64_t py, int64_t dy, int64_t from, int64_t to) {
      from = std::max<int64_t>(from, clip.x0);
      to = std::min<int64_t>(to, clip.x1);
      for (int64_t px = from; px <= to; ++px) {
        if (on_arc(px - cx, dy)) row_of(py)[px] = colour;
      }
    });
  }
  touch_display();
}

void fillellipse(int x, int y, int xradius, int yradius) {
  GraphicsState& state = graphics_state();
  if (!drawing_allowed()) return;
  const Clip clip = current_clip();
  const int64_t cx = abs_x(x), cy = abs_y(y);
  const int64_t rx = clamp_radius(xradius), ry = clamp_radius(yradius);
  const int64_t dy0 = std::max(-ry, int64_t(clip.y0) - cy);
  const int64_t dy1 = std::min(ry, int64_t(clip.y1) - cy);
  for (int64_t dy = dy0; dy <= dy1; ++dy) {
    const int64_t w = half_width(rx, ry, dy);
    fill_span(clip, cy + dy, cx - w, cx + w);
  }
  const uint8_t colour = static_cast<uint8_t>(state.colour);
  walk_outline(clip, cx, cy, rx, ry, [&](int64_t py, int64_t, int64_t from, int64_t to) {
    colour_span(clip, py, from, to, colour);
  });
  touch_display();
}

void putpixel(int x, int y, int colour) {
  if (!drawing_allowed()) return;
  plot(current_clip(), abs_x(x), abs_y(y), static_cast<uint8_t>(colour & 15));
  touch_display();
}

int getpixel(int x, int y) {
  const int64_t ax = abs_x(x), ay = abs_y(y);
  if (ax < 0 || ax >= kW || ay < 0 || ay >= kH) return 0;
  return row_of(ay)[ax];
}

// Image blocks: a header of the width - 1 and the height - 1 (16 bits each, low byte first),
// then one byte per pixel, row by row. Blocks are at most the frame's size.
unsigned imagesize(int left, int top, int right, int bottom) {
  const int64_t w = std::llabs(int64_t(right) - left) + 1;
  const int64_t h = std::llabs(int64_t(bottom) - top) + 1;
  if (w > kW || h > kH) {
    fail(grError);
    return 0;
  }
  return static_cast<unsigned>(4 + w * h);
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  if (!bitmap || imagesize(left, top, right, bottom) == 0) return;
  const int64_t l = abs_x(std::min(left, right)), t = abs_y(std::min(top, bottom));
  const int64_t w = std::llabs(int64_t(right) - left) + 1;
  const int64_t h = std::llabs(int64_t(bottom) - top) + 1;
  uint8_t* out = static_cast<uint8_t*>(bitmap);
  out[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  out[1] = static_cast<uint8_t>((w - 1) >> 8);
  out[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  out[3] = static_cast<uint8_t>((h - 1) >> 8);
  out += 4;
  // Pixels outside the frame read as 0.
  const int64_t x0 = std::max<int64_t>(l, 0), x1 = std::min<int64_t>(l + w - 1, kW - 1);
  const bool inside_rows = x0 == l && x1 == l + w - 1;
  for (int64_t r = 0; r < h; ++r) {
    uint8_t* const row = out + r * w;
    const int64_t y = t + r;
    if (y < 0 || y >= kH || x0 > x1) {
      std::memset(row, 0, static_cast<size_t>(w));
      continue;
    }
    if (!inside_rows) std::memset(row, 0, static_cast<size_t>(w));
    std::memmove(row + (x0 - l), row_of(y) + x0, static_cast<size_t>(x1 - x0 + 1));
  }
}

void putimage(int left, int top, const void* bitmap, int op) {
  if (!drawing_allowed() || !bitmap) return;
  if (op != COPY_PUT) {
    fail(grError);
    return;
  }
  const uint8_t* in = static_cast<const uint8_t*>(bitmap);
  const int64_t w = int64_t(in[0] | in[1] << 8) + 1;
  const int64_t h = int64_t(in[2] | in[3] << 8) + 1;
  in += 4;
  const Clip clip = current_clip();
  const int64_t l = abs_x(left), t = abs_y(top);
  const int64_t x0 = std::max<int64_t>(l, clip.x0), x1 = std::min<int64_t>(l + w - 1, clip.x1);
  const int64_t r0 = std::max<int64_t>(0, clip.y0 - t), r1 = std::min<int64_t>(h - 1, clip.y1 - t);
  if (x0 <= x1) {
    for (int64_t r = r0; r <= r1; ++r) {
      std::memcpy(row_of(t + r) + x0, in + r * w + (x0 - l), static_cast<size_t>(x1 - x0 + 1));
    }
  }
  touch_display();
}
