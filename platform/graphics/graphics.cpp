// The graphics library's start and end, registration, results and settings. The drawing
// itself is in raster.cpp (shapes, images) and text.cpp (fonts).
//
// What it emulates: a BGI library with the EGAVGA driver in its 640 x 480 16-colour mode and
// three linked stroked fonts. What it does not: other drivers and modes, palette
// programming beyond entry 0, loading drivers or fonts from disk, user fill patterns.
#include <cstdio>
#include <cstring>

#include "platform/graphics/fonts/fonts.h"
#include "platform/display/frame.h"
#include "platform/host.h"
#include "platform/graphics/private/raster.h"

namespace {
constexpr uint32_t kDriverMagic = 0x41474556;  // "VEGA"
constexpr uint32_t kFontMagic = 0x544E4F46;    // "FONT"
}  // namespace

const BgiDriverData EGAVGA_driver = {kDriverMagic, &platform::fonts::bitmap_font};
// The small font is drawn a little narrower than its capitals' scale would make it, as a
// small font is (the splash's banner line fits its box).
const BgiFontData triplex_font = {kFontMagic, 1, &platform::fonts::triplex_strokes, 24, 7, 1, 1};
const BgiFontData small_font = {kFontMagic, 2, &platform::fonts::small_strokes, 7, 2, 7, 8};
const BgiFontData sansserif_font = {kFontMagic, 3, &platform::fonts::sansserif_strokes, 25, 7, 1, 1};

namespace platform::gfx {

// Restores the drawing settings and current position that initgraph starts from. Registration
// flags, the active flag, the stored result and the host's reason are left alone, so a program
// need not register its fonts again after reopening the display.
void reset_settings() {
  GraphicsState& state = graphics_state();
  state.viewport = {0, 0, kFrameWidth - 1, kFrameHeight - 1, 1};
  state.colour = 15;
  state.bk_colour = 0;
  state.fill_pattern = SOLID_FILL;
  state.fill_colour = 15;
  state.line_style = SOLID_LINE;
  state.line_pattern = 0xFFFF;
  state.thickness = 1;
  state.font = 0;
  state.direction = 0;
  state.size = 1;
  state.horiz_justify = 0;
  state.vert_justify = 2;
  state.cp_x = 0;
  state.cp_y = 0;
}

// Gives nullptr for font 0 (the bitmap font), for a number out of range and for a font not yet
// registered, so callers must test the result. The empty slot 0 lets the font number index the
// table directly.
const BgiFontData* stroked_font(int number) {
  GraphicsState& state = graphics_state();
  static const BgiFontData* const fonts[4] = {nullptr, &triplex_font, &small_font, &sansserif_font};
  if (number < 1 || number > 3 || !state.font_registered[number]) return nullptr;
  return fonts[number];
}

}  // namespace platform::gfx

using namespace platform::gfx;

namespace {

// The first character 32 and count 95 must match what make_stroke_fonts writes. The baseline must
// lie below the capitals' top and the descender below the baseline, with y growing downward.
bool stroke_table_usable(const platform::fonts::StrokeFont* f) {
  if (!f || f->magic != platform::fonts::kStrokeMagic || f->first_char != 32 || f->glyph_count != 95 ||
      !f->glyphs || !f->points || f->cap_top >= f->baseline || f->descender <= f->baseline) {
    return false;
  }
  for (int i = 0; i < f->glyph_count; ++i) {
    const auto& g = f->glyphs[i];
    // A glyph may end exactly at the table's end: with 100 points, first 90 and count 10 passes,
    // count 11 fails.
    if (uint32_t(g.first_point) + g.point_count > f->point_count || g.right < g.left) return false;
  }
  return true;
}

}  // namespace

// Success returns VGA (9) and sets the flag that initgraph requires. The checks run left to right,
// so each pointer is tested before it is read.
int registerbgidriver(const BgiDriverData* driver) {
  GraphicsState& state = graphics_state();
  if (!host::may_register_graphics() || !driver || driver->magic != kDriverMagic || !driver->bitmap ||
      driver->bitmap->magic != platform::fonts::kBitmapMagic ||
      driver->bitmap->glyph_count != platform::fonts::kBitmapGlyphs) {
    fail(grInvalidDriver);
    return grInvalidDriver;
  }
  state.driver_registered = true;
  return VGA;
}

// The number is checked to be 1..3 before it indexes font_registered. Only that flag is kept, not
// the pointer: stroked_font later hands out the linked font of the same number.
int registerbgifont(const BgiFontData* font) {
  GraphicsState& state = graphics_state();
  if (!host::may_register_graphics() || !font || font->magic != kFontMagic || font->number < 1 ||
      font->number > 3 || font->cap_height < 1 || font->descent < 0 || font->width_num < 1 ||
      font->width_den < 1 || !stroke_table_usable(font->strokes)) {
    fail(grInvalidFont);
    return grInvalidFont;
  }
  state.font_registered[font->number] = true;
  return font->number;
}

// Both pointers are inputs, and driver is an output too: on failure it receives the error code.
// The settings and frame are touched only once the display has opened.
void initgraph(int* driver, int* mode, const char* /*path: nothing is loaded from disk*/) {
  GraphicsState& state = graphics_state();
  if (!state.driver_registered || !driver || *driver != VGA) {
    fail(grInvalidDriver);
    if (driver) *driver = grInvalidDriver;
    return;
  }
  if (!mode || *mode != VGAHI) {
    fail(grInvalidMode);
    *driver = grInvalidMode;
    return;
  }
  // Drops the reason of an earlier attempt, which grapherrormsg would otherwise quote for this
  // one.
  state.host_reason[0] = '\0';
  if (!host::open_display(state.host_reason, sizeof state.host_reason)) {
    // Ends the text whatever the host wrote, because grapherrormsg formats it as a C string.
    state.host_reason[sizeof state.host_reason - 1] = '\0';
    fail(grNotDetected);
    *driver = grNotDetected;
    return;
  }
  state.active = true;
  state.result = grOk;
  reset_settings();
  platform::clear_frame();
}

// Reading clears the code, so a second call gives grOk; keep the value if it is both tested and
// passed to grapherrormsg.
int graphresult() {
  GraphicsState& state = graphics_state();
  const int code = state.result;
  state.result = grOk;
  return code;
}

const char* grapherrormsg(int code) {
  GraphicsState& state = graphics_state();
  char* const detected = state.error_message;
  switch (code) {
    case grOk: return "No error";
    case grNoInitGraph: return "Graphics not initialized";
    case grNotDetected:
      if (state.host_reason[0] == '\0') return "Graphics hardware not detected";
      // The longest text fits: 32 characters before the reason, up to 159 of it and the closing
      // bracket make 192 of the 256 bytes. The next such call overwrites this buffer.
      std::snprintf(detected, sizeof state.error_message, "Graphics hardware not detected (%s)", state.host_reason);
      return detected;
    case grInvalidDriver: return "Invalid device driver";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    case grError: return "Graphics error";
    case grInvalidFont: return "Invalid font file";
    case grInvalidFontNum: return "Invalid font number";
    default: return "Unknown graphics error";
  }
}

// The active flag makes a repeated call do nothing, which is why restorecrtmode can simply forward
// here.
void closegraph() {
  GraphicsState& state = graphics_state();
  if (!state.active) return;
  state.active = false;
  host::close_display();
}

void restorecrtmode() { closegraph(); }

int getmaxx() { return platform::kFrameWidth - 1; }
int getmaxy() { return platform::kFrameHeight - 1; }

// Success also moves the current position to the new viewport's corner; a rejected rectangle
// leaves both as they were. Edges are inclusive, so left == right is a one-pixel column.
void setviewport(int left, int top, int right, int bottom, int clip) {
  GraphicsState& state = graphics_state();
  if (left < 0 || top < 0 || left > right || top > bottom || right > getmaxx() || bottom > getmaxy()) {
    fail(grError);
    return;
  }
  state.viewport = {left, top, right, bottom, clip ? 1 : 0};
  state.cp_x = 0;
  state.cp_y = 0;
}

void getviewsettings(viewporttype* vp) { if (vp) *vp = graphics_state().viewport; }

void setcolor(int colour) { graphics_state().colour = colour & 15; }
int getcolor() { return graphics_state().colour; }

// Unlike setcolor, which masks (16 becomes 0), this ignores values outside 0..15 without recording
// an error.
void setbkcolor(int colour) {
  GraphicsState& state = graphics_state();
  if (colour < 0 || colour > 15) return;
  state.bk_colour = colour;
  platform::set_palette_zero(colour);
}
int getbkcolor() { return graphics_state().bk_colour; }

// The pattern is checked before either field changes, since fill_colour_at would paint an unknown
// pattern as solid.
void setfillstyle(int pattern, int colour) {
  GraphicsState& state = graphics_state();
  if (pattern != EMPTY_FILL && pattern != SOLID_FILL && pattern != INTERLEAVE_FILL) {
    fail(grError);
    return;
  }
  state.fill_pattern = pattern;
  state.fill_colour = colour & 15;
}

// The pattern argument counts only for USERBIT_LINE. Dotted uses 0xCCCC, two pixels drawn and two
// skipped. An unknown style returns before anything is stored.
void setlinestyle(int style, unsigned pattern, int thickness) {
  GraphicsState& state = graphics_state();
  uint16_t bits;
  switch (style) {
    case SOLID_LINE: bits = 0xFFFF; break;
    case DOTTED_LINE: bits = 0xCCCC; break;
    case USERBIT_LINE: bits = static_cast<uint16_t>(pattern); break;
    default: fail(grError); return;
  }
  state.line_style = style;
  state.line_pattern = bits;
  state.thickness = thickness == THICK_WIDTH ? THICK_WIDTH : 1;
}

// Passing the three values back to setlinestyle restores the same line style, user pattern
// included.
void getlinesettings(linesettingstype* settings) {
  if (!settings) return;
  const GraphicsState& state = graphics_state();
  *settings = {state.line_style, state.line_pattern, state.thickness};
}

void settextstyle(int font, int direction, int size) {
  GraphicsState& state = graphics_state();
  // The range test must come first, as font indexes the four registration flags next.
  if (font < 0 || font > 3) {
    fail(grInvalidFontNum);
    return;
  }
  if (font > 0 && !state.font_registered[font]) {
    fail(grInvalidFont);
    return;
  }
  state.font = font;
  state.direction = direction ? 1 : 0;
  // Clamps rather than refuses: 0 becomes 1 and 25 becomes 10. The kept glyph pictures have size
  // slots only up to 10.
  state.size = size < 1 ? 1 : size > 10 ? 10 : size;
}

// The pair is accepted or refused as a whole: (1, 3) changes neither value.
void settextjustify(int horiz, int vert) {
  GraphicsState& state = graphics_state();
  if (horiz < 0 || horiz > 2 || vert < 0 || vert > 2) {
    fail(grError);
    return;
  }
  state.horiz_justify = horiz;
  state.vert_justify = vert;
}
