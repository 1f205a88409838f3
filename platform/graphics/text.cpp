// Text: the 8 x 8 bitmap font (font 0) and the stroked fonts 1..3, justified and drawn in the
// drawing colour; only glyph pixels are written.
//
// Layout. A text is w long (textwidth) and h high: 8 x size for the bitmap font, the capital
// height for a stroked font (its descenders hang below, accents and brackets may rise above).
// Along the text a bitmap text covers the pixels 0 .. w-1 from its start; a stroked text's
// strokes lie between its pen positions 0 and w, so its ink stays within 0 .. w.
// Horizontal text: justification 0 puts the start on x, 1 the point w / 2, 2 the end (the
// last pixel of a bitmap text, the final pen position of a stroked one). Vertically 2 puts the
// top row (the top of the capitals) on y, 1 the row h / 2 below it, 0 the last row (for a
// stroked font the baseline, the lowest row of the capitals).
// Vertical text (direction 1) is the horizontal picture turned a quarter counter-clockwise, so
// it reads upward with the tops of the letters to the left. Along y, justification 0 puts the
// text's end on y (the text lies below y), 1 its middle, 2 its start (the text lies above y);
// across, 2 puts the tops of the capitals on column x (the text lies to the right of x), 1 the
// middle of the capitals, 0 the baseline.
//
// Stroked fonts: capitals are cap_height x scale rows high and descend descent x scale rows
// below the baseline (both rounded); the widths scale as the capitals do (the small font's to
// 7/8 of that). Strokes are thin solid lines whatever line style is set. The fonts hold the
// printable ASCII characters; other bytes are skipped and take no room.
#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/display/frame.h"
#include "platform/graphics/private/raster.h"

using namespace platform::gfx;

namespace {

// The stroked fonts' scale by size 1..10, as a fraction.
constexpr int kScaleNum[11] = {0, 3, 2, 3, 1, 4, 5, 2, 5, 3, 4};
constexpr int kScaleDen[11] = {1, 5, 3, 4, 1, 3, 3, 1, 2, 1, 1};

// a / b rounded to the nearest whole number, halves away from zero; b > 0.
int64_t round_div(int64_t a, int64_t b) { return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b)); }

// A stroked font at the current size.
struct Scaled {
  const BgiFontData* font;
  const platform::fonts::StrokeFont* strokes;
  int64_t num, den;   // scale
  int64_t cap;        // capital rows
  int64_t descent;    // rows below the baseline
  int64_t cap_units;  // font units from the top of the capitals to the baseline
  int64_t desc_units; // font units from the baseline to the bottom of the descenders

  const platform::fonts::StrokeGlyph* glyph(uint8_t c) const {
    if (c < strokes->first_char || c >= strokes->first_char + strokes->glyph_count) return nullptr;
    return &strokes->glyphs[c - strokes->first_char];
  }
  int32_t* kept_advances;  // advance + 1 by glyph once known (0 not yet), or null
  int64_t advance(const platform::fonts::StrokeGlyph& g) const {
    const int64_t index = &g - strokes->glyphs;
    if (!kept_advances || index < 0 || index >= 95) return u_of(g, g.right);
    int32_t& kept = kept_advances[index];
    if (kept == 0) kept = static_cast<int32_t>(u_of(g, g.right) + 1);
    return kept - 1;
  }
  // Pixels from the glyph's left edge to its font x.
  int64_t u_of(const platform::fonts::StrokeGlyph& g, int x) const {
    return round_div(int64_t(x - g.left) * font->cap_height * font->width_num * num,
                     den * cap_units * font->width_den);
  }
  // Row of a font y, counted from the top of the capitals.
  int64_t v_of(int y) const {
    const int64_t below = y - strokes->baseline;
    const int64_t d = below <= 0 ? round_div(below * (cap - 1), cap_units) : round_div(below * descent, desc_units);
    return cap - 1 + d;
  }
};

bool scaled_font(Scaled* s) {
  GraphicsState& state = graphics_state();
  const BgiFontData* f = stroked_font(state.font);
  if (!f) return false;
  s->font = f;
  s->strokes = f->strokes;
  s->num = kScaleNum[state.size];
  s->den = kScaleDen[state.size];
  s->cap = round_div(int64_t(f->cap_height) * s->num, s->den);
  if (s->cap < 1) s->cap = 1;
  s->descent = round_div(int64_t(f->descent) * s->num, s->den);
  s->cap_units = f->strokes->baseline - f->strokes->cap_top;
  s->desc_units = f->strokes->descender - f->strokes->baseline;
  // The advances of the built-in fonts are kept by font and size once computed.
  const platform::fonts::StrokeFont* const built_in[3] = {
      &platform::fonts::triplex_strokes, &platform::fonts::small_strokes,
      &platform::fonts::sansserif_strokes};
  s->kept_advances = nullptr;
  for (int i = 0; i < 3; ++i) {
    if (built_in[i] == f->strokes && state.size >= 1 && state.size <= 10) s->kept_advances = graphics_kept().advances[i][state.size];
  }
  return true;
}

int64_t text_width(const char* text) {
  GraphicsState& state = graphics_state();
  if (!text) return 0;
  Scaled s;
  if (!scaled_font(&s)) return int64_t(std::strlen(text)) * 8 * state.size;
  int64_t w = 0;
  for (const char* p = text; *p; ++p) {
    if (const auto* g = s.glyph(static_cast<uint8_t>(*p))) w += s.advance(*g);
  }
  return w;
}

int64_t text_height() {
  GraphicsState& state = graphics_state();
  Scaled s;
  return scaled_font(&s) ? s.cap : 8 * state.size;
}

// Where a text's picture goes: the point (u, v) of the horizontal picture, u along the text
// from its start and v down from its top row, lands on frame pixel (px(u, v), py(u, v)).
// span is the last u: w - 1 for bitmap text, w for stroked text.
struct Placement {
  bool vertical;
  int64_t x0, y0, span;
  int64_t px(int64_t u, int64_t v) const { return vertical ? x0 + v : x0 + u; }
  int64_t py(int64_t u, int64_t v) const { return vertical ? y0 + span - u : y0 + v; }
};

Placement place(int64_t x, int64_t y, int64_t w, int64_t span, int64_t h) {
  GraphicsState& state = graphics_state();
  Placement p;
  p.vertical = state.direction == 1;
  p.span = span;
  const int64_t along = state.horiz_justify == 0 ? 0 : state.horiz_justify == 1 ? w / 2 : span;
  const int64_t across = state.vert_justify == 2 ? 0 : state.vert_justify == 1 ? h / 2 : h - 1;
  if (!p.vertical) {
    p.x0 = x - along;
    p.y0 = y - across;
  } else {
    p.x0 = x - across;
    p.y0 = y - along;
  }
  return p;
}

// Byte masks of the eight pixels of a font row: byte c is 0xFF when bit 7 - c is set.
struct RowMasks {
  uint64_t mask[256];
  constexpr RowMasks() : mask() {
    for (int b = 0; b < 256; ++b)
      for (int c = 0; c < 8; ++c)
        if (b & (0x80 >> c)) mask[b] |= uint64_t(0xFF) << (8 * c);  // little-endian memory order
  }
};
constexpr RowMasks kRowMasks;
static_assert(std::endian::native == std::endian::little, "row masks assume little-endian bytes");

// A size-1 horizontal glyph whose whole cell lies inside the clip: eight pixels a row at once.
void blit_glyph(const uint8_t* rows, int64_t x, int64_t y, uint8_t colour) {
  const uint64_t fill = uint64_t(0x0101010101010101) * colour;
  uint8_t* dst = frame_memory() + y * platform::kFrameWidth + x;
  for (int r = 0; r < 8; ++r, dst += platform::kFrameWidth) {
    const uint64_t m = kRowMasks.mask[rows[r]];
    if (!m) continue;
    uint64_t v;
    std::memcpy(&v, dst, 8);
    v = (v & ~m) | (fill & m);
    std::memcpy(dst, &v, 8);
  }
}

void draw_bitmap_text(const Clip& clip, const Placement& p, const char* text) {
  GraphicsState& state = graphics_state();
  const int64_t s = state.size;
  const uint8_t colour = static_cast<uint8_t>(state.colour);
  const auto& glyphs = platform::fonts::bitmap_font.glyphs;
  int64_t cell = 0;
  for (const char* t = text; *t; ++t, cell += 8 * s) {
    const uint8_t* rows = glyphs[static_cast<uint8_t>(*t)];
    if (s == 1 && !p.vertical) {
      const int64_t x = p.x0 + cell, y = p.y0;
      if (x >= clip.x0 && x + 7 <= clip.x1 && y >= clip.y0 && y + 7 <= clip.y1) {
        blit_glyph(rows, x, y, colour);
        continue;
      }
    }
    for (int r = 0; r < 8; ++r) {
      const unsigned bits = rows[r];
      int c = 0;
      while (c < 8) {
        if (!(bits & (0x80u >> c))) {
          ++c;
          continue;
        }
        int end = c;
        while (end + 1 < 8 && (bits & (0x80u >> (end + 1)))) ++end;
        // Font pixels c..end of row r: u from cell + s c to cell + s (end + 1) - 1.
        const int64_t u0 = cell + s * c, u1 = cell + s * (end + 1) - 1;
        for (int64_t k = 0; k < s; ++k) {
          const int64_t v = s * r + k;
          if (!p.vertical) {
            colour_span(clip, p.py(u0, v), p.px(u0, v), p.px(u1, v), colour);
          } else {
            for (int64_t u = u0; u <= u1; ++u) plot(clip, p.px(u, v), p.py(u, v), colour);
          }
        }
        c = end + 1;
      }
    }
  }
}

// A stroked glyph's pixels (GlyphPicture) are drawn once and kept. Lines between whole pixels
// take the same pixels wherever they are moved by whole pixels, so a kept glyph drawn at its
// anchor, cut at the clip, is the glyph drawn stroke by stroke.

// Walks the strokes of glyph g in font units: each point (u, v) is placed by at(u, v), which
// returns the pixel (x, y); every stroke segment goes to segment(x0, y0, x1, y1), and a stroke
// of one point to dot(x, y).
template <class At, class Segment, class Dot>
void walk_strokes(const Scaled& s, const platform::fonts::StrokeGlyph* g, At at, Segment segment,
                  Dot dot) {
  const platform::fonts::StrokePoint* pts = s.strokes->points + g->first_point;
  bool down = false;
  int64_t lx = 0, ly = 0;
  for (int i = 0; i < g->point_count; ++i) {
    if (pts[i].x == platform::fonts::kPenUp) {
      down = false;
      continue;
    }
    const auto [x, y] = at(s.u_of(*g, pts[i].x), s.v_of(pts[i].y));
    const bool last_of_stroke = i + 1 == g->point_count || pts[i + 1].x == platform::fonts::kPenUp;
    if (down) {
      segment(lx, ly, x, y);
    } else if (last_of_stroke) {
      dot(x, y);
    }
    lx = x;
    ly = y;
    down = true;
  }
}

constexpr int kKeptGlyphs = GraphicsKept::kGlyphs;

// The kept picture of glyph g, made on first use; null for a font that is not built in.
const GlyphPicture* glyph_picture(const Scaled& s, const platform::fonts::StrokeGlyph* g,
                                  bool vertical) {
  const GraphicsState& state = graphics_state();
  const platform::fonts::StrokeFont* const built_in[3] = {
      &platform::fonts::triplex_strokes, &platform::fonts::small_strokes,
      &platform::fonts::sansserif_strokes};
  int font = 0;
  while (font < 3 && built_in[font] != s.strokes) ++font;
  const int64_t index = g - s.strokes->glyphs;
  if (font == 3 || state.size < 1 || state.size > 10 || index < 0 || index >= kKeptGlyphs) {
    return nullptr;
  }
  GlyphPicture& picture = graphics_kept().glyphs[font][state.size][vertical ? 1 : 0][index];
  if (picture.ready) return &picture;
  std::vector<int64_t> xy;  // pixel pairs
  walk_strokes(
      s, g, [&](int64_t u, int64_t v) { return std::pair<int64_t, int64_t>(vertical ? v : u, vertical ? -u : v); },
      [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) { line_pixels(x0, y0, x1, y1, &xy); },
      [&](int64_t x, int64_t y) {
        xy.push_back(x);
        xy.push_back(y);
      });
  std::vector<std::pair<int64_t, int64_t>> pixels;  // (y, x)
  for (size_t i = 0; i + 1 < xy.size(); i += 2) pixels.emplace_back(xy[i + 1], xy[i]);
  std::sort(pixels.begin(), pixels.end());
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  for (size_t i = 0; i < pixels.size();) {
    size_t j = i;
    while (j + 1 < pixels.size() && pixels[j + 1].first == pixels[i].first &&
           pixels[j + 1].second == pixels[j].second + 1) {
      ++j;
    }
    picture.runs.push_back({static_cast<int32_t>(pixels[i].first),
                            static_cast<int32_t>(pixels[i].second),
                            static_cast<int32_t>(pixels[j].second)});
    i = j + 1;
  }
  for (const GlyphRun& r : picture.runs) {
    if (picture.x1 < picture.x0) {
      picture.x0 = r.dx0;
      picture.x1 = r.dx1;
      picture.y0 = picture.y1 = r.dy;
    }
    picture.x0 = std::min(picture.x0, r.dx0);
    picture.x1 = std::max(picture.x1, r.dx1);
    picture.y0 = std::min(picture.y0, r.dy);
    picture.y1 = std::max(picture.y1, r.dy);
  }
  picture.ready = true;
  return &picture;
}

void draw_stroked_text(const Clip& clip, const Scaled& s, const Placement& p, const char* text) {
  GraphicsState& state = graphics_state();
  const uint8_t colour = static_cast<uint8_t>(state.colour);
  int64_t pen = 0;
  for (const char* t = text; *t; ++t) {
    const auto* g = s.glyph(static_cast<uint8_t>(*t));
    if (!g) continue;
    if (const GlyphPicture* picture = glyph_picture(s, g, p.vertical)) {
      const int64_t ax = p.vertical ? p.x0 : p.x0 + pen;
      const int64_t ay = p.vertical ? p.y0 + p.span - pen : p.y0;
      if (ax + picture->x0 >= clip.x0 && ax + picture->x1 <= clip.x1 &&
          ay + picture->y0 >= clip.y0 && ay + picture->y1 <= clip.y1) {
        uint8_t* const frame = frame_memory();  // wholly inside: no cutting
        for (const GlyphRun& r : picture->runs) {
          uint8_t* const row = frame + (ay + r.dy) * platform::kFrameWidth + ax;
          for (int32_t x = r.dx0; x <= r.dx1; ++x) row[x] = colour;
        }
      } else {
        for (const GlyphRun& r : picture->runs) colour_span(clip, ay + r.dy, ax + r.dx0, ax + r.dx1, colour);
      }
      pen += s.advance(*g);
      continue;
    }
    walk_strokes(
        s, g, [&](int64_t u, int64_t v) { return std::pair<int64_t, int64_t>(p.px(pen + u, v), p.py(pen + u, v)); },
        [&](int64_t x0, int64_t y0, int64_t x1, int64_t y1) { draw_line(clip, x0, y0, x1, y1, colour, 0xFFFF, false); },
        [&](int64_t x, int64_t y) { plot(clip, x, y, colour); });
    pen += s.advance(*g);
  }
}

// Draws the text and tells the display which rows it may have written: a horizontal bitmap
// text's cell rows, the whole frame for any other.
void draw_text(int x, int y, const char* text) {
  GraphicsState& state = graphics_state();
  const Clip clip = current_clip();
  const int64_t w = text_width(text);
  Scaled s;
  const bool stroked = scaled_font(&s);
  const Placement p = place(abs_x(x), abs_y(y), w, stroked ? w : w - 1, text_height());
  if (stroked) {
    draw_stroked_text(clip, s, p, text);
    platform::touch_display();
  } else {
    draw_bitmap_text(clip, p, text);
    if (p.vertical) platform::touch_display();
    else platform::touch_display_rows(p.y0, p.y0 + 8 * state.size - 1);
  }
}

}  // namespace

void outtextxy(int x, int y, const char* text) {
  if (!drawing_allowed() || !text) return;
  draw_text(x, y, text);
}

void outtext(const char* text) {
  GraphicsState& state = graphics_state();
  if (!drawing_allowed() || !text) return;
  draw_text(state.cp_x, state.cp_y, text);
  if (state.direction == 0 && state.horiz_justify == 0) {
    state.cp_x = static_cast<int>(state.cp_x + text_width(text));
  }
}

int textwidth(const char* text) { return static_cast<int>(text_width(text)); }
int textheight(const char*) { return static_cast<int>(text_height()); }
