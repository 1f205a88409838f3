#include "toolkit/draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "platform/hosts/script/script_host.h"
#include "tests/support/frame.h"

namespace {

// The screen and the graphics state a scene left behind.
test_support::Frame screen;
viewporttype viewport_after;
int colour_after;
int palette_zero_after;
uint64_t ms_taken;
void (*scene)();

int px(int x, int y) { return test_support::px(screen, x, y); }

// Starts graphics on a fresh virtual PC, runs the scene and keeps what it left.
platform::RunResult run_scene(void (*what)()) {
  scene = what;
  platform::Script script;
  script.wait(10000);
  return platform::run_script(script, [] {
    start_graphics();
    const uint64_t start = platform::script_clock_ms();
    scene();
    ms_taken = platform::script_clock_ms() - start;
    getviewsettings(&viewport_after);
    colour_after = getcolor();
    palette_zero_after = platform::palette_zero();
    screen = test_support::frame_copy();
    return 0;
  }, nullptr);
}

// Fills the whole screen with one colour, so that black output shows.
void fill_screen(int colour) {
  setviewport(0, 0, 639, 479, 1);
  setfillstyle(1, colour);
  bar(0, 0, 639, 479);
}

struct Pixel {
  int x, y, colour;
};

void expect_pixels(const std::vector<Pixel>& pixels, const char* what) {
  for (const Pixel& p : pixels)
    EXPECT_EQ(px(p.x, p.y), p.colour) << what << " at (" << p.x << ", " << p.y << ")";
}

void expect_viewport(int left, int top, int right, int bottom, int clip) {
  EXPECT_EQ(viewport_after.left, left);
  EXPECT_EQ(viewport_after.top, top);
  EXPECT_EQ(viewport_after.right, right);
  EXPECT_EQ(viewport_after.bottom, bottom);
  EXPECT_EQ(viewport_after.clip, clip);
}

// An 8 x 8 full block, so that every pixel of a text's cell is drawn.
constexpr const char* kBlock = "\xDB";

TEST(start_graphics, leaves_a_black_screen_and_the_library_defaults) {
  const platform::RunResult r = run_scene([] {});
  EXPECT_EQ(r.status, 0);
  expect_pixels({{0, 0, 0}, {320, 240, 0}, {639, 479, 0}}, "black screen");
  expect_viewport(0, 0, 639, 479, 1);
  EXPECT_EQ(colour_after, 15);
}

TEST(start_graphics, failure_writes_the_message_awaits_a_key_and_ends_with_status_1) {
  for (platform::ScriptFailure failure :
       {platform::ScriptFailure::graphics, platform::ScriptFailure::register_graphics}) {
    static bool waited;
    waited = false;
    platform::Script script;
    script.fail(failure).wait(100).call([] { waited = true; }).key_name("enter").wait(100);
    const platform::RunResult r = platform::run_script(script, [] {
      start_graphics();
      return 0;
    }, nullptr);
    const int kind = static_cast<int>(failure);
    EXPECT_EQ(r.status, 1) << kind;
    EXPECT_TRUE(waited) << "the program did not wait for a key, failure " << kind;
    EXPECT_FALSE(r.ended_by_script) << kind;
    ASSERT_EQ(r.log.size(), 3u) << kind;
    const std::string prefix = "console Errore grafico: ";
    EXPECT_EQ(r.log[0].compare(0, prefix.size(), prefix), 0) << r.log[0];
    EXPECT_GT(r.log[0].size(), prefix.size()) << "no library message";
    EXPECT_NE(r.log[0], prefix + grapherrormsg(grOk));
    EXPECT_EQ(r.log[1], "console Premere un tasto per terminare...");
    EXPECT_EQ(r.log[2], "exit 1");
  }
}

TEST(draw_tunnel_frame, fills_the_whole_screen_with_the_colour) {
  struct Case {
    void (*draw)();
    int colour;
  };
  const Case cases[] = {
      {[] { draw_tunnel_frame(1); }, 1},    // blue
      {[] { draw_tunnel_frame(60); }, 12},  // 60 acts as light red
  };
  for (const Case& c : cases) {
    run_scene(c.draw);
    int others = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (px(x, y) != c.colour) ++others;
    EXPECT_EQ(others, 0) << "pixels not in colour " << c.colour;
    EXPECT_EQ(px(320, 240), c.colour);
    expect_viewport(0, 0, 639, 479, 0);
  }
}

TEST(draw_background_grid, draws_lines_every_ten_pixels_from_ten) {
  run_scene([] { draw_background_grid(1); });
  expect_pixels({{10, 5, 1},     // first vertical line, blue
                 {630, 300, 1},  // last vertical line
                 {5, 10, 1},     // first horizontal line
                 {300, 470, 1},  // last horizontal line
                 {0, 5, 0},      // no line at x 0
                 {5, 0, 0},      // nor at y 0
                 {635, 475, 0},  // nor past 630 and 470
                 {15, 15, 0}},
                "grid");
  expect_viewport(0, 0, 639, 479, 1);
  EXPECT_EQ(colour_after, 1);
}

TEST(draw_bevel_box, raised_and_sunken_edges_land_one_pixel_right_and_below) {
  struct Case {
    void (*draw)();
    std::vector<Pixel> pixels;
  };
  const Case cases[] = {
      {[] { draw_bevel_box(100, 100, 200, 150, 1); },
       {{101, 101, 15},    // top left corner, white
        {150, 101, 15},    // top edge
        {101, 150, 15},    // left edge down to y2 - 1
        {101, 151, 7},     // bottom left corner left in the face colour
        {201, 101, 7},     // top right corner left in the face colour
        {150, 151, 8},     // bottom edge, dark grey
        {201, 120, 8},     // right edge
        {201, 151, 8},     // bottom right corner
        {150, 120, 7},     // face, light grey
        {100, 100, 0},     // the given corner itself is not drawn
        {202, 152, 0}}},
      {[] { draw_bevel_box(100, 100, 200, 150, 0); },
       {{101, 101, 8},     // top left corner, dark grey
        {150, 101, 8},     // top edge
        {101, 120, 8},     // left edge
        {101, 151, 15},    // bottom left corner, white drawn last
        {201, 101, 15},    // top right corner
        {150, 151, 15},    // bottom edge
        {201, 120, 15},    // right edge
        {150, 120, 7},
        {100, 100, 0}}},
  };
  for (const Case& c : cases) {
    run_scene(c.draw);
    expect_pixels(c.pixels, "bevel box");
    expect_viewport(102, 102, 198, 148, 0);
  }
}

TEST(draw_window, frame_lines_groove_and_shadow) {
  run_scene([] { draw_window(100, 100, 300, 200); });
  expect_pixels({{100, 150, 15},  // double white left edge
                 {101, 150, 15},
                 {102, 150, 7},
                 {150, 100, 15},  // double white top edge
                 {150, 101, 15},
                 {150, 102, 7},
                 {105, 150, 8},   // groove, dark grey on its left and upper sides
                 {150, 105, 8},
                 {150, 197, 15},  // groove, white on its lower and right sides
                 {150, 198, 15},
                 {297, 150, 15},
                 {298, 150, 15},
                 {150, 199, 7},
                 {299, 150, 7},
                 {200, 150, 7},   // inside
                 {301, 150, 7},   // the light grey rectangle one pixel outside
                 {150, 201, 7},
                 {101, 202, 8},   // bottom shadow from x1 + 1
                 {300, 202, 8},
                 {100, 202, 0},
                 {301, 202, 0},
                 {302, 100, 8},   // right shadow from y1 down
                 {302, 202, 8},
                 {302, 99, 0},
                 {303, 150, 0}},
                "window");
  expect_viewport(110, 110, 294, 194, 1);
}

TEST(draw_opening_window, bottom_edge_and_viewport_follow_an_even_height) {
  struct Case {
    int y2;  // with y1 100
    int b;   // the frame's bottom row before the one-pixel shift
  };
  static int y2;
  for (const Case c : {Case{202, 202}, Case{201, 200}}) {
    y2 = c.y2;
    run_scene([] { draw_opening_window(100, 100, 300, static_cast<int16_t>(y2), 3); });
    const int b = c.b + 1;  // screen row of the bottom edge
    expect_pixels({{151, 151, 3},      // inside filled in cyan
                   {151, b - 3, 15},   // lower white groove lines
                   {151, b - 2, 15},
                   {151, b - 1, 3},
                   {101, b, 15},       // the left edge ends at the bottom row
                   {101, b + 1, 3},    // the fill reaches one row past it
                   {151, b + 1, 3},
                   {151, b + 2, 8},    // bottom shadow two rows below
                   {151, b + 3, 0},
                   {101, 151, 15},     // double white left edge
                   {102, 151, 15},
                   {151, 101, 15},     // double white top edge
                   {151, 102, 15},
                   {106, 151, 8},      // groove, dark grey
                   {303, b + 2, 8},    // right shadow, from the bottom shadow row ...
                   {303, 100, 8},      // ... up to one row above the top
                   {303, 99, 0}},
                  "opening window");
    expect_viewport(110, 110, 294, c.b - 6, 1);
  }
}

TEST(draw_opening_frame, raised_edge_sunken_line_and_shadow) {
  run_scene([] { draw_opening_frame(10, 60, 630, 470); });
  expect_pixels({{11, 61, 15},    // outer edge white at the top and left
                 {300, 61, 15},
                 {11, 300, 15},
                 {300, 471, 8},   // dark grey at the bottom and right
                 {631, 300, 8},
                 {632, 300, 8},   // one-pixel shadow
                 {300, 472, 8},
                 {632, 61, 0},
                 {17, 300, 8},    // sunken line six pixels inside: dark grey top and left
                 {300, 67, 8},
                 {300, 465, 15},  // white bottom and right
                 {625, 300, 15},
                 {300, 300, 7},   // the panel, light grey
                 {12, 300, 7},
                 {630, 300, 7}},
                "opening frame");
  expect_viewport(20, 70, 620, 462, 0);
}

TEST(draw_opening_frame, clamps_a_rectangle_as_wide_or_as_tall_as_the_screen) {
  run_scene([] { draw_opening_frame(0, 10, 639, 100); });
  expect_pixels({{637, 50, 8},    // right edge at 636
                 {638, 50, 8},    // and its shadow
                 {639, 50, 0},
                 {600, 50, 7}},
                "full width");
  expect_viewport(10, 20, 626, 92, 0);

  run_scene([] { draw_opening_frame(100, 0, 300, 479); });
  expect_pixels({{200, 477, 8},   // bottom edge at 476
                 {200, 478, 8},   // and its shadow
                 {200, 479, 0},
                 {200, 400, 7}},
                "full height");
  expect_viewport(110, 10, 290, 468, 0);
}

TEST(draw_opening_frame, a_square_opens_up_and_down) {
  // Opening up and down, the thick rectangles span the whole width and reach one pixel
  // left of the frame; opening sideways they would stop short of it.
  run_scene([] { draw_opening_frame(100, 100, 200, 200); });
  expect_pixels({{100, 151, 7}, {101, 151, 15}}, "square");
}

TEST(draw_opening_frame, a_half_size_of_two_or_less_draws_only_the_frame_lines) {
  struct Case {
    void (*draw)();
    int colour;  // of the pixel (104, 103), inside the frame lines
  };
  const Case cases[] = {
      {[] { draw_opening_frame(100, 100, 105, 103); }, 0},  // half width 2: no rectangle
      {[] { draw_opening_frame(100, 100, 106, 103); }, 7},  // half width 3: one rectangle
      {[] { draw_opening_frame(100, 100, 105, 105); }, 0},  // half height 2
  };
  for (const Case& c : cases) {
    run_scene(c.draw);
    EXPECT_EQ(px(104, 103), c.colour);
  }
}

TEST(draw_opening_frame, sets_palette_entry_0_black_again) {
  run_scene([] {
    setbkcolor(7);
    draw_opening_frame(10, 60, 630, 470);
  });
  EXPECT_EQ(palette_zero_after, 0);
}

// A screen of every colour in stripes, so that a pixel left undrawn shows.
void fill_stripes() {
  setviewport(0, 0, 639, 479, 1);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) putpixel(x, y, (x * 7 + y * 13) % 16);
}

// The window frame lines in thin solid lines, as the two windows draw them.
void reference_window_frame(int x1, int x2, int t, int b, int s, int e) {
  setcolor(15);
  line(x1, b, x1, t);
  line(x1 + 1, b - 1, x1 + 1, t + 1);
  line(x1, t, x2, t);
  line(x1 + 1, t + 1, x2 - 1, t + 1);
  line(x1 + 3, b - 3, x2 - 3, b - 3);
  line(x1 + 2, b - 2, x2 - 2, b - 2);
  line(x2 - 3, b - 3, x2 - 3, t + 5);
  line(x2 - 2, b - 2, x2 - 2, t + 4);
  setcolor(8);
  line(x1 + 5, b - 5, x1 + 5, t + 5);
  line(x1 + 5, t + 5, x2 - 5, t + 5);
  line(s, b + 2, x2, b + 2);
  line(x2 + 2, b + 2, x2 + 2, e);
}

// The opening window drawn rectangle by rectangle, as it opens.
void reference_opening_window(int x1, int y1, int x2, int y2, int colour) {
  setviewport(1, 1, 639, 479, 1);
  setlinestyle(0, 0xFFFF, 3);
  setcolor(colour);
  const int h = (y2 - y1) / 2, m = y1 + h;
  for (int k = 0; k < h; ++k) rectangle(x1, m - k, x2, m + k + 1);
  setlinestyle(0, 0xFFFF, 1);
  reference_window_frame(x1, x2, y1, y1 + 2 * h, x1, y1 - 1);
  setviewport(x1 + 10, y1 + 10, x2 - 6, y1 + 2 * h - 6, 1);
}

// The opening frame drawn rectangle by rectangle, as it opens.
void reference_opening_frame(int x1, int y1, int x2, int y2) {
  setviewport(1, 1, 639, 479, 0);
  setlinestyle(0, 0xFFFF, 3);
  setcolor(7);
  if (639 <= x2 - x1) x2 = 636;
  if (479 <= y2 - y1) y2 = 476;
  if (x2 - x1 > y2 - y1) {
    const int w = (x2 - x1) / 2;
    int l = x1 + w, r = l;
    for (int i = 0; i < w - 2; ++i) rectangle(--l, y1 + 1, ++r, y2);
  } else {
    const int h = (y2 - y1) / 2;
    int t = y1 + h, b = t;
    for (int i = 0; i < h - 2; ++i) rectangle(x1, --t, x2, ++b);
  }
  setbkcolor(0);
  setlinestyle(0, 0xFFFF, 2);
  setcolor(15);
  line(x1, y1, x2, y1);
  line(x1, y1, x1, y2);
  line(x1 + 6, y2 - 6, x2 - 6, y2 - 6);
  line(x2 - 6, y2 - 6, x2 - 6, y1 + 6);
  setcolor(8);
  line(x1 + 6, y1 + 6, x2 - 6, y1 + 6);
  line(x1 + 6, y1 + 6, x1 + 6, y2 - 6);
  line(x1, y2, x2, y2);
  line(x2, y2, x2, y1);
  line(x2 + 1, y2 + 1, x2 + 1, y1 + 1);
  line(x1, y2 + 1, x2, y2 + 1);
  setviewport(x1 + 10, y1 + 10, x2 - 10, y2 - 8, 0);
}

// The screen and the viewport a drawing leaves on the striped screen.
struct Outcome {
  std::vector<uint8_t> screen;
  viewporttype viewport;
};

Outcome outcome_of(void (*draw)()) {
  static void (*what)();
  what = draw;
  run_scene([] {
    fill_stripes();
    what();
  });
  return {screen, viewport_after};
}

::testing::AssertionResult same_outcome(const Outcome& a, const Outcome& b) {
  for (int i = 0; i < platform::kFramePixels; ++i) {
    if (a.screen[i] != b.screen[i]) {
      return ::testing::AssertionFailure()
             << "pixel (" << i % 640 << ", " << i / 640 << "): " << int(a.screen[i])
             << " instead of " << int(b.screen[i]);
    }
  }
  if (a.viewport.left != b.viewport.left || a.viewport.top != b.viewport.top ||
      a.viewport.right != b.viewport.right || a.viewport.bottom != b.viewport.bottom ||
      a.viewport.clip != b.viewport.clip) {
    return ::testing::AssertionFailure() << "another viewport";
  }
  return ::testing::AssertionSuccess();
}

struct Box {
  int x1, y1, x2, y2;
};
Box box;

TEST(draw_opening_window, leaves_what_its_rectangles_drawn_one_by_one_leave) {
  const Box cases[] = {
      {60, 280, 580, 460},   // the splash's window
      {300, 200, 615, 400},  // the archive dialog
      {100, 100, 300, 202}, {100, 100, 300, 201},  // even and odd heights
      {0, 0, 639, 479},      // the whole screen
      {-10, -10, 50, 50},    // cut by the clip at the top left
      {500, 400, 700, 600},  // and at the bottom right
      {10, 10, 12, 11}, {10, 10, 14, 12},  // no rectangle, one rectangle
  };
  for (const Box& c : cases) {
    box = c;
    const Outcome got = outcome_of([] { draw_opening_window(box.x1, box.y1, box.x2, box.y2, 3); });
    const Outcome want =
        outcome_of([] { reference_opening_window(box.x1, box.y1, box.x2, box.y2, 3); });
    EXPECT_TRUE(same_outcome(got, want)) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

TEST(draw_opening_frame, leaves_what_its_rectangles_drawn_one_by_one_leave) {
  const Box cases[] = {
      {10, 60, 630, 470},   // the main window, opening sideways
      {0, 10, 639, 100},    // clamped width
      {100, 0, 300, 479},   // clamped height, opening up and down
      {100, 100, 200, 200}, {100, 100, 201, 200}, {100, 100, 200, 201},  // square and near it
      {5, 5, 400, 30},      // wide and low
      {300, 10, 331, 470},  // narrow and tall
      {100, 100, 105, 103}, {100, 100, 106, 103}, {100, 100, 107, 104},  // no, one, two
      {-20, 50, 600, 60},   // beyond the left edge: drawn without clipping
  };
  for (const Box& c : cases) {
    box = c;
    const Outcome got = outcome_of([] { draw_opening_frame(box.x1, box.y1, box.x2, box.y2); });
    const Outcome want =
        outcome_of([] { reference_opening_frame(box.x1, box.y1, box.x2, box.y2); });
    EXPECT_TRUE(same_outcome(got, want)) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

TEST(draw_button, bevel_black_edge_and_label) {
  run_scene([] {
    fill_screen(14);
    setbkcolor(7);
    draw_button(100, 100, 180, 120, kBlock);
  });
  expect_pixels({{99, 110, 0},    // black edge one pixel outside
                 {181, 110, 0},
                 {140, 99, 0},
                 {140, 121, 0},
                 {182, 110, 14},  // untouched beyond it
                 {100, 110, 15},  // two white lines left and top
                 {101, 110, 15},
                 {140, 100, 15},
                 {140, 101, 15},
                 {100, 100, 15},
                 {102, 110, 7},
                 {140, 120, 8},   // two dark grey lines bottom and right, drawn last
                 {140, 119, 8},
                 {180, 110, 8},
                 {179, 110, 8},
                 {100, 120, 8},
                 {180, 100, 8},
                 {120, 110, 7},   // face
                 {140, 110, 15},  // label centred at (140, 110) in white
                 {136, 106, 15},
                 {144, 114, 0},   // its black copy one pixel right of and below it
                 {144, 106, 7},
                 {136, 114, 7}},
                "button");
  expect_viewport(100, 100, 180, 120, 1);
  EXPECT_EQ(palette_zero_after, 0);
}

TEST(draw_button_down, moves_the_face_one_pixel_and_the_label_two) {
  run_scene([] {
    fill_screen(14);
    draw_button(100, 100, 180, 120, kBlock);
    draw_button_down(100, 100, 180, 120, kBlock);
  });
  expect_pixels({{99, 110, 0},    // black edge two pixels wide at the left and top
                 {100, 110, 0},
                 {140, 99, 0},
                 {140, 100, 0},
                 {181, 110, 0},   // one pixel at the right and bottom
                 {140, 121, 0},
                 {182, 110, 14},
                 {101, 110, 7},   // the bevel is gone: face from (101, 101) to (181, 121)
                 {140, 101, 7},
                 {180, 110, 7},
                 {140, 120, 7},
                 {142, 112, 15},  // label two pixels right of and below its raised place
                 {138, 108, 15},
                 {146, 116, 0},
                 {136, 106, 7},   // the raised label is covered
                 {137, 107, 7}},
                "pressed button");
  expect_viewport(102, 102, 182, 122, 1);
  EXPECT_EQ(palette_zero_after, 0);
}

TEST(draw_button_down, takes_200_ms) {
  run_scene([] { draw_button_down(100, 100, 180, 120, "OK"); });
  EXPECT_EQ(ms_taken, 200u);
}

TEST(draw_big_button, raised_and_pressed_bevels_and_labels) {
  struct Case {
    void (*draw)();
    std::vector<Pixel> pixels;
  };
  const Case cases[] = {
      {[] { draw_big_button(100, 100, 200, 140, 1, kBlock); },
       {{100, 120, 1},    // frame, blue
        {200, 120, 1},
        {150, 100, 1},
        {150, 140, 1},
        {101, 120, 15},   // three white lines left and top
        {103, 120, 15},
        {150, 101, 15},
        {150, 103, 15},
        {197, 120, 8},    // three dark grey lines right and bottom
        {199, 120, 8},
        {150, 137, 8},
        {150, 139, 8},
        {104, 120, 7},    // face
        {196, 110, 7},
        {150, 121, 15},   // label centred at (150, 121) in white
        {146, 117, 15},
        {154, 125, 8},    // dark grey copy one pixel right of and below it
        {154, 117, 7}}},
      {[] { draw_big_button_down(100, 100, 200, 140, 1, kBlock); },
       {{100, 120, 1},
        {200, 120, 1},
        {101, 120, 8},    // three dark grey lines left and top
        {103, 120, 8},
        {150, 101, 8},
        {150, 103, 8},
        {197, 120, 15},   // three white lines right and bottom
        {199, 120, 15},
        {150, 137, 15},
        {150, 139, 15},
        {104, 120, 7},
        {153, 121, 15},   // label three pixels to the right
        {149, 117, 15},
        {157, 125, 8},
        {146, 117, 7}}},
  };
  for (const Case& c : cases) {
    run_scene(c.draw);
    expect_pixels(c.pixels, "big button");
    expect_viewport(0, 0, 639, 479, 1);
  }
}

TEST(draw_text_at, plain_shadowed_engraved_and_other_styles) {
  struct Case {
    void (*draw)();
    std::vector<Pixel> pixels;
  };
  // The block covers (200..207, 200..207); the screen is cyan (3) around it.
  const Case cases[] = {
      {[] { draw_text_at(200, 200, 0, 1, 0, 14, kBlock); },
       {{200, 200, 14}, {207, 207, 14}, {208, 208, 3}, {199, 199, 3}}},
      {[] { draw_text_at(200, 200, 0, 1, 1, 14, kBlock); },
       {{200, 200, 14}, {207, 207, 14}, {208, 208, 0}, {208, 201, 0}, {208, 200, 3}}},
      {[] { draw_text_at(200, 200, 0, 1, 2, 14, kBlock); },  // the colour plays no part
       {{200, 200, 8}, {207, 207, 8}, {208, 208, 15}, {201, 208, 15}, {200, 208, 3}}},
      {[] {
         setcolor(2);
         draw_text_at(200, 200, 0, 1, 5, 14, kBlock);
       },
       {{200, 200, 2}, {207, 207, 2}, {208, 208, 3}}},
      {[] { draw_text_at(200, 200, 0, 1, 0, 57, kBlock); },  // 57 acts as light blue
       {{203, 203, 9}}},
  };
  static void (*draw)();
  for (const Case& c : cases) {
    draw = c.draw;
    run_scene([] {
      fill_screen(3);
      setviewport(50, 50, 100, 100, 0);  // replaced by the whole screen
      draw();
    });
    expect_pixels(c.pixels, "text");
    expect_viewport(0, 0, 639, 479, 1);
  }
}

TEST(draw_text_centred, centres_in_the_viewport_in_force_and_keeps_it) {
  // Viewport 100..301 wide 201: centre x 100, screen column 200; the block spans 196..203.
  run_scene([] {
    fill_screen(3);
    setviewport(100, 100, 301, 200, 1);
    draw_text_centred(20, 0, 1, 2, 14, kBlock);
  });
  expect_pixels({{196, 120, 8},    // engraved: dark grey text
                 {203, 127, 8},
                 {204, 128, 15},   // white copy one pixel right of and below
                 {197, 128, 15},
                 {195, 120, 3},
                 {204, 120, 3}},
                "centred text");
  expect_viewport(100, 100, 301, 200, 1);
}

TEST(draw_centred_shadow_text, coloured_copy_over_the_shadow_in_even_and_odd_widths) {
  struct Case {
    void (*draw)();
    std::vector<Pixel> pixels;
  };
  // The dark grey copy is centred on column 200 (block 196..203, rows 120..127).
  const Case cases[] = {
      {[] {  // width 200, even: the yellow copy one pixel left and one up
         setviewport(100, 100, 300, 200, 1);
         draw_centred_shadow_text(20, 14, kBlock);
       },
       {{195, 119, 14}, {202, 126, 14}, {203, 127, 8}, {196, 127, 8}, {203, 120, 8},
        {203, 119, 0}, {195, 127, 0}}},
      {[] {  // width 201, odd: straight above
         setviewport(100, 100, 301, 200, 1);
         draw_centred_shadow_text(20, 14, kBlock);
       },
       {{196, 119, 14}, {203, 126, 14}, {203, 120, 14}, {196, 127, 8}, {203, 127, 8},
        {195, 120, 0}, {204, 120, 0}}},
  };
  static void (*draw)();
  for (const Case& c : cases) {
    draw = c.draw;
    run_scene([] {
      settextstyle(0, 0, 1);
      draw();
    });
    expect_pixels(c.pixels, "shadow text");
    EXPECT_EQ(viewport_after.top, 100);
    EXPECT_EQ(viewport_after.left, 100);
  }
}

TEST(draw_routines, leave_the_styles_their_callers_draw_with) {
  struct Case {
    const char* name;
    void (*draw)();  // the routine, then a caller's drawing in what it left
    std::vector<Pixel> pixels;
  };
  const Case cases[] = {
      {"bevel box: light grey fill, clipping off",
       [] {
         draw_bevel_box(100, 100, 200, 150, 1);
         bar(-90, -90, -80, -80);
       },
       {{15, 15, 7}}},
      {"big button: light grey fill",
       [] {
         draw_big_button(100, 100, 200, 140, 1, "");
         bar(10, 10, 20, 20);
       },
       {{15, 15, 7}}},
      {"button: font 0 centred both ways",
       [] {
         draw_button(100, 100, 180, 120, "");
         setcolor(14);
         outtextxy(10, 10, kBlock);
       },
       {{106, 106, 14}, {113, 113, 14}, {105, 110, 7}, {114, 110, 7}}},
      {"text at: left and top justification",
       [] {
         draw_text_at(0, 0, 0, 1, 0, 14, "");
         setcolor(14);
         outtextxy(300, 300, kBlock);
       },
       {{300, 300, 14}, {307, 307, 14}, {299, 300, 0}, {300, 299, 0}}},
      {"tunnel: thin lines",
       [] {
         draw_tunnel_frame(1);
         setcolor(14);
         line(10, 10, 100, 10);
       },
       {{50, 10, 14}, {50, 9, 1}, {50, 11, 1}}},
  };
  static void (*draw)();
  for (const Case& c : cases) {
    draw = c.draw;
    run_scene([] { draw(); });
    expect_pixels(c.pixels, c.name);
  }
}

}  // namespace
