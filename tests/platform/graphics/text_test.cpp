// Bitmap and stroked text: widths, glyph pixels, justification, sizes, vertical text.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "tests/platform/graphics/graphics_fixture.h"

namespace {

void clear() { std::memset(platform::frame_pixels(), 0, platform::kFramePixels); }

std::set<std::pair<int, int>> lit_set(int c) {
  const auto v = pixels_of(c, 0, 0, 639, 479);
  return {v.begin(), v.end()};
}

Ink shifted(Ink i, int dx, int dy) { return {i.x0 + dx, i.y0 + dy, i.x1 + dx, i.y1 + dy}; }

}  // namespace

TEST(textwidth, bitmap_text_is_8_pixels_a_character_times_the_size) {
  enter_graphics();
  struct Case {
    const char* text;
    int size, width;
  };
  for (const Case c : {Case{"", 1, 0}, Case{"A", 1, 8}, Case{"OK", 1, 16}, Case{"Nome:", 1, 40},
                       Case{"Grafico del:", 1, 96}, Case{"OK", 2, 32}, Case{"\xB3\xDB", 3, 48}}) {
    settextstyle(0, 0, c.size);
    EXPECT_EQ(textwidth(c.text), c.width) << c.text << " size " << c.size;
  }
  settextstyle(0, 0, 2);
  EXPECT_EQ(textheight("A"), 16);
}

TEST(outtextxy, bitmap_text_draws_only_glyph_pixels) {
  enter_graphics();
  setfillstyle(1, 7);
  bar(0, 0, 639, 479);
  setcolor(1);
  outtextxy(0, 0, "\xDB");  // full block: the whole cell, blue
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(px(x, y), 1) << x << "," << y;
  EXPECT_EQ(px(8, 0), 7);
  EXPECT_EQ(px(0, 8), 7);
  outtextxy(20, 0, "\xB3");  // vertical bar: the same columns lit in all 8 rows, the rest grey
  std::set<int> columns;
  for (int x = 20; x < 28; ++x)
    if (px(x, 0) == 1) columns.insert(x);
  ASSERT_FALSE(columns.empty());
  EXPECT_LE(columns.size(), 3u);
  for (int y = 0; y < 8; ++y)
    for (int x = 20; x < 28; ++x) EXPECT_EQ(px(x, y), columns.count(x) ? 1 : 7) << x << "," << y;
}

TEST(outtextxy, bitmap_size_s_makes_each_font_pixel_an_s_by_s_block) {
  enter_graphics();
  outtextxy(0, 0, "A");
  settextstyle(0, 0, 3);
  outtextxy(100, 100, "A");
  EXPECT_EQ(textwidth("A"), 24);
  int on = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      on += px(x, y) == 15;
      for (int k = 0; k < 9; ++k) {
        ASSERT_EQ(px(100 + 3 * x + k % 3, 100 + 3 * y + k / 3), px(x, y)) << x << "," << y;
      }
    }
  EXPECT_GT(on, 10);  // "A" has ink
}

// "\xDB\xDB" is a 16 x 8 block. Horizontal: left puts its first column on x, centre its
// column w/2 = 8, right its last column; vertical: top its first row on y, centre row h/2 = 4,
// bottom its last row.
TEST(settextjustify, bitmap_text_in_all_nine_combinations) {
  enter_graphics();
  const int left_of[3] = {100, 92, 85};  // by horizontal justification 0, 1, 2
  const int top_of[3] = {93, 96, 100};   // by vertical justification 0, 1, 2
  for (int h = 0; h < 3; ++h)
    for (int v = 0; v < 3; ++v) {
      clear();
      settextjustify(h, v);
      outtextxy(100, 100, "\xDB\xDB");
      EXPECT_EQ(ink_of(15), (Ink{left_of[h], top_of[v], left_of[h] + 15, top_of[v] + 7})) << h << "," << v;
    }
}

// The nine placements of a stroked "H" are the left/top one moved by the same amounts: along
// x by 0, w/2 or w (the pen's end), along y by 0 (top of the capitals on y), half the capital height, or
// the capital height - 1 (baseline on y).
TEST(settextjustify, stroked_text_in_all_nine_combinations) {
  enter_graphics();
  settextstyle(1, 0, 4);
  const int w = textwidth("H");
  ASSERT_GT(w, 0);
  settextjustify(0, 2);
  outtextxy(300, 200, "H");
  const Ink base = ink_of(15);
  EXPECT_EQ(base.y0, 200);  // top of the capitals on y
  EXPECT_EQ(base.y1, 223);  // 24 rows of capital
  EXPECT_GE(base.x0, 300);
  EXPECT_LE(base.x1, 300 + w);
  const int along[3] = {0, w / 2, w};
  const int across[3] = {23, 12, 0};  // by vertical justification 0 bottom, 1 centre, 2 top
  for (int h = 0; h < 3; ++h)
    for (int v = 0; v < 3; ++v) {
      clear();
      settextjustify(h, v);
      outtextxy(300, 200, "H");
      EXPECT_EQ(ink_of(15), shifted(base, -along[h], -across[v])) << h << "," << v;
    }
}

// Capital height and depth below the baseline: at size 4 (scale 1) triplex 24 and 7, small 7
// and 2, sans-serif 25 and 7; other sizes scale them (1 3/5, 2 2/3, 3 3/4, 5 4/3, 6 5/3,
// 7 2, 8 5/2, 10 4), rounded to whole pixels.
TEST(settextstyle, stroked_capitals_and_descents_scale_with_the_size) {
  enter_graphics();
  struct Case {
    int font, size, cap, descent;
  };
  const Case cases[] = {
      {1, 4, 24, 7}, {2, 4, 7, 2},   {3, 4, 25, 7},  {1, 1, 14, 4},  {1, 2, 16, 5},
      {1, 3, 18, 5}, {1, 5, 32, 9},  {1, 7, 48, 14}, {1, 8, 60, 18}, {1, 10, 96, 28},
      {2, 5, 9, 3},  {2, 6, 12, 3},  {2, 10, 28, 8}, {3, 2, 17, 5},  {3, 8, 63, 18},
  };
  for (const Case& c : cases) {
    settextstyle(c.font, 0, c.size);
    clear();
    outtextxy(50, 100, "H");
    const Ink cap = ink_of(15);
    EXPECT_EQ(cap.y0, 100) << c.font << " size " << c.size;
    EXPECT_EQ(cap.y1 - cap.y0 + 1, c.cap) << c.font << " size " << c.size;
    EXPECT_EQ(textheight("H"), c.cap);
    clear();
    outtextxy(50, 100, "p");
    EXPECT_EQ(ink_of(15).y1, 100 + c.cap - 1 + c.descent) << c.font << " size " << c.size;
  }
}

TEST(textwidth, stroked_widths_add_up_and_grow_with_the_size) {
  enter_graphics();
  settextstyle(2, 0, 4);
  const int grids = textwidth("GRIDS");
  EXPECT_EQ(grids, textwidth("G") + textwidth("R") + textwidth("I") + textwidth("D") + textwidth("S"));
  EXPECT_GT(grids, 0);
  settextstyle(2, 0, 10);  // four times as large, give or take the rounding of each letter
  EXPECT_NEAR(textwidth("GRIDS"), 4 * grids, 5 * 2);
  settextstyle(1, 0, 5);
  clear();
  outtextxy(100, 100, "Ondara");
  const Ink ink = ink_of(15);
  EXPECT_LE(ink.x1, 100 + textwidth("Ondara"));  // the ink stays within the width
  EXPECT_GE(ink.x0, 100);
}

TEST(outtextxy, stroked_text_is_thin_and_solid_whatever_the_line_style) {
  enter_graphics();
  settextstyle(1, 0, 5);
  outtextxy(100, 100, "Hag");
  const auto solid = lit_set(15);
  ASSERT_FALSE(solid.empty());
  clear();
  setlinestyle(1, 1, 3);
  outtextxy(100, 100, "Hag");
  EXPECT_EQ(lit_set(15), solid);
}

TEST(outtextxy, stroked_text_draws_only_glyph_pixels) {
  enter_graphics();
  setfillstyle(1, 7);
  bar(0, 0, 639, 479);
  setcolor(1);
  settextstyle(3, 0, 4);
  outtextxy(100, 100, "H");
  const Ink ink = ink_of(1);
  ASSERT_GT(ink.x1 - ink.x0, 4);
  EXPECT_EQ(px((ink.x0 + ink.x1) / 2, ink.y0 + 2), 7);  // between the stems, grey stays
  EXPECT_EQ(px(ink.x0, ink.y0), 1);                      // the left stem's top, blue
}

// The setup dialog's vertical "GRIDS" / "GRIGLIE" in the small font at size 4, left/top at
// (270, 295) / (270, 285): the tops of the capitals on x 270, the text below y and above the
// end of the frame's gap at y 340.
TEST(outtextxy, vertical_text_lies_right_of_x_and_below_y) {
  enter_graphics();
  settextstyle(2, 1, 4);
  settextjustify(0, 2);
  struct Case {
    const char* text;
    int y;
  };
  for (const Case c : {Case{"GRIDS", 295}, Case{"GRIGLIE", 285}}) {
    clear();
    outtextxy(270, c.y, c.text);
    const Ink ink = ink_of(15);
    EXPECT_EQ(ink.x0, 270) << c.text;
    EXPECT_EQ(ink.x1, 276) << c.text;  // 7 rows of capitals, turned
    EXPECT_GE(ink.y0, c.y) << c.text;
    EXPECT_GE(ink.y0, 277) << c.text;
    EXPECT_LE(ink.y1, 339) << c.text;
    EXPECT_LE(ink.y1, c.y + textwidth(c.text)) << c.text;
  }
}

// A quarter turn counter-clockwise: "L" has its stem's top at the bottom left of its ink and
// its foot up the right side; the first character of a text is at the bottom.
TEST(outtextxy, vertical_text_reads_upward) {
  enter_graphics();
  settextstyle(3, 0, 4);
  outtextxy(100, 100, "L");
  Ink h = ink_of(15);
  EXPECT_EQ(px(h.x0, h.y0), 15);  // horizontal: stem top
  EXPECT_EQ(px(h.x0, h.y1), 15);
  EXPECT_EQ(px(h.x1, h.y1), 15);  // foot end
  EXPECT_EQ(px(h.x1, h.y0), 0);
  clear();
  settextstyle(3, 1, 4);
  outtextxy(100, 100, "L");
  const Ink v = ink_of(15);
  EXPECT_EQ(px(v.x0, v.y1), 15);  // stem top, now at the bottom left
  EXPECT_EQ(px(v.x1, v.y1), 15);  // the corner of the L
  EXPECT_EQ(px(v.x1, v.y0), 15);  // foot end, at the top right
  EXPECT_EQ(px(v.x0, v.y0), 0);
  EXPECT_EQ(v.x1 - v.x0, h.y1 - h.y0);  // the turn swaps the extents
  EXPECT_EQ(v.y1 - v.y0, h.x1 - h.x0);
  // Bitmap: a full block followed by a space; the block sits in the lower cell.
  clear();
  settextstyle(0, 1, 1);
  outtextxy(100, 100, "\xDB ");
  EXPECT_EQ(ink_of(15), (Ink{100, 108, 107, 115}));
}

TEST(settextjustify, rejects_values_outside_0_to_2) {
  enter_graphics();
  settextjustify(1, 1);
  ASSERT_EQ(graphresult(), grOk);
  struct Case {
    int h, v;
  };
  for (const Case c : {Case{3, 0}, Case{-1, 2}, Case{0, 3}, Case{2, -1}}) {
    settextjustify(c.h, c.v);
    EXPECT_EQ(graphresult(), grError) << c.h << "," << c.v;
  }
  outtextxy(100, 100, "\xDB");  // still centre/centre: the cell from (96, 96)
  EXPECT_EQ(ink_of(15), (Ink{96, 96, 103, 103}));
}

TEST(outtext, draws_at_the_current_position_and_moves_it) {
  enter_graphics();
  moveto(10, 20);
  outtext("\xDB");
  outtext("\xDB");
  EXPECT_EQ(getx(), 26);
  EXPECT_EQ(gety(), 20);
  EXPECT_EQ(ink_of(15), (Ink{10, 20, 25, 27}));
}

TEST(settextstyle, refuses_an_unregistered_or_unknown_font) {
  ASSERT_GE(registerbgidriver(&EGAVGA_driver), 0);
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  settextstyle(1, 0, 4);  // triplex was never registered
  EXPECT_EQ(graphresult(), grInvalidFont);
  EXPECT_EQ(textwidth("AB"), 16);  // still the bitmap font
  settextstyle(7, 0, 1);
  EXPECT_EQ(graphresult(), grInvalidFontNum);
  ASSERT_EQ(registerbgifont(&small_font), 2);
  settextstyle(2, 0, 4);
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_NE(textwidth("AB"), 16);
}

// A stroked text moved by whole pixels keeps its pixels, and a clip through it keeps those
// inside and only those, in both directions.
TEST(outtextxy, stroked_text_moved_or_cut_keeps_its_pixels) {
  enter_graphics();
  setcolor(14);  // yellow
  for (int font = 1; font <= 3; ++font) {
    for (int direction = 0; direction <= 1; ++direction) {
      for (int size : {1, 4, 7}) {
        settextstyle(font, direction, size);
        settextjustify(0, 2);
        setviewport(0, 0, 639, 479, 1);
        clear();
        outtextxy(100, 100, "Ag&9q");
        const auto first = lit_set(14);
        ASSERT_FALSE(first.empty());
        clear();
        outtextxy(137, 181, "Ag&9q");
        std::set<std::pair<int, int>> moved;
        for (const auto& [x, y] : first) moved.emplace(x + 37, y + 81);
        EXPECT_EQ(lit_set(14), moved) << "font " << font << " dir " << direction << " size " << size;

        const Ink ink = ink_of(14);
        const int cut_x = (ink.x0 + ink.x1) / 2, cut_y = (ink.y0 + ink.y1) / 2;
        clear();
        setviewport(0, 0, cut_x, cut_y, 1);
        outtextxy(137, 181, "Ag&9q");
        std::set<std::pair<int, int>> inside;
        for (const auto& p : moved)
          if (p.first <= cut_x && p.second <= cut_y) inside.insert(p);
        EXPECT_EQ(lit_set(14), inside) << "cut, font " << font << " dir " << direction;
      }
    }
  }
}

// Every row a text drawing changes lies within the rows it tells the display of, whatever the
// size, justification, direction, font and clipping: a host composes only those.
TEST(outtextxy, marks_at_least_the_rows_it_changes) {
  struct Case {
    const char* name;
    int font, direction, size, horiz, vert, x, y;
    const char* text;
  };
  const Case cases[] = {
      {"cursor cell", 0, 0, 1, 0, 2, 300, 200, "\xB3"},
      {"size 3, centred", 0, 0, 3, 1, 1, 320, 240, "Ondara"},
      {"bottom justified", 0, 0, 2, 2, 0, 100, 100, "\xDB\xDB"},
      {"cut at the top", 0, 0, 2, 0, 2, 10, -5, "\xDB"},
      {"cut at the bottom", 0, 0, 1, 0, 2, 10, 476, "\xDB"},
      {"vertical", 0, 1, 1, 0, 2, 50, 100, "\xDB\xDB\xDB"},
      {"stroked", 1, 0, 4, 0, 2, 40, 300, "Wg"},
  };
  enter_graphics();
  for (const Case& c : cases) {
    setfillstyle(1, 7);
    bar(0, 0, 639, 479);
    platform::take_changed_rows();
    const std::vector<uint8_t> before(platform::frame_pixels(),
                                      platform::frame_pixels() + platform::kFramePixels);
    settextstyle(c.font, c.direction, c.size);
    settextjustify(c.horiz, c.vert);
    setcolor(1);
    outtextxy(c.x, c.y, c.text);
    const platform::RowBand band = platform::take_changed_rows();
    int changed = 0;
    for (int y = 0; y < platform::kFrameHeight; ++y) {
      if (std::memcmp(&before[y * 640], platform::frame_pixels() + y * 640, 640) == 0) continue;
      ++changed;
      EXPECT_TRUE(y >= band.y1 && y <= band.y2)
          << c.name << ": row " << y << " changed outside " << band.y1 << ".." << band.y2;
    }
    EXPECT_GT(changed, 0) << c.name;  // the case draws something
  }
  settextstyle(0, 0, 1);
  settextjustify(0, 2);
}
