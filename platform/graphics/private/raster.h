// The graphics library's inside, shared by its three sources: the library state (the bound
// machine's), the clip rectangle, and the span, pixel and line primitives that write the
// frame. Nothing here is part of the program's interface (that is graphics.h).
//
// All coordinates here are absolute frame pixels in 64-bit integers, so that the viewport
// offset never overflows; every primitive cuts at the clip rectangle, which always lies
// inside the frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/fonts/fonts.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/graphics_state.h"
#include "platform/machine.h"

// The linked driver and fonts: a magic number that registration checks, and for a font its
// number, its stroke table and its pixel metrics at scale 1 (capital height, descent).
struct BgiDriverData {
  uint32_t magic;
  const platform::fonts::BitmapFont* bitmap;
};
struct BgiFontData {
  uint32_t magic;
  int number;
  const platform::fonts::StrokeFont* strokes;
  int cap_height;  // pixel rows of the capitals at scale 1
  int descent;     // pixel rows below the baseline at scale 1
  int width_num, width_den;  // widths as a fraction of what the capitals' scale gives them
};

namespace platform::gfx {

// The bound machine's graphics state and what its library keeps (machine.h).
inline GraphicsState& graphics_state() { return machine().graphics; }
inline GraphicsKept& graphics_kept() { return machine().graphics_kept; }
// The bound machine's frame (frame_pixels(), reached without a call for the drawing loops).
inline uint8_t* frame_memory() { return machine().display.pixels; }

// The data of stroked font 1..3 when it is registered, else null.
const BgiFontData* stroked_font(int number);

// Resets every setting to the defaults of a fresh graphics mode (registration kept).
void reset_settings();

// An inclusive rectangle of frame pixels.
struct Clip {
  int x0, y0, x1, y1;
};
// Where drawing may land now: the viewport with clipping on, else the whole frame.
Clip current_clip();

// Absolute coordinates of a viewport-relative point.
inline int64_t abs_x(int x) { return int64_t(graphics_state().viewport.left) + x; }
inline int64_t abs_y(int y) { return int64_t(graphics_state().viewport.top) + y; }

// Writes colour over pixels x0..x1 of row y, cut at the clip.
void colour_span(const Clip& clip, int64_t y, int64_t x0, int64_t x1, uint8_t colour);
// Writes the current fill style over pixels x0..x1 of row y, cut at the clip.
void fill_span(const Clip& clip, int64_t y, int64_t x0, int64_t x1);
// One pixel in a colour, when it lies inside the clip.
void plot(const Clip& clip, int64_t x, int64_t y, uint8_t colour);
// The colour the current fill style gives pixel (x, y) (inside the frame).
uint8_t fill_colour_at(int x, int y);

// A line between two absolute points, both inclusive: pixel i from the first point is drawn
// when bit 15 - (i mod 16) of the pattern is set; thick adds the neighbours on each side
// across the line's main direction. The pixels do not depend on the order of the points.
void draw_line(const Clip& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint8_t colour,
               uint16_t pattern, bool thick);
// Appends the pixels of a solid thin line between two points (any coordinates, nothing cut)
// to out as x, y pairs: the pixels draw_line would draw there.
void line_pixels(int64_t x1, int64_t y1, int64_t x2, int64_t y2, std::vector<int64_t>* out);
// The same pixels as a solid thin line, in the current fill style (a polygon's edges).
void fill_line(const Clip& clip, int64_t x1, int64_t y1, int64_t x2, int64_t y2);

// Records a failing operation's code for graphresult.
inline void fail(int code) { graphics_state().result = code; }
// True in graphics mode; otherwise records grNoInitGraph.
bool drawing_allowed();

}  // namespace platform::gfx
