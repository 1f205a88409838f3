// Lines, rectangles, bars, polygons, ellipses and pixels, pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "tests/platform/graphics/graphics_fixture.h"

namespace {

using PixelSet = std::set<std::pair<int, int>>;

PixelSet lit(int c, int x0, int y0, int x1, int y1) {
  const auto v = pixels_of(c, x0, y0, x1, y1);
  return PixelSet(v.begin(), v.end());
}

void clear() {
  std::memset(platform::frame_pixels(), 0, platform::kFramePixels);
}

}  // namespace

// The line from (0,0) to (7,3) takes, at each x, the row nearest to y = 3x/7 (no halves
// occur): rows 0,0,1,1,2,2,3,3. Its mirror images and transposes give the other octants.
TEST(line, nearest_pixels_in_every_octant_both_ways) {
  enter_graphics();
  const int base[8][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}};
  struct Octant {
    int sx, sy;
    bool swap;
  };
  const Octant octants[] = {{1, 1, false},  {1, -1, false}, {-1, 1, false}, {-1, -1, false},
                            {1, 1, true},   {1, -1, true},  {-1, 1, true},  {-1, -1, true}};
  const int ox = 100, oy = 100;
  for (const Octant& o : octants) {
    auto at = [&](int bx, int by) {
      int x = o.sx * bx, y = o.sy * by;
      if (o.swap) std::swap(x, y);
      return std::make_pair(ox + x, oy + y);
    };
    PixelSet expected;
    for (const auto& b : base) expected.insert(at(b[0], b[1]));
    const auto [x1, y1] = at(0, 0);
    const auto [x2, y2] = at(7, 3);
    for (int reverse = 0; reverse < 2; ++reverse) {
      clear();
      setcolor(10);
      if (reverse) line(x2, y2, x1, y1);
      else line(x1, y1, x2, y2);
      EXPECT_EQ(lit(10, 80, 80, 120, 120), expected)  // light green
          << "octant " << o.sx << "," << o.sy << "," << o.swap << " reverse " << reverse;
    }
  }
}

TEST(line, reverse_agrees_where_halves_occur) {
  enter_graphics();
  struct Case {
    int x1, y1, x2, y2;
  };
  for (const Case c : {Case{0, 0, 10, 3}, Case{0, 0, 2, 1}, Case{5, 0, 0, 10}, Case{0, 40, 30, 25}}) {
    clear();
    line(c.x1, c.y1, c.x2, c.y2);
    const PixelSet forward = lit(15, 0, 0, 60, 60);
    clear();
    line(c.x2, c.y2, c.x1, c.y1);
    EXPECT_EQ(lit(15, 0, 0, 60, 60), forward) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    EXPECT_EQ(px(c.x1, c.y1), 15);  // both endpoints are drawn
    EXPECT_EQ(px(c.x2, c.y2), 15);
  }
}

// A clip through a line leaves exactly the pixels of the whole line that lie inside it.
TEST(line, cut_by_the_clip_keeps_the_pixels_inside) {
  enter_graphics();
  setcolor(12);  // light red
  struct Case {
    int x1, y1, x2, y2;
  };
  for (const Case c : {Case{100, 100, 300, 137}, Case{300, 100, 100, 163}, Case{150, 50, 171, 250},
                       Case{171, 250, 150, 50}, Case{100, 100, 300, 300}, Case{120, 230, 290, 90}}) {
    setviewport(0, 0, 639, 479, 1);
    clear();
    line(c.x1, c.y1, c.x2, c.y2);
    const PixelSet whole = lit(12, 0, 0, 639, 479);
    clear();
    setviewport(140, 120, 260, 200, 1);
    line(c.x1 - 140, c.y1 - 120, c.x2 - 140, c.y2 - 120);
    PixelSet inside;
    for (const auto& [x, y] : whole)
      if (x >= 140 && x <= 260 && y >= 120 && y <= 200) inside.emplace(x, y);
    EXPECT_EQ(lit(12, 0, 0, 639, 479), inside) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_FALSE(inside.empty());
  }
}

TEST(line, endpoints_are_inclusive) {
  enter_graphics();
  setcolor(4);
  line(5, 5, 9, 5);
  EXPECT_EQ(lit(4, 0, 0, 20, 20), (PixelSet{{5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}));  // red
  clear();
  line(3, 9, 3, 6);
  EXPECT_EQ(lit(4, 0, 0, 20, 20), (PixelSet{{3, 6}, {3, 7}, {3, 8}, {3, 9}}));
  clear();
  line(7, 7, 7, 7);
  EXPECT_EQ(lit(4, 0, 0, 20, 20), (PixelSet{{7, 7}}));
}

// Dotted 0xCCCC: pixels 0,1 on, 2,3 off, ... counted from the first endpoint of each line.
TEST(setlinestyle, dotted_pattern_restarts_at_the_first_endpoint) {
  enter_graphics();
  setlinestyle(1, 1, 1);
  setcolor(9);
  line(100, 50, 131, 50);
  line(131, 60, 100, 60);  // the same line drawn the other way
  line(50, 100, 50, 131);
  struct Case {
    int x, y, colour;
  };
  const Case cases[] = {
      {100, 50, 9}, {101, 50, 9}, {102, 50, 0}, {103, 50, 0}, {104, 50, 9}, {131, 50, 0},
      {131, 60, 9}, {130, 60, 9}, {129, 60, 0}, {128, 60, 0}, {100, 60, 0}, {101, 60, 0},
      {50, 100, 9}, {50, 101, 9}, {50, 102, 0}, {50, 103, 0}, {50, 104, 9}, {50, 131, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(px(c.x, c.y), c.colour) << c.x << "," << c.y;  // 9 light blue
  // Each line of a rectangle starts the pattern again: its corners are all drawn.
  rectangle(200, 200, 210, 207);
  for (const auto& [x, y] : {std::pair{200, 200}, {210, 200}, {210, 207}, {200, 207}}) {
    EXPECT_EQ(px(x, y), 9) << x << "," << y;
  }
  // A user pattern: bit 15 first.
  setlinestyle(4, 0x8001, 1);
  line(300, 10, 331, 10);
  EXPECT_EQ(lit(9, 290, 10, 340, 10), (PixelSet{{300, 10}, {315, 10}, {316, 10}, {331, 10}}));
}

// Pixel i from the first end point of a patterned line takes bit 15 - i % 16, also where the
// clip cuts the line short of that end point.
TEST(setlinestyle, a_pattern_cut_by_the_clip_keeps_its_place_along_the_line) {
  enter_graphics();
  setviewport(100, 100, 199, 199, 1);
  setcolor(9);  // light blue
  setlinestyle(4, 0xF00F, 1);
  struct Case {
    int x1, y1, x2, y2;  // viewport coordinates; each line starts or ends 5 pixels outside
  };
  const Case cases[] = {{-5, 10, 60, 10}, {60, 20, -5, 20}, {10, -5, 10, 60}, {20, 60, 20, -5},
                        {94, 30, 140, 30}, {140, 40, 94, 40}};
  for (const Case& c : cases) {
    clear();
    line(c.x1, c.y1, c.x2, c.y2);
    const int n = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
    for (int i = 0; i <= n; ++i) {
      const int x = c.x1 + (c.x2 > c.x1 ? i : c.x2 < c.x1 ? -i : 0);
      const int y = c.y1 + (c.y2 > c.y1 ? i : c.y2 < c.y1 ? -i : 0);
      const bool shown = x >= 0 && x <= 99 && y >= 0 && y <= 99;
      const bool on = (0xF00F >> (15 - i % 16)) & 1;
      EXPECT_EQ(px(100 + x, 100 + y), shown && on ? 9 : 0) << c.x1 << "," << c.y1 << " i " << i;
    }
  }
}

TEST(setlinestyle, thickness_3_adds_a_neighbour_each_side_across_the_main_direction) {
  enter_graphics();
  setcolor(12);
  setlinestyle(0, 1, 3);
  line(10, 20, 30, 20);  // horizontal: rows 19..21, no longer
  EXPECT_EQ(lit(12, 0, 10, 40, 30).size(), 21u * 3u);
  for (int y : {19, 20, 21}) {
    EXPECT_EQ(px(10, y), 12);
    EXPECT_EQ(px(30, y), 12);
  }
  EXPECT_EQ(px(9, 20), 0);
  EXPECT_EQ(px(31, 20), 0);
  EXPECT_EQ(px(20, 18), 0);
  EXPECT_EQ(px(20, 22), 0);
  clear();
  line(50, 10, 50, 30);  // vertical: columns 49..51
  EXPECT_EQ(lit(12, 40, 0, 60, 40).size(), 21u * 3u);
  EXPECT_EQ(px(49, 10), 12);
  EXPECT_EQ(px(51, 30), 12);
  EXPECT_EQ(px(52, 20), 0);
  EXPECT_EQ(px(50, 9), 0);
  clear();
  line(100, 100, 107, 103);  // shallow: (102,101) gains (102,100) and (102,102), not (101,101)
  EXPECT_EQ(px(102, 100), 12);
  EXPECT_EQ(px(102, 101), 12);
  EXPECT_EQ(px(102, 102), 12);
  EXPECT_EQ(px(101, 101), 12);  // (101,100) is on the line and (101,101) its neighbour below
  EXPECT_EQ(px(101, 102), 0);
  clear();
  line(200, 100, 203, 107);  // steep: (201,102) gains (200,102) and (202,102)
  EXPECT_EQ(px(200, 102), 12);
  EXPECT_EQ(px(202, 102), 12);
  EXPECT_EQ(px(201, 101), 12);  // neighbour of (200,101)
  EXPECT_EQ(px(203, 102), 0);
  // Thickness 1 and 2 draw one pixel.
  for (int t : {1, 2}) {
    clear();
    setlinestyle(0, 1, t);
    line(10, 20, 30, 20);
    EXPECT_EQ(px(20, 19), 0) << t;
    EXPECT_EQ(px(20, 21), 0) << t;
    EXPECT_EQ(px(20, 20), 12) << t;
  }
}

TEST(rectangle, corners_in_any_order) {
  enter_graphics();
  struct Case {
    int x1, y1, x2, y2;
  };
  for (const Case c : {Case{10, 10, 20, 15}, Case{20, 15, 10, 10}, Case{20, 10, 10, 15}, Case{10, 15, 20, 10}}) {
    clear();
    setcolor(3);
    rectangle(c.x1, c.y1, c.x2, c.y2);
    PixelSet expected;
    for (int x = 10; x <= 20; ++x) expected.insert({x, 10}), expected.insert({x, 15});
    for (int y = 10; y <= 15; ++y) expected.insert({10, y}), expected.insert({20, y});
    EXPECT_EQ(lit(3, 0, 0, 30, 30), expected) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;  // cyan
  }
}

TEST(bar, edges_inclusive_corners_in_any_order_no_outline) {
  enter_graphics();
  struct Case {
    int x1, y1, x2, y2;
  };
  for (const Case c : {Case{10, 10, 20, 15}, Case{20, 15, 10, 10}, Case{20, 10, 10, 15}}) {
    clear();
    setcolor(15);
    setfillstyle(1, 4);
    bar(c.x1, c.y1, c.x2, c.y2);
    PixelSet expected;
    for (int y = 10; y <= 15; ++y)
      for (int x = 10; x <= 20; ++x) expected.insert({x, y});
    EXPECT_EQ(lit(4, 0, 0, 30, 30), expected);  // red, edges included
    EXPECT_TRUE(lit(15, 0, 0, 30, 30).empty());  // no white outline
  }
}

// Interleave: rows with absolute y even are 0xCC, odd 0x33, bit 7 the leftmost of each eight
// pixels from absolute x 0; 1-bits in the fill colour, 0-bits in colour 0.
TEST(setfillstyle, interleave_bits_are_aligned_on_the_screen) {
  enter_graphics();
  setfillstyle(1, 5);
  bar(0, 0, 639, 479);
  setviewport(3, 1, 639, 479, 1);
  setfillstyle(9, 14);
  bar(0, 0, 12, 3);  // absolute (3,1)-(15,4)
  struct Case {
    int x, y, colour;
  };
  const Case cases[] = {
      {3, 1, 14}, {4, 1, 0},  {5, 1, 0},  {6, 1, 14}, {7, 1, 14}, {8, 1, 0},  {10, 1, 14},  // 0x33
      {3, 2, 0},  {4, 2, 14}, {5, 2, 14}, {6, 2, 0},  {7, 2, 0},  {8, 2, 14}, {10, 2, 0},   // 0xCC
      {15, 4, 0}, {15, 3, 14},
      {2, 1, 5},  {16, 1, 5}, {3, 0, 5},  {3, 5, 5},  // outside the bar: magenta stays
  };
  for (const Case& c : cases) EXPECT_EQ(px(c.x, c.y), c.colour) << c.x << "," << c.y;  // 14 yellow
}

TEST(fillpoly, edges_inclusive_then_outline) {
  enter_graphics();
  // The chart panel's clearing polygon: a rectangle whose last point lies below the first.
  const int panel[] = {43, 106, 600, 106, 600, 210, 43, 210, 43, 107};
  setfillstyle(1, 7);
  setcolor(7);
  fillpoly(5, panel);
  struct Case {
    int x, y, colour;
  };
  for (const Case c : {Case{43, 106, 7}, Case{600, 106, 7}, Case{600, 210, 7}, Case{43, 210, 7}, Case{300, 150, 7},
                       Case{42, 106, 0}, Case{601, 210, 0}, Case{43, 105, 0}, Case{43, 211, 0}}) {
    EXPECT_EQ(px(c.x, c.y), c.colour) << c.x << "," << c.y;  // 7 light grey
  }
  // The title strip: cyan inside, outlined in dark grey.
  clear();
  setviewport(42, 82, 599, 208, 0);
  const int strip[] = {5, 2, 555, 2, 555, 13, 5, 13, 5, 2};
  setfillstyle(1, 3);
  setcolor(8);
  fillpoly(5, strip);
  EXPECT_EQ(px(47, 84), 8);    // corner (5,2)
  EXPECT_EQ(px(597, 95), 8);   // corner (555,13)
  EXPECT_EQ(px(300, 84), 8);   // top edge
  EXPECT_EQ(px(300, 85), 3);   // inside, cyan
  EXPECT_EQ(px(48, 94), 3);
  EXPECT_EQ(px(300, 96), 0);   // below the strip
}

// With a dotted outline the gaps show the fill: pixels on a slanted edge belong to the interior.
TEST(fillpoly, slanted_edges_belong_to_the_fill) {
  enter_graphics();
  const int triangle[] = {100, 100, 120, 100, 100, 120};
  setfillstyle(1, 4);
  setcolor(15);
  setlinestyle(1, 1, 1);
  fillpoly(3, triangle);
  // The edge (120,100)-(100,120): pixel i is (120 - i, 100 + i); i = 0,1 drawn, 2,3 gaps.
  EXPECT_EQ(px(120, 100), 15);
  EXPECT_EQ(px(119, 101), 15);
  EXPECT_EQ(px(118, 102), 4);  // gap: red fill
  EXPECT_EQ(px(117, 103), 4);
  EXPECT_EQ(px(116, 104), 15);
  EXPECT_EQ(px(119, 102), 0);  // just outside the edge
  EXPECT_EQ(px(121, 100), 0);
  EXPECT_EQ(px(105, 105), 4);  // inside
}

// Upright edges only: each row is filled from edge to edge, edges included, whether the shape
// widens or narrows from one band of rows to the next.
TEST(fillpoly, upright_shapes_fill_each_band_of_rows) {
  enter_graphics();
  setfillstyle(1, 5);  // magenta inside
  setcolor(5);
  // An L: x 100..200 on rows 100..150, x 100..150 on rows 150..200; then a T upside down.
  const int l_shape[] = {100, 100, 200, 100, 200, 150, 150, 150, 150, 200, 100, 200};
  const int t_shape[] = {330, 300, 350, 300, 350, 340, 380, 340, 380, 360, 300, 360, 300, 340, 330, 340};
  fillpoly(6, l_shape);
  fillpoly(8, t_shape);
  for (int y = 90; y <= 370; ++y) {
    for (int x = 90; x <= 390; ++x) {
      const bool in_l = (y >= 100 && y <= 150 && x >= 100 && x <= 200) ||
                        (y >= 150 && y <= 200 && x >= 100 && x <= 150);
      const bool in_t = (y >= 300 && y <= 340 && x >= 330 && x <= 350) ||
                        (y >= 340 && y <= 360 && x >= 300 && x <= 380);
      ASSERT_EQ(px(x, y), in_l || in_t ? 5 : 0) << x << "," << y;
    }
  }
}

TEST(fillpoly, concave_shape_leaves_its_notch_empty) {
  enter_graphics();
  // A U shape: the notch between the arms stays black.
  const int u[] = {10, 10, 16, 10, 16, 30, 24, 30, 24, 10, 30, 10, 30, 40, 10, 40};
  setfillstyle(1, 2);
  setcolor(2);
  fillpoly(8, u);
  EXPECT_EQ(px(12, 20), 2);  // left arm, green
  EXPECT_EQ(px(28, 20), 2);  // right arm
  EXPECT_EQ(px(20, 20), 0);  // notch
  EXPECT_EQ(px(20, 35), 2);  // base
  EXPECT_EQ(px(20, 29), 0);
}

// A radio circle of the setup dialog, at (130,170): radius 4 with the right-hand arc from -80
// to 80 degrees; counted counter-clockwise from 3 o'clock with y pointing down.
TEST(ellipse, arc_between_its_angles) {
  enter_graphics();
  setcolor(8);
  ellipse(130, 170, -80, 80, 4, 4);
  EXPECT_EQ(px(134, 170), 8);  // 0 degrees, dark grey
  EXPECT_EQ(px(134, 169), 8);
  EXPECT_EQ(px(134, 171), 8);
  EXPECT_EQ(px(126, 170), 0);  // 180 degrees: not in the arc
  EXPECT_EQ(px(130, 166), 0);  // 90 degrees (top): not in the arc
  EXPECT_EQ(px(130, 174), 0);  // 270 degrees (bottom)
  EXPECT_EQ(px(131, 166), 8);  // about 76 degrees
  EXPECT_EQ(px(131, 174), 8);  // about -76 degrees
  EXPECT_EQ(px(129, 166), 0);  // about 104 degrees
  EXPECT_TRUE(lit(8, 110, 150, 129, 190).empty());  // nothing left of the centre column
  // 0..90 is the upper right quarter only.
  clear();
  setcolor(15);
  ellipse(300, 300, 0, 90, 10, 10);
  EXPECT_EQ(px(310, 300), 15);
  EXPECT_EQ(px(300, 290), 15);
  EXPECT_TRUE(lit(15, 280, 301, 320, 320).empty());  // nothing below the centre row
  EXPECT_TRUE(lit(15, 280, 280, 299, 320).empty());  // nothing left of the centre column
}

// An arc drawn again, elsewhere, after others, or cut by the clip keeps its pixels.
TEST(ellipse, an_arc_drawn_again_moved_or_cut_keeps_its_pixels) {
  enter_graphics();
  setcolor(8);  // dark grey
  struct Arc {
    int from, to, rx, ry;
  };
  const Arc arcs[] = {{-80, 80, 4, 4}, {0, 90, 10, 10}, {30, 300, 7, 3}, {200, 100, 5, 9},
                      {90, 91, 6, 6}, {-80, 80, 4, 4}, {0, 180, 4, 4}, {-80, 80, 4, 4}};
  for (const Arc& a : arcs) {
    setviewport(0, 0, 639, 479, 1);
    clear();
    ellipse(100, 100, a.from, a.to, a.rx, a.ry);
    const PixelSet first = lit(8, 0, 0, 639, 479);
    ASSERT_FALSE(first.empty()) << a.from << ".." << a.to;
    // The pixels of the whole outline whose angle on the ellipse (counter-clockwise, y up)
    // lies from `from` to `to`.
    clear();
    ellipse(100, 100, 0, 360, a.rx, a.ry);
    PixelSet on_arc;
    const double sweep = std::fmod(std::fmod(a.to - a.from, 360.0) + 360.0, 360.0);
    for (const auto& [x, y] : lit(8, 0, 0, 639, 479)) {
      const double angle = std::atan2(-(y - 100.0) * a.rx, (x - 100.0) * a.ry) * 180.0 / std::numbers::pi;
      const double from_start = std::fmod(std::fmod(angle - a.from, 360.0) + 360.0, 360.0);
      if (from_start <= sweep + 1e-6) on_arc.emplace(x, y);
    }
    EXPECT_EQ(first, on_arc) << a.from << ".." << a.to;
    clear();
    ellipse(300, 250, a.from, a.to, a.rx, a.ry);
    PixelSet moved;
    for (const auto& [x, y] : first) moved.emplace(x + 200, y + 150);
    EXPECT_EQ(lit(8, 0, 0, 639, 479), moved) << a.from << ".." << a.to;
    clear();
    setviewport(0, 0, 300, 250, 1);  // through the centre
    ellipse(300, 250, a.from, a.to, a.rx, a.ry);
    PixelSet inside;
    for (const auto& [x, y] : moved)
      if (x <= 300 && y <= 250) inside.emplace(x, y);
    EXPECT_EQ(lit(8, 0, 0, 639, 479), inside) << a.from << ".." << a.to;
  }
}

TEST(ellipse, full_circles_of_radius_4_and_1) {
  enter_graphics();
  setcolor(15);
  ellipse(100, 100, 0, 360, 1, 1);  // the ring at a radio circle's centre
  PixelSet ring;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (dx || dy) ring.insert({100 + dx, 100 + dy});
  EXPECT_EQ(lit(15, 90, 90, 110, 110), ring);
  clear();
  ellipse(200, 200, 0, 360, 4, 4);
  const PixelSet circle = lit(15, 190, 190, 210, 210);
  for (const auto& [x, y] : {std::pair{204, 200}, {196, 200}, {200, 196}, {200, 204}}) {
    EXPECT_TRUE(circle.count({x, y})) << x << "," << y;  // the four extremes
  }
  EXPECT_FALSE(circle.count({200, 200}));
  for (const auto& [x, y] : circle) {  // the outline stays within the radius, symmetric
    EXPECT_LE(std::abs(x - 200), 4);
    EXPECT_LE(std::abs(y - 200), 4);
    EXPECT_TRUE(circle.count({400 - x, y}) && circle.count({x, 400 - y}) && circle.count({200 + (y - 200), 200 + (x - 200)}));
  }
}

// A legend dot: a white rim of radius 3 around a disc in the fill colour.
TEST(fillellipse, fill_style_inside_drawing_colour_outline) {
  enter_graphics();
  setfillstyle(1, 4);
  setcolor(15);
  fillellipse(65, 101, 3, 3);
  EXPECT_EQ(px(65, 101), 4);  // centre red
  EXPECT_EQ(px(66, 102), 4);
  EXPECT_EQ(px(68, 101), 15);  // rim at the radius, white
  EXPECT_EQ(px(62, 101), 15);
  EXPECT_EQ(px(65, 98), 15);
  EXPECT_EQ(px(65, 104), 15);
  EXPECT_EQ(px(69, 101), 0);  // outside
  EXPECT_EQ(px(65, 105), 0);
  EXPECT_EQ(px(68, 104), 0);  // the corner of the square around it
  // Interleave fill: the disc's pixels follow the screen-aligned pattern.
  clear();
  setfillstyle(9, 2);
  setcolor(2);
  fillellipse(320, 240, 4, 4);
  EXPECT_EQ(px(320, 240), 2);  // y even: 0xCC, x 320 = bit 7, green
  EXPECT_EQ(px(322, 240), 0);  // bit 5 clear
  EXPECT_EQ(px(322, 241), 2);  // y odd: 0x33
}

TEST(putpixel, and_getpixel_are_relative_to_the_viewport) {
  enter_graphics();
  setviewport(50, 60, 100, 100, 1);
  putpixel(3, 4, 6);
  EXPECT_EQ(px(53, 64), 6);  // brown
  EXPECT_EQ(getpixel(3, 4), 6);
  putpixel(60, 4, 6);  // outside the viewport
  EXPECT_EQ(px(110, 64), 0);
  EXPECT_EQ(getpixel(-100, -100), 0);  // off the screen
}

TEST(lineto, moves_the_current_position) {
  enter_graphics();
  setcolor(13);
  moveto(10, 10);
  lineto(20, 10);
  lineto(20, 15);
  EXPECT_EQ(getx(), 20);
  EXPECT_EQ(gety(), 15);
  EXPECT_EQ(px(10, 10), 13);  // light magenta
  EXPECT_EQ(px(20, 12), 13);
  line(30, 30, 40, 40);  // line leaves the position where it was
  EXPECT_EQ(getx(), 20);
  EXPECT_EQ(gety(), 15);
}

// Huge, negative and absurd arguments: nothing is written outside the clip or the frame, and
// nothing hangs. Clipped to a small viewport, everything outside it stays black.
TEST(graphics, extreme_arguments_write_nothing_outside) {
  enter_graphics();
  for (int clip = 1; clip >= 0; --clip) {
    clear();
    setviewport(200, 200, 260, 240, clip);
    setcolor(15);
    setfillstyle(1, 14);
    setlinestyle(0, 1, 3);
    line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    line(INT_MAX, INT_MIN, INT_MIN, INT_MAX);
    line(INT_MIN, 20, INT_MAX, 20);
    line(30, INT_MIN, 30, INT_MAX);
    rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    const int poly[] = {INT_MIN, INT_MIN, INT_MAX, 0, 0, INT_MAX, INT_MIN, INT_MAX};
    fillpoly(4, poly);
    fillellipse(30, 20, INT_MAX, INT_MAX);
    fillellipse(INT_MIN, INT_MIN, INT_MAX, INT_MIN);
    ellipse(30, 20, INT_MIN, INT_MAX, INT_MAX, 3);
    ellipse(INT_MAX, INT_MAX, 0, 360, INT_MAX, INT_MAX);
    putpixel(INT_MIN, INT_MAX, 15);
    settextstyle(0, 0, 10);
    outtextxy(INT_MAX, INT_MIN, "\xDB\xDB");
    settextstyle(1, 1, 10);
    outtextxy(INT_MIN, INT_MAX, "Hershey");
    EXPECT_EQ(imagesize(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0u);
    unsigned char block[4 + 2 * 2] = {1, 0, 1, 0, 9, 9, 9, 9};
    getimage(INT_MIN, INT_MIN, INT_MAX, INT_MAX, block);  // too big: nothing written
    EXPECT_EQ(block[4], 9);
    putimage(INT_MAX, INT_MAX, block, COPY_PUT);
    putimage(INT_MIN, INT_MIN, block, COPY_PUT);
    EXPECT_EQ(platform::palette_zero(), 0);  // the display state after the frame is intact
    if (clip) {
      setviewport(0, 0, 639, 479, 1);
      EXPECT_TRUE(pixels_of(0, 200, 200, 260, 240).empty()) << "the viewport is painted";
      // The viewport holds no black pixel, so the black ones are exactly all those outside it.
      EXPECT_EQ(pixels_of(0, 0, 0, 639, 479).size(), size_t(640 * 480 - 61 * 41))
          << "pixels outside the viewport changed";
    } else {
      EXPECT_EQ(px(0, 0), 14);  // the huge bar covers the whole frame in yellow
      EXPECT_EQ(px(639, 479), 14);
    }
  }
}
