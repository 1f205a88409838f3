// Start, registration, results, viewport and clipping, colours and image blocks.
#include "platform/graphics/graphics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/display/frame.h"
#include "platform/graphics/private/raster.h"
#include "tests/support/fake_host.h"
#include "tests/platform/graphics/graphics_fixture.h"

TEST(registerbgifont, returns_the_font_numbers) {
  EXPECT_GE(registerbgidriver(&EGAVGA_driver), 0);
  EXPECT_EQ(registerbgifont(&triplex_font), 1);
  EXPECT_EQ(registerbgifont(&small_font), 2);
  EXPECT_EQ(registerbgifont(&sansserif_font), 3);
  EXPECT_EQ(graphresult(), grOk);
}

// One switch of the fake host turns away the driver and the fonts alike. Each call reports it by a
// negative number, and graphresult holds an error afterwards.
TEST(registerbgidriver, fails_when_the_host_refuses) {
  fake_host::settings().refuse_register = true;
  EXPECT_LT(registerbgidriver(&EGAVGA_driver), 0);
  EXPECT_LT(registerbgifont(&triplex_font), 0);
  EXPECT_LT(registerbgifont(&small_font), 0);
  EXPECT_LT(registerbgifont(&sansserif_font), 0);
  EXPECT_NE(graphresult(), grOk);
}

TEST(registerbgidriver, fails_for_no_driver_data) {
  EXPECT_LT(registerbgidriver(nullptr), 0);
  EXPECT_LT(registerbgifont(nullptr), 0);
}

// The missing driver must be noticed before the host is asked for a display, so the count of opens
// stays 0.
TEST(initgraph, fails_without_a_registered_driver) {
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  EXPECT_NE(graphresult(), grOk);
  EXPECT_EQ(fake_host::settings().display_opens, 0);
}

TEST(initgraph, reports_the_host_reason_when_the_display_cannot_open) {
  ASSERT_GE(registerbgidriver(&EGAVGA_driver), 0);
  fake_host::settings().fail_display = true;
  fake_host::settings().fail_reason = "no X server";
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  // Kept in a variable, because this read resets the result and the message is looked up from the
  // code afterwards.
  const int code = graphresult();
  EXPECT_LT(code, 0);
  EXPECT_NE(std::string(grapherrormsg(code)).find("no X server"), std::string::npos);
  EXPECT_EQ(graphresult(), grOk);  // reading the result resets it
}

TEST(initgraph, rejects_other_drivers_and_modes) {
  ASSERT_GE(registerbgidriver(&EGAVGA_driver), 0);
  struct Case {
    int driver, mode;
  };
  // Each case has one thing wrong: another driver with the right mode, then the right driver with
  // mode 0 and with mode 3.
  for (const Case c : {Case{1, VGAHI}, Case{VGA, 0}, Case{VGA, 3}}) {
    // initgraph takes pointers, so it is given copies and not the constant case.
    int driver = c.driver, mode = c.mode;
    initgraph(&driver, &mode, "");
    EXPECT_LT(graphresult(), 0) << c.driver << " " << c.mode;
  }
  EXPECT_EQ(fake_host::settings().display_opens, 0);
}

TEST(initgraph, clears_the_frame_and_sets_the_defaults) {
  // Fills the frame with 9 and turns entry 0 red, so the zeros and the black checked below can
  // only come from initgraph.
  std::memset(platform::frame_pixels(), 9, platform::kFramePixels);
  platform::set_palette_zero(4);
  ASSERT_GE(registerbgidriver(&EGAVGA_driver), 0);
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), grOk);
  EXPECT_EQ(px(0, 0), 0);
  EXPECT_EQ(px(639, 479), 0);
  EXPECT_EQ(platform::palette_colour(0), 0x000000u);
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 479);
  EXPECT_EQ(getcolor(), 15);
  viewporttype vp;
  getviewsettings(&vp);
  EXPECT_EQ(vp.left, 0);
  EXPECT_EQ(vp.top, 0);
  EXPECT_EQ(vp.right, 639);
  EXPECT_EQ(vp.bottom, 479);
  EXPECT_EQ(vp.clip, 1);
  // Solid thin white lines, solid white fill.
  line(10, 10, 20, 10);
  EXPECT_EQ(px(10, 10), 15);
  EXPECT_EQ(px(12, 10), 15);  // solid: no gap at the third pixel
  EXPECT_EQ(px(15, 9), 0);    // thin
  EXPECT_EQ(px(15, 11), 0);
  bar(30, 30, 31, 31);
  EXPECT_EQ(px(30, 30), 15);
  EXPECT_EQ(px(31, 30), 15);  // solid, not interleave
  // Font 0 size 1, left/top: a full block fills the 8 x 8 cell right of and below the point.
  outtextxy(100, 100, "\xDB");
  EXPECT_EQ(px(100, 100), 15);
  EXPECT_EQ(px(107, 107), 15);
  // The cell covers 100 to 107 both ways, so 107 is the last lit pixel and 108 the first dark one.
  EXPECT_EQ(px(108, 100), 0);
  EXPECT_EQ(px(100, 108), 0);
  EXPECT_EQ(px(99, 100), 0);
}

TEST(closegraph, leaves_the_frame_and_a_later_restorecrtmode_does_nothing) {
  ASSERT_GE(registerbgidriver(&EGAVGA_driver), 0);
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  putpixel(5, 5, 12);
  closegraph();
  EXPECT_EQ(fake_host::settings().display_closes, 1);
  EXPECT_EQ(px(5, 5), 12);  // light red stays in the frame
  restorecrtmode();
  // The display was closed once already; a second close would make this 2.
  EXPECT_EQ(fake_host::settings().display_closes, 1);
  putpixel(6, 6, 12);  // out of graphics mode nothing is drawn
  EXPECT_EQ(px(6, 6), 0);
}

TEST(setviewport, rejects_invalid_rectangles_and_keeps_the_old_one) {
  enter_graphics();
  setviewport(100, 50, 300, 200, 1);
  ASSERT_EQ(graphresult(), grOk);
  struct Case {
    int l, t, r, b;
  };
  // Each rectangle breaks a single rule and is otherwise valid, so a missing check shows up as one
  // failing case.
  const Case bad[] = {
      {301, 50, 300, 200},  // left > right
      {100, 201, 300, 200}, // top > bottom
      {-1, 50, 300, 200},   // left off the screen
      {100, -1, 300, 200},  // top off the screen
      {100, 50, 640, 200},  // right off the screen
      {100, 50, 300, 480},  // bottom off the screen
  };
  for (const Case& c : bad) {
    // Clipping is passed as 0 while the viewport in force has 1, so a call that stored the flag
    // before it refused the corners would be caught.
    setviewport(c.l, c.t, c.r, c.b, 0);
    EXPECT_EQ(graphresult(), grError) << c.l << "," << c.t << "," << c.r << "," << c.b;
    viewporttype vp;
    getviewsettings(&vp);
    EXPECT_EQ(vp.left, 100);
    EXPECT_EQ(vp.top, 50);
    EXPECT_EQ(vp.right, 300);
    EXPECT_EQ(vp.bottom, 200);
    EXPECT_EQ(vp.clip, 1);
  }
  // Drawing is checked as well as the reported settings: (0, 0) must still land on the old corner.
  putpixel(0, 0, 4);  // still relative to (100, 50)
  EXPECT_EQ(px(100, 50), 4);
  EXPECT_EQ(px(0, 0), 0);
  setviewport(0, 0, 639, 479, 1);  // the whole screen is valid, and a single pixel too
  EXPECT_EQ(graphresult(), grOk);
  setviewport(639, 479, 639, 479, 1);
  EXPECT_EQ(graphresult(), grOk);
}

// A one-row bar across each edge of the viewport (110,120)-(210,170): with clipping on the
// pixel just outside stays black, with clipping off it is drawn; the pixel just inside always is.
TEST(setviewport, clipping_on_and_off_at_each_edge) {
  enter_graphics();
  struct Case {
    const char* edge;
    int bx1, by1, bx2, by2;  // bar, relative
    int in_x, in_y, out_x, out_y;  // absolute
  };
  // Bars are relative to (110, 120). In the left case x runs from -5 to 5, which is 105 to 115 on
  // the screen, so 110 is the first column inside and 109 the last one outside.
  const Case cases[] = {
      {"left", -5, 10, 5, 10, 110, 130, 109, 130},
      {"right", 95, 10, 105, 10, 210, 130, 211, 130},
      {"top", 10, -5, 10, 5, 120, 120, 120, 119},
      {"bottom", 10, 45, 10, 55, 120, 170, 120, 171},
  };
  for (int clip = 1; clip >= 0; --clip) {
    for (const Case& c : cases) {
      // Erasing needs the whole-screen viewport, since bar counts from the viewport corner and is
      // cut by it. Through the small viewport, pixels drawn outside it by an earlier case could
      // stay.
      setviewport(0, 0, 639, 479, 1);
      setfillstyle(1, 0);
      bar(0, 0, 639, 479);
      setviewport(110, 120, 210, 170, clip);
      setfillstyle(1, 2);
      bar(c.bx1, c.by1, c.bx2, c.by2);
      EXPECT_EQ(px(c.in_x, c.in_y), 2) << c.edge << " clip " << clip;  // green
      EXPECT_EQ(px(c.out_x, c.out_y), clip ? 0 : 2) << c.edge << " clip " << clip;
      // A line across the same edge is cut the same way.
      setcolor(5);
      // The line runs over the bar just drawn, so with clipping off the outer pixel has to turn
      // from 2 to 5, and with clipping on it has to stay 0.
      line(c.bx1, c.by1, c.bx2, c.by2);
      EXPECT_EQ(px(c.in_x, c.in_y), 5) << c.edge << " clip " << clip;  // magenta
      EXPECT_EQ(px(c.out_x, c.out_y), clip ? 0 : 5) << c.edge << " clip " << clip;
    }
  }
}

TEST(setbkcolor, turns_every_colour_0_pixel) {
  enter_graphics();
  putpixel(1, 1, 1);
  setbkcolor(14);
  EXPECT_EQ(getbkcolor(), 14);
  EXPECT_EQ(platform::palette_colour(0), platform::default_palette_colour(14));  // yellow
  EXPECT_EQ(platform::palette_colour(0), 0xFFFF55u);
  EXPECT_EQ(platform::palette_colour(1), 0x0000AAu);  // blue stays blue
  EXPECT_EQ(px(0, 0), 0);                             // the pixel keeps index 0
  // A background colour outside 0..15 is refused and not reduced to its low bits; reduced, 16
  // would give 0 and turn the background black.
  setbkcolor(16);                                     // ignored
  EXPECT_EQ(platform::palette_colour(0), 0xFFFF55u);
  setbkcolor(-1);  // ignored
  EXPECT_EQ(platform::palette_colour(0), 0xFFFF55u);
  setbkcolor(7);
  EXPECT_EQ(platform::palette_colour(0), 0xAAAAAAu);  // light grey
  setbkcolor(0);
  EXPECT_EQ(platform::palette_colour(0), 0x000000u);
}

TEST(setcolor, colours_use_their_low_4_bits) {
  enter_graphics();
  struct Case {
    int code, index;
  };
  // 56 is 0x38, whose low 4 bits give 8, and 63 is 0x3F, which gives 15. The pen, the fill and
  // putpixel must all reduce the code in the same way.
  for (const Case c : {Case{56, 8}, Case{57, 9}, Case{60, 12}, Case{62, 14}, Case{63, 15}}) {
    setcolor(c.code);
    EXPECT_EQ(getcolor(), c.index);
    // A line from a point to itself still draws that one pixel.
    line(0, 0, 0, 0);
    EXPECT_EQ(px(0, 0), c.index) << c.code;
    setfillstyle(1, c.code);
    bar(1, 0, 1, 0);
    EXPECT_EQ(px(1, 0), c.index) << c.code;
    putpixel(2, 0, c.code);
    EXPECT_EQ(px(2, 0), c.index) << c.code;
  }
}

TEST(imagesize, agrees_with_what_getimage_writes) {
  enter_graphics();
  struct Case {
    int l, t, r, b;
    unsigned size;
  };
  // A block is 4 bytes of header and one byte a pixel, with both corners included: 10..12 by
  // 20..24 is 3 x 5 pixels, so 19 bytes. The whole screen needs 307204, more than 16 bits can
  // hold.
  const Case cases[] = {
      {0, 0, 0, 0, 4 + 1},
      {10, 20, 12, 24, 4 + 3 * 5},
      {12, 24, 10, 20, 4 + 3 * 5},  // corners swapped
      {280, 200, 620, 405, 4 + 341 * 206},
      {0, 0, 639, 479, 4 + 640 * 480},
  };
  for (const Case& c : cases) {
    const unsigned size = imagesize(c.l, c.t, c.r, c.b);
    EXPECT_EQ(size, c.size);
    // The 16 extra bytes are a guard: any that no longer holds 0xEE after getimage was written
    // past the size that imagesize promised.
    std::vector<unsigned char> block(size + 16, 0xEE);
    setfillstyle(1, 3);
    bar(c.l, c.t, c.r, c.b);
    getimage(c.l, c.t, c.r, c.b, block.data());
    EXPECT_EQ(block[size - 1], 3) << "last pixel written";  // cyan
    for (unsigned i = size; i < block.size(); ++i) ASSERT_EQ(block[i], 0xEE) << "byte " << i;
  }
}

TEST(getimage, pixels_outside_the_frame_read_as_0) {
  enter_graphics();
  setfillstyle(1, 5);  // magenta everywhere
  bar(0, 0, 639, 479);
  struct Case {
    int l, t, r, b;
  };
  // The first block hangs over the left and bottom edges, the second over the right edge, and the
  // third lies wholly above the frame.
  for (const Case c : {Case{-2, 477, 3, 481}, Case{636, 10, 641, 12}, Case{10, -3, 12, -1}}) {
    const int w = c.r - c.l + 1, h = c.b - c.t + 1;
    // Filled with 0xEE so that a pixel which getimage skips is told apart from one it writes as 0.
    std::vector<unsigned char> block(imagesize(c.l, c.t, c.r, c.b), 0xEE);
    getimage(c.l, c.t, c.r, c.b, block.data());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int fx = c.l + x, fy = c.t + y;
        const int want = fx >= 0 && fx < 640 && fy >= 0 && fy < 480 ? 5 : 0;
        // Pixels follow the 4 header bytes row by row, without padding between rows.
        EXPECT_EQ(block[4 + y * w + x], want) << fx << "," << fy;
      }
    }
  }
}

TEST(putimage, round_trip_with_getimage_at_odd_positions) {
  enter_graphics();
  // The colour changes by 3 from column to column and by 5 from row to row, modulo 16, so a copy
  // shifted by one pixel either way matches nowhere.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) putpixel(x, y, (x * 3 + y * 5) & 15);
  struct Case {
    int l, t, r, b, dx, dy;
  };
  // The blocks are 17 x 12, 1 x 1 and 2 x 37 pixels. Their targets lie clear of the 40 x 40
  // pattern and of each other, so the pixels around each copy must still be 0.
  for (const Case c : {Case{13, 7, 29, 18, 101, 53}, Case{0, 0, 0, 0, 333, 111}, Case{5, 3, 6, 39, 601, 1}}) {
    std::vector<unsigned char> block(imagesize(c.l, c.t, c.r, c.b));
    getimage(c.l, c.t, c.r, c.b, block.data());
    putimage(c.dx, c.dy, block.data(), COPY_PUT);
    const int w = c.r - c.l + 1, h = c.b - c.t + 1;
    // The expected colour is computed again from the source position, so the check does not depend
    // on the pattern still being in the frame.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(px(c.dx + x, c.dy + y), ((c.l + x) * 3 + (c.t + y) * 5) & 15) << x << "," << y;
    EXPECT_EQ(px(c.dx - 1, c.dy), 0);
    EXPECT_EQ(px(c.dx + w, c.dy), 0);
    EXPECT_EQ(px(c.dx, c.dy - 1), 0);
    EXPECT_EQ(px(c.dx, c.dy + h), 0);
  }
}

TEST(putimage, is_cut_at_the_viewport) {
  enter_graphics();
  setfillstyle(1, 14);
  bar(0, 0, 9, 9);
  std::vector<unsigned char> block(imagesize(0, 0, 9, 9));
  getimage(0, 0, 9, 9, block.data());
  setviewport(100, 100, 104, 104, 1);
  // On the screen the block would cover x 97..106 and y 102..111. The viewport ends at 104 both
  // ways, so only x 100..104 and y 102..104 may be drawn.
  putimage(-3, 2, block.data(), COPY_PUT);  // the block covers relative x -3..6, y 2..11
  EXPECT_EQ(px(100, 102), 14);  // yellow inside
  EXPECT_EQ(px(104, 104), 14);
  EXPECT_EQ(px(99, 102), 0);   // left of the viewport
  EXPECT_EQ(px(105, 102), 0);  // right of it
  EXPECT_EQ(px(100, 105), 0);  // below it
  EXPECT_EQ(px(100, 101), 0);  // above the block
}

// Registration checks the built-in tables: a font or driver record whose magic number or
// stroke table is wrong is refused.
TEST(registerbgifont, refuses_unusable_font_data) {
  // The records are changed in copies, so the built-in fonts stay usable for other tests. Each
  // copy has one fault.
  BgiFontData wrong_magic = triplex_font;
  // Flipping one bit makes the number differ from the right one whatever that is.
  wrong_magic.magic ^= 1;
  BgiFontData wrong_number = triplex_font;
  wrong_number.number = 4;
  platform::fonts::StrokeFont short_table = *triplex_font.strokes;
  short_table.glyph_count = 94;
  BgiFontData short_font = triplex_font;
  // The record only points to its table, so the changed table has to live until the loop below has
  // registered it.
  short_font.strokes = &short_table;
  platform::fonts::StrokeFont bad_points = *small_font.strokes;
  // Only the count shrinks and the glyphs stay as they are, so the fault shows only if
  // registration compares the glyphs with the count.
  bad_points.point_count = 10;  // glyphs point past the table
  BgiFontData bad_font = small_font;
  bad_font.strokes = &bad_points;
  for (const BgiFontData* f : {&wrong_magic, &wrong_number, &short_font, &bad_font}) {
    EXPECT_LT(registerbgifont(f), 0);
    // Reading the result also resets it, so every font in the list must set the error anew.
    EXPECT_EQ(graphresult(), grInvalidFont);
  }
  BgiDriverData wrong_driver = EGAVGA_driver;
  wrong_driver.magic = 0;
  EXPECT_LT(registerbgidriver(&wrong_driver), 0);
  // A refused record must not be kept as the driver: initgraph has to fail as if none had been
  // offered.
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");  // no driver was registered
  EXPECT_EQ(graphresult(), grInvalidDriver);
}
