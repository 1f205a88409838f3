// Checking drawn texts against the graphics library's own glyphs: the text is drawn again in
// white on black at its place, and the screen's pixels of a colour are compared with those
// glyph pixels. The glyphs come from the running program's graphics (text_glyphs, while
// graphics mode is on); tests/app/scenario.h renders them on a virtual PC of their own.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/frame.h"

namespace test_support {

// Where and how a text is drawn with outtextxy: the viewport and its clipping, the font,
// size and direction, the justification and the position relative to the viewport.
struct TextPlace {
  int left = 0, top = 0, right = 639, bottom = 479, clip = 1;
  int font = 0, size = 1, direction = 0;
  int horiz = 0, vert = 2;  // left / top
  int x = 0, y = 0;
};

// A text at (x, y) of the whole screen in the 8 x 8 font, left and top justified.
inline TextPlace at(int x, int y) {
  TextPlace p;
  p.x = x;
  p.y = y;
  return p;
}

// Draws the text at its place in the colour: sets the viewport, text style and justification.
void draw_text(const TextPlace& place, const std::string& text, int colour);

// The text drawn in white at its place on an otherwise black frame. Drawn on the live frame,
// which is put back afterwards with the viewport and the colour; the text style and the
// justification stay those of the place. Call it while graphics mode is on.
Frame text_glyphs(const TextPlace& place, const std::string& text);

// Inside the glyphs' bounding box the screen has the colour exactly at the glyph pixels.
::testing::AssertionResult glyphs_drawn(const Frame& screen, const Frame& glyphs,
                                        const std::string& text, int colour);
// Every glyph pixel has the colour (other pixels of the colour may be near).
::testing::AssertionResult glyphs_covered(const Frame& screen, const Frame& glyphs,
                                          const std::string& text, int colour);
// Inside the box (x1, y1)-(x2, y2), edges included, glyph pixels have the colour and every
// other pixel the background; the text has at least one glyph pixel there.
::testing::AssertionResult glyphs_on_background(const Frame& screen, const Frame& glyphs,
                                                const std::string& text, int colour,
                                                int background, int x1, int y1, int x2, int y2);

// The text in the 8 x 8 font at size 1 at (x, y), left and top justified, of the live frame:
// its cells hold its glyph pixels in the colour and nothing but the background around them.
::testing::AssertionResult cells_show_text(const std::string& text, int x, int y, int colour,
                                           int background);

}  // namespace test_support
