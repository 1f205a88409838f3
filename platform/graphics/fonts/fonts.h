// The graphics library's built-in fonts, generated at build time from Debian's font data:
// the 8 x 8 bitmap font (code page 437, from a VGA console font) and three stroked fonts
// (from the Hershey fonts). Registration checks the magic numbers and sizes given here.
#pragma once

#include <cstdint>

namespace platform::fonts {

constexpr uint32_t kBitmapMagic = 0x38584238;  // "8BX8"
constexpr uint32_t kStrokeMagic = 0x4B525453;  // "STRK"
constexpr int kBitmapGlyphs = 256;

// 256 glyphs of 8 rows; bit 7 of a row byte is its leftmost pixel.
struct BitmapFont {
  uint32_t magic;        // kBitmapMagic
  uint32_t glyph_count;  // kBitmapGlyphs
  uint8_t glyphs[kBitmapGlyphs][8];
};

// One point of a stroked glyph in font units (y grows downward); x == kPenUp ends a stroke.
struct StrokePoint {
  int8_t x, y;
};
constexpr int8_t kPenUp = -128;

// A glyph: its points and its left and right edges (advance = right - left).
struct StrokeGlyph {
  uint16_t first_point;  // index into the font's points
  uint16_t point_count;
  int8_t left, right;
};

// A stroked font for the printable ASCII characters first_char .. first_char + glyph_count - 1.
struct StrokeFont {
  uint32_t magic;         // kStrokeMagic
  uint16_t first_char;    // 32
  uint16_t glyph_count;   // 95
  int8_t cap_top;         // y of the top of the capitals (of "H")
  int8_t baseline;        // y of the bottom of the capitals
  int8_t descender;       // y of the bottom of the descenders (of "p")
  uint32_t point_count;   // entries in points
  const StrokeGlyph* glyphs;
  const StrokePoint* points;
};

extern const BitmapFont bitmap_font;
extern const StrokeFont triplex_strokes;    // Roman triplex
extern const StrokeFont small_strokes;      // Roman simplex
extern const StrokeFont sansserif_strokes;  // Futura light

}  // namespace platform::fonts
