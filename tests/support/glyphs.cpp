/*
 * Text is drawn once in white on a black frame to get a mask, and a screen is then compared with
 * that mask pixel by pixel. The public checks differ in the box they scan and in what they demand
 * of pixels off the glyphs; all of them end in one comparison loop, which also fails when the mask
 * has no pixel in the box, so an invisible text cannot pass.
 */
#include "tests/support/glyphs.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/graphics/graphics.h"

namespace test_support {
namespace {

// Edges are inclusive. The starting values are inverted, so the first pixel found replaces all
// four: a lone pixel at (5, 7) gives (5, 7)-(5, 7).
struct Box {
  int x1 = 640, y1 = 480, x2 = -1, y2 = -1;
  bool empty() const { return x2 < 0; }
};

Box glyph_box(const Frame& glyphs) {
  Box b;
  for (int y = 0; y < platform::kFrameHeight; ++y) {
    for (int x = 0; x < platform::kFrameWidth; ++x) {
      if (px(glyphs, x, y) == 0) continue;
      b.x1 = std::min(b.x1, x);
      b.y1 = std::min(b.y1, y);
      b.x2 = std::max(b.x2, x);
      b.y2 = std::max(b.y2, y);
    }
  }
  return b;
}

// What a pixel off the glyphs may be: anything, anything but the colour, or the background.
enum class Off { any, not_colour, background };

::testing::AssertionResult compare(const Frame& screen, const Frame& glyphs,
                                   const std::string& text, int colour, Off off, int background,
                                   Box b) {
  // Glyph pixels are counted inside the box only; those beyond it are neither checked nor counted.
  int wrong = 0, glyph_pixels = 0;
  std::string first;
  for (int y = b.y1; y <= b.y2; ++y) {
    for (int x = b.x1; x <= b.x2; ++x) {
      const bool glyph = px(glyphs, x, y) != 0;
      const int is = px(screen, x, y);
      glyph_pixels += glyph;
      bool right = true;
      if (glyph) right = is == colour;
      else if (off == Off::not_colour) right = is != colour;
      else if (off == Off::background) right = is == background;
      if (right) continue;
      // Only the first mismatch in row order is described; later ones just raise the count.
      if (++wrong == 1) {
        std::ostringstream where;
        where << "(" << x << "," << y << ") is " << is << (glyph ? " on a glyph" : " off the glyphs");
        first = where.str();
      }
    }
  }
  if (glyph_pixels == 0) return ::testing::AssertionFailure() << "\"" << text << "\" draws no pixel";
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" in colour " << colour << ": "
                                       << wrong << " pixels wrong, first " << first;
}

::testing::AssertionResult compare_in_glyph_box(const Frame& screen, const Frame& glyphs,
                                                const std::string& text, int colour, Off off) {
  const Box b = glyph_box(glyphs);
  if (b.empty()) return ::testing::AssertionFailure() << "\"" << text << "\" draws no pixel";
  // The -1 is a filler: the background is read only under Off::background, which neither caller of
  // this function passes.
  return compare(screen, glyphs, text, colour, off, -1, b);
}

}  // namespace

void draw_text(const TextPlace& place, const std::string& text, int colour) {
  setviewport(place.left, place.top, place.right, place.bottom, place.clip);
  settextstyle(place.font, place.direction, place.size);
  settextjustify(place.horiz, place.vert);
  setcolor(colour);
  outtextxy(place.x, place.y, text.c_str());
}

Frame text_glyphs(const TextPlace& place, const std::string& text) {
  // Frame, viewport and colour are saved before draw_text, which overwrites all three.
  const Frame saved = frame_copy();
  viewporttype vp;
  getviewsettings(&vp);
  const int colour = getcolor();
  std::memset(platform::frame_pixels(), kBlack, platform::kFramePixels);
  draw_text(place, text, kWhite);
  // The mask must be copied out before the saved frame goes back over it.
  Frame glyphs = frame_copy();
  std::memcpy(platform::frame_pixels(), saved.data(), saved.size());
  setviewport(vp.left, vp.top, vp.right, vp.bottom, vp.clip);
  setcolor(colour);
  return glyphs;
}

::testing::AssertionResult glyphs_drawn(const Frame& screen, const Frame& glyphs,
                                        const std::string& text, int colour) {
  return compare_in_glyph_box(screen, glyphs, text, colour, Off::not_colour);
}

::testing::AssertionResult glyphs_covered(const Frame& screen, const Frame& glyphs,
                                          const std::string& text, int colour) {
  return compare_in_glyph_box(screen, glyphs, text, colour, Off::any);
}

::testing::AssertionResult glyphs_on_background(const Frame& screen, const Frame& glyphs,
                                                const std::string& text, int colour,
                                                int background, int x1, int y1, int x2, int y2) {
  return compare(screen, glyphs, text, colour, Off::background, background, Box{x1, y1, x2, y2});
}

::testing::AssertionResult cells_show_text(const std::string& text, int x, int y, int colour,
                                           int background) {
  // The live frame can be copied after this call because text_glyphs has already restored it.
  const Frame glyphs = text_glyphs(at(x, y), text);
  // Eight columns a character: two characters at x 10 span columns 10 to 25. An empty text gives a
  // box without columns, so the check fails as drawing no pixel.
  const int width = 8 * static_cast<int>(text.size());
  return glyphs_on_background(frame_copy(), glyphs, text, colour, background, x, y,
                              x + width - 1, y + 7);
}

}  // namespace test_support
