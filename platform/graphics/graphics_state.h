// The graphics library's state in one machine (machine.h): registration, mode, result, every
// setting in force, and the pictures it keeps of what it has drawn before (the stroked glyphs,
// small ellipses and arcs), which are the same whichever machine makes them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics/graphics.h"

namespace platform::gfx {

// The library's registration, mode, result and settings.
struct GraphicsState {
  bool driver_registered = false;      // registerbgidriver succeeded
  bool font_registered[4] = {};        // stroked fonts 1..3 registered (0 is built in)
  bool active = false;                 // graphics mode entered and not left
  int result = grOk;                   // last failing code, for graphresult
  char host_reason[160] = {};          // the host's reason when the display could not open
  char error_message[256] = {};        // grapherrormsg's text when it quotes the host's reason
  viewporttype viewport = {0, 0, 639, 479, 1};
  int colour = 15;                     // drawing colour 0..15
  int bk_colour = 0;                   // last setbkcolor value 0..15
  int fill_pattern = SOLID_FILL;
  int fill_colour = 15;                // 0..15
  int line_style = SOLID_LINE;
  uint16_t line_pattern = 0xFFFF;      // bit 15 is the first pixel of each line
  int thickness = 1;                   // 3 thick, anything else one pixel
  int font = 0;                        // 0 bitmap, 1 triplex, 2 small, 3 sans-serif
  int direction = 0;                   // 0 horizontal, 1 vertical (reading upward)
  int size = 1;                        // 1..10
  int horiz_justify = 0;               // 0 left, 1 centre, 2 right
  int vert_justify = 2;                // 0 bottom, 1 centre, 2 top
  int cp_x = 0, cp_y = 0;              // current position, viewport-relative
};

// A stroked glyph's pixels at one font, size and direction, drawn once and kept: runs of a
// row, relative to the glyph's anchor, the frame pixel of its pen position (u, v) = (pen, 0).
struct GlyphRun {
  int32_t dy, dx0, dx1;
};
struct GlyphPicture {
  bool ready = false;
  std::vector<GlyphRun> runs;
  int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // the runs' bounds (none when x1 < x0)
};

// What the library keeps of earlier drawings, to draw the same again faster.
struct GraphicsKept {
  static constexpr int kGlyphs = 95;  // the printable ASCII characters of a stroked font
  // By built-in font (triplex, small, sans-serif), size, direction and glyph.
  GlyphPicture glyphs[3][11][2][kGlyphs];
  // Glyph advances in pixels + 1 by built-in font, size and glyph (0: not known yet).
  int32_t advances[3][11][kGlyphs] = {};
  // The half widths of the rows of the last few small ellipses (radii up to 64).
  struct HalfWidths {
    int64_t rx = -1, ry = -1;
    int64_t widths[129] = {};  // by dy + ry
  };
  HalfWidths half_widths[4];
  int next_half_widths = 0;  // the table to replace next
  // The pixels of the last few small arcs, relative to their centres.
  struct Arc {
    int64_t rx = -1, ry = -1, start = 0, span = 0;
    std::vector<int64_t> pixels;  // dx, dy pairs
  };
  Arc arcs[4];
  int next_arc = 0;  // the arc to replace next
};

}  // namespace platform::gfx
