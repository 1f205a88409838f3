// The splash and the main screen, drawn by the whole program on the scripted PC. Built once
// per edition: ONDARA_TEST_ENGLISH selects the texts that the screens must show.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/devices/pc.h"
#include "tests/app/scenario.h"

using scenario::Frame;
using scenario::px;
using scenario::TextPlace;

namespace {

#if ONDARA_TEST_ENGLISH
// These strings are compared glyph by glyph with the screen, so their spelling has to match what
// the program draws, "Fisical cicle" included.
constexpr const char* kSubtitle = "Biorhythm Calculus.";
constexpr const char* kTitleLine = "Biorhythm by Vexa Zentuo";
constexpr const char* kMonthlyTitle = "Monthly Trend";
constexpr const char* kLegends[3] = {"Fisical cicle", "Emotional cicle", "Mental cicle"};
constexpr const char* kOverallTitle = "Comprehensive Trend";
constexpr const char* kOverallLegend = "Global performance";
constexpr const char* kLabels[3] = {"Name:", "Born on:", "Prevision:"};
constexpr const char* kChartDateLabel = "Graph date:";
constexpr const char* kButtons[6] = {"<<", ">>", "Draw", "SetUp", "Exit!", "DATA"};
#else
// Both branches define the same names with the same array sizes, because the tests below compile
// unchanged against either edition.
constexpr const char* kSubtitle = "Calcolo di Bioritmi.";
constexpr const char* kTitleLine = "Bioritmi by Vexa Zentuo";
constexpr const char* kMonthlyTitle = "Andamento Mensile";
constexpr const char* kLegends[3] = {"Ciclo fisico", "Ciclo emotivo", "Ciclo mentale"};
constexpr const char* kOverallTitle = "Andamento Complessivo";
constexpr const char* kOverallLegend = "Efficienza globale";
constexpr const char* kLabels[3] = {"Nome:", "Nato il:", "Previsione:"};
constexpr const char* kChartDateLabel = "Grafico del:";
constexpr const char* kButtons[6] = {"<<", ">>", "Traccia", "SetUp", "Esci!", "DATI"};
#endif

// Rectangles of the toolbar buttons, by command index.
struct ButtonRect {
  // Both corners belong to the button: the tests find frame or bevel pixels at x2 and y2
  // themselves.
  int x1, y1, x2, y2;
};
// The order is that of kButtons: back, forward, draw, setup, exit, archive. The first two are the
// big buttons with a blue frame, which the toolbar test tells apart by index.
constexpr ButtonRect kButtonRects[6] = {{40, 400, 100, 424}, {110, 400, 170, 424},
                                        {40, 429, 170, 455}, {10, 15, 60, 45},
                                        {580, 15, 630, 45},  {480, 430, 615, 455}};

// The main screen as the program leaves it once the splash has been left.
const Frame& main_screen() {
  // The program runs once, at the first call, and later callers share the finished frame. A
  // failure reported by that run therefore shows up in whichever test asks first.
  static const Frame frame = [] {
    Frame f;
    platform::Script s;
    scenario::leave_splash(s);
    scenario::capture(s, &f);
    // The probe fills f only while the script plays, so the run has to come between capture and
    // return.
    scenario::run(s);
    return f;
  }();
  return frame;
}

// The splash with the pointer on OK, before anything was pressed.
const Frame& splash_screen() {
  static const Frame frame = [] {
    Frame f;
    platform::Script s;
    // The same 100 ms that the leave cases wait before they act, so this is the picture they start
    // from.
    s.wait(100);
    scenario::capture(s, &f);
    scenario::run(s);
    return f;
  }();
  return frame;
}

// Expected colour index of one pixel; what names the spot in the failure message.
struct PixelCase {
  int x, y, colour;
  const char* what;
};

void expect_pixels(const Frame& frame, const std::vector<PixelCase>& cases) {
  for (const PixelCase& c : cases) {
    // EXPECT rather than ASSERT, so one run lists every wrong pixel of the table instead of
    // stopping at the first.
    EXPECT_EQ(px(frame, c.x, c.y), c.colour) << c.what << " at (" << c.x << "," << c.y << ")";
  }
}

// A place in screen coordinates; the fields not set here keep the defaults of TextPlace.
TextPlace at(int x, int y, int font, int size) {
  TextPlace p;
  p.x = x;
  p.y = y;
  p.font = font;
  p.size = size;
  return p;
}

// Here x and y count from the viewport's top left corner, not the screen's: x 65 in a viewport
// starting at 42 lies at screen x 107. With horiz 1 the text is centred on x; vert 2 makes y its
// top and vert 1 its middle.
TextPlace in_viewport(int left, int top, int right, int bottom, int x, int y, int font, int size,
                      int horiz, int vert) {
  TextPlace p;
  p.left = left;
  p.top = top;
  p.right = right;
  p.bottom = bottom;
  p.x = x;
  p.y = y;
  p.font = font;
  p.size = size;
  p.horiz = horiz;
  p.vert = vert;
  return p;
}

// ---------------------------------------------------------------- splash

TEST(show_splash, draws_grid_window_and_ok_button) {
  expect_pixels(splash_screen(), {
      {5, 5, 0, "black between the grid lines"},
      {10, 5, 1, "blue vertical grid line x 10"},
      {5, 470, 1, "blue horizontal grid line y 470"},
      {630, 5, 1, "blue vertical grid line x 630"},
      {75, 300, 7, "light grey inside the opening window"},
      {300, 245, 1, "blue outline of OK, left edge"},
      {360, 245, 1, "blue outline of OK, right edge"},
      {301, 245, 15, "white bevel of OK"},
      {359, 245, 8, "dark grey bevel of OK"},
      {310, 240, 7, "light grey face of OK"},
  });
}

// Engraved texts consist of more than one copy, and these checks look for the dark grey one.
// text_drawn also rejects stray pixels of the colour inside the text's bounding box, so a wrong
// extra letter fails as well as a missing one.
TEST(show_splash, draws_the_texts_of_the_edition) {
  const Frame& f = splash_screen();
  EXPECT_TRUE(scenario::text_drawn(f, at(100, 80, 1, 5), "Ondara", 14));
  EXPECT_TRUE(scenario::text_drawn(f, at(320, 94, 0, 1), kSubtitle, 10));
  // The maker line, engraved in triplex 3, centred in the window's viewport (70,290)-(574,454).
  EXPECT_TRUE(scenario::text_drawn(
      f, in_viewport(70, 290, 574, 454, (574 - 70) / 2, 10, 1, 3, 1, 2), "Vexa Software", 8));
  // The banner, engraved in small 6, centred in the sunken box's viewport (83,410)-(556,438).
  TextPlace banner = in_viewport(83, 410, 556, 438, (556 - 83) / 2, 6, 2, 6, 1, 2);
  // Without clipping, the reference keeps any glyph pixels that fall outside the viewport. The
  // check is text_covered, which tolerates other dark grey pixels around the letters.
  banner.clip = 0;
  EXPECT_TRUE(scenario::text_covered(f, banner,
                                     "WARE Vexa SOFTARE Vexa SOFTWARE Vexa SOFTWARE Vexa", 8));
  // "OK" in white on the big button: viewport (304,234)-(356,256), w 52, h 22.
  EXPECT_TRUE(scenario::text_drawn(
      f, in_viewport(304, 234, 356, 256, (52 - 2) / 2 + 1, (22 - 2) / 2 + 2, 0, 1, 1, 1), "OK",
      15));
}

// Whether the splash was left: the main screen's tunnel frame has painted the black
// background between the grid lines blue.
struct LeaveCase {
  // Also becomes the test's name through param_name, so it must stay unique once punctuation and
  // spaces have turned into '_'.
  const char* what;
  std::function<void(platform::Script&)> act;
  bool leaves;
};

// The parameter is an index into leave_cases(), not the case itself.
class SplashLeave : public ::testing::TestWithParam<int> {};

// The clicks pin down the button's edges: (300,230) and (360,260) still count as hits, while one
// pixel further out on each side, x 299 or 361 and y 229 or 261, must miss. The list is built at
// first use, so it is ready whenever the test names are generated.
const std::vector<LeaveCase>& leave_cases() {
  static const std::vector<LeaveCase> cases = {
      {"click on OK's top left corner", [](platform::Script& s) { s.click(300, 230); }, true},
      {"click on OK's bottom right corner", [](platform::Script& s) { s.click(360, 260); }, true},
      {"click on OK's top right corner", [](platform::Script& s) { s.click(360, 230); }, true},
      {"click on OK's bottom left corner", [](platform::Script& s) { s.click(300, 260); }, true},
      {"Enter", [](platform::Script& s) { s.key_name("enter"); }, true},
      {"click left of OK", [](platform::Script& s) { s.click(299, 245); }, false},
      {"click right of OK", [](platform::Script& s) { s.click(361, 245); }, false},
      {"click above OK", [](platform::Script& s) { s.click(330, 229); }, false},
      {"click below OK", [](platform::Script& s) { s.click(330, 261); }, false},
      {"the key a", [](platform::Script& s) { s.key('a'); }, false},
      {"Escape", [](platform::Script& s) { s.key_name("esc"); }, false},
      {"an extended key", [](platform::Script& s) { s.key_name("f1"); }, false},
  };
  return cases;
}

TEST_P(SplashLeave, only_ok_or_enter_leaves) {
  const LeaveCase& c = leave_cases()[GetParam()];
  Frame f;
  platform::Script s;
  s.wait(100);
  c.act(s);
  // Well past the 800 ms for which OK is shown pressed, so a splash that is going to be left has
  // given way to the main screen before the capture.
  s.wait(1500);
  scenario::capture(s, &f);
  scenario::run(s);
  EXPECT_EQ(px(f, 5, 5), c.leaves ? 1 : 0) << c.what << ": (5,5) blue on the main screen";
}

// Range excludes its end, so this gives indices 0 to 11 for the twelve cases. A case added to the
// list runs only if the bound is raised too.
INSTANTIATE_TEST_SUITE_P(show_splash, SplashLeave, ::testing::Range(0, 12),
                         [](const auto& p) {
                           return scenario::param_name(leave_cases()[p.param].what);
                         });

TEST(show_splash, shows_ok_pressed_for_800_ms) {
  Frame during, after;
  platform::Script s;
  // The press falls at 100 ms and the click itself takes 60 ms, so 60 + 640 puts the first probe
  // 700 ms after the press. The two probes lie on either side of the 800 ms limit.
  s.wait(100).click(330, 245).wait(640);  // 700 ms after the press
  scenario::capture(s, &during);
  s.wait(200);  // 900 ms after the press
  scenario::capture(s, &after);
  scenario::run(s);
  EXPECT_EQ(px(during, 5, 5), 0) << "still the splash";
  // Pressing swaps the bevel's colours: x 301 is white while the button is at rest, as the first
  // splash test checks.
  EXPECT_EQ(px(during, 301, 245), 8) << "OK pressed: dark grey bevel on its left";
  EXPECT_EQ(px(during, 358, 245), 15) << "OK pressed: white bevel on its right";
  EXPECT_EQ(px(after, 5, 5), 1) << "the main screen";
}

TEST(show_splash, keys_other_than_enter_are_read_and_dropped) {
  // Starts as true so that a probe that never ran cannot pass for an emptied keyboard buffer.
  bool waiting = true;
  Frame f;
  platform::Script s;
  s.wait(100).key('x').wait(50).key('y').wait(50).key_name("esc").wait(200);
  s.call([&] { waiting = platform::keyboard_waiting(); });
  scenario::capture(s, &f);
  scenario::run(s);
  EXPECT_FALSE(waiting) << "the splash read the three keys";
  EXPECT_EQ(px(f, 5, 5), 0) << "still the splash: (5,5) black";
}

// ---------------------------------------------------------------- main screen

TEST(draw_main_screen, tunnel_frame_title_box_and_main_window) {
  expect_pixels(main_screen(), {
      {0, 0, 1, "blue tunnel, top left corner"},
      {639, 479, 1, "blue tunnel, bottom right corner"},
      {5, 300, 1, "blue tunnel left of the main window"},
      {635, 300, 1, "blue tunnel right of the main window"},
      {121, 30, 15, "title box, white left edge"},
      {300, 11, 15, "title box, white top edge"},
      {300, 51, 8, "title box, dark grey bottom edge"},
      {531, 30, 8, "title box, dark grey right edge"},
      {125, 15, 7, "title box, light grey face"},
      {300, 61, 15, "main window, white top edge"},
      {11, 300, 15, "main window, white left edge"},
      {300, 471, 8, "main window, dark grey bottom edge"},
      {631, 300, 8, "main window, dark grey right edge"},
      {632, 300, 8, "main window, dark grey shadow right"},
      {300, 472, 8, "main window, dark grey shadow below"},
      {300, 67, 8, "main window, sunken line top (dark grey)"},
      {17, 300, 8, "main window, sunken line left (dark grey)"},
      {300, 465, 15, "main window, sunken line bottom (white)"},
      {625, 300, 15, "main window, sunken line right (white)"},
      {14, 300, 7, "main window, light grey inside the outer edge"},
      {30, 240, 7, "main window, light grey left of the day row"},
  });
}

// The outer edges fit the divider formula as well: 18 * 0 + 43 = 43 on the left and 18 * 31 + 43 =
// 601 on the right, which makes 31 cells at a pitch of 18 pixels.
TEST(draw_main_screen, day_number_row) {
  const Frame& f = main_screen();
  expect_pixels(f, {
      {43, 230, 14, "yellow outer left edge"},
      {44, 230, 0, "black inner left edge"},
      {601, 230, 14, "yellow outer right edge"},
      {600, 230, 0, "black inner right edge"},
      {100, 215, 14, "yellow outer top edge"},
      {100, 216, 0, "black inner top edge"},
      {100, 240, 14, "yellow outer bottom edge"},
      {100, 239, 0, "black inner bottom edge"},
      {47, 236, 7, "light grey inside cell 1"},
  });
  // Between cells d and d+1: black, yellow, black at x 18d+42 .. 18d+44.
  for (int i = 1; i <= 30; ++i) {
    // For i = 1 the three columns are x 60, 61 and 62; for i = 30 they are 582, 583 and 584.
    EXPECT_EQ(px(f, 18 * i + 42, 230), 0) << "black line before divider " << i;
    EXPECT_EQ(px(f, 18 * i + 43, 230), 14) << "yellow divider " << i;
    EXPECT_EQ(px(f, 18 * i + 44, 230), 0) << "black line after divider " << i;
  }
}

TEST(draw_main_screen, day_numbers_centred_on_their_cells) {
  const Frame& f = main_screen();
  for (int d = 1; d <= 31; ++d) {
    const std::string text = std::to_string(d);
    int width = 0;
    // textwidth depends on the current font and needs graphics mode, so the measuring happens
    // inside a render whose picture is ignored. The style must equal the font 2, size 4 of the
    // comparison below, or the computed left edge would be off.
    scenario::render([&] {
      settextstyle(2, 0, 4);
      width = textwidth(text.c_str());
    });
    // Stops the test if nothing was measured, because a width of 0 would put the text's left edge
    // on the cell centre. For day 10 the centre is 53 + 9 * 18 = 215; a text 13 pixels wide would
    // start at 215 - 6 = 209.
    ASSERT_GT(width, 0);
    // Engraved: the dark grey copy at the cell centre 53 + 18(d-1) less half the width.
    EXPECT_TRUE(scenario::text_drawn(f, at((d - 1) * 18 + 53 - width / 2, 216, 2, 4), text, 8))
        << "day " << d;
  }
}

TEST(draw_main_screen, chart_panels_title_strips_and_legends) {
  const Frame& f = main_screen();
  expect_pixels(f, {
      {41, 150, 15, "monthly panel, white left edge"},
      {300, 81, 15, "monthly panel, white top edge"},
      {300, 211, 8, "monthly panel, dark grey bottom edge"},
      {602, 150, 8, "monthly panel, dark grey right edge"},
      {300, 150, 7, "monthly panel, light grey face"},
      {50, 90, 3, "monthly title strip, cyan"},
      {590, 90, 3, "monthly title strip, cyan at its right end"},
      {47, 90, 8, "monthly title strip, dark grey outline left"},
      {597, 90, 8, "monthly title strip, dark grey outline right"},
      {60, 84, 8, "monthly title strip, dark grey outline top"},
      {41, 320, 15, "overall panel, white left edge"},
      {300, 381, 8, "overall panel, dark grey bottom edge"},
      {50, 260, 9, "overall title strip, light blue"},
      {47, 260, 8, "overall title strip, dark grey outline left"},
      {300, 330, 7, "overall panel, light grey face"},
  });
  // Titles: yellow over a dark grey copy, centred in the panel viewport (width 557, odd).
  EXPECT_TRUE(scenario::text_drawn(f, in_viewport(42, 82, 599, 208, 278, 1, 2, 4, 1, 2),
                                   kMonthlyTitle, 14));
  // The overall panel repeats the monthly layout 170 pixels lower: viewport top 252 against 82,
  // title strip at y 260 against 90. The centre 278 is screen x 320 in both.
  EXPECT_TRUE(scenario::text_drawn(f, in_viewport(42, 252, 599, 378, 278, 1, 2, 4, 1, 2),
                                   kOverallTitle, 14));
  // Legends in black, centred at 107, 234 and 359, top 95.
  const int centres[3] = {65, 192, 317};
  // The centres are relative to the viewport: 42 + 65 = 107, 42 + 192 = 234, 42 + 317 = 359, and
  // the top is 82 + 13 = 95.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(scenario::text_drawn(
        f, in_viewport(42, 82, 599, 208, centres[i], 13, 2, 4, 1, 2), kLegends[i], 0));
  }
  // The overall legend in the overall curve's colour, dark grey (56) by default; its top row
  // lies on the title strip's dark grey outline, so only its glyphs are checked.
  EXPECT_TRUE(scenario::text_covered(f, in_viewport(42, 252, 599, 378, 82, 13, 2, 4, 1, 2),
                                     kOverallLegend, 8));
}

// Centred in the title box's viewport: (528 - 122) / 2 = 203, which is screen x 325. The check
// looks for the dark grey copy of the engraving.
TEST(draw_main_screen, title_line_engraved) {
  EXPECT_TRUE(scenario::text_drawn(
      main_screen(), in_viewport(122, 12, 528, 48, (528 - 122) / 2, 6, 1, 2, 1, 2), kTitleLine,
      8));
}

TEST(draw_main_screen, toolbar_buttons) {
  const Frame& f = main_screen();
  for (int b = 0; b < 6; ++b) {
    const ButtonRect& r = kButtonRects[b];
    // Edges are sampled at the middle of each side, away from the corners where two bevel colours
    // meet. For "<<" that is x 70 and y 412.
    const int my = (r.y1 + r.y2) / 2, mx = (r.x1 + r.x2) / 2;
    if (b < 2) {
      // Big buttons: blue frame, three-pixel bevel, label white over dark grey.
      EXPECT_EQ(px(f, r.x1, my), 1) << kButtons[b] << " blue frame left";
      EXPECT_EQ(px(f, r.x2, my), 1) << kButtons[b] << " blue frame right";
      EXPECT_EQ(px(f, mx, r.y1), 1) << kButtons[b] << " blue frame top";
      // Three pixels in is the last bevel column before the label's viewport, which starts at x1 +
      // 4.
      EXPECT_EQ(px(f, r.x1 + 3, my), 15) << kButtons[b] << " white bevel";
      EXPECT_EQ(px(f, r.x2 - 3, my), 8) << kButtons[b] << " dark grey bevel";
      // The label area is the button less 4 pixels on each side. For "<<", w = 52 and h = 16, so
      // the label is centred at (26, 9) in the viewport, screen (70, 413). The big OK button of
      // the splash uses the same formula.
      const int w = r.x2 - r.x1 - 8, h = r.y2 - r.y1 - 8;
      EXPECT_TRUE(scenario::text_drawn(f,
                                       in_viewport(r.x1 + 4, r.y1 + 4, r.x2 - 4, r.y2 - 4,
                                                   (w - 2) / 2 + 1, (h - 2) / 2 + 2, 0, 1, 1, 1),
                                       kButtons[b], 15));
    } else {
      // The small buttons have no blue frame: the bevel lies on the rectangle's own edge and the
      // black rim one pixel outside it.
      EXPECT_EQ(px(f, r.x1 - 1, my), 0) << kButtons[b] << " black rim";
      EXPECT_EQ(px(f, r.x1, my), 15) << kButtons[b] << " white bevel left";
      EXPECT_EQ(px(f, mx, r.y1), 15) << kButtons[b] << " white bevel top";
      EXPECT_EQ(px(f, r.x2, my), 8) << kButtons[b] << " dark grey bevel right";
      EXPECT_EQ(px(f, mx, r.y2), 8) << kButtons[b] << " dark grey bevel bottom";
      // Plain halves here, without the big buttons' offsets: the draw button's label is centred at
      // (65, 13) in its viewport, screen (105, 442).
      EXPECT_TRUE(scenario::text_drawn(
          f,
          in_viewport(r.x1, r.y1, r.x2, r.y2, (r.x2 - r.x1) / 2, (r.y2 - r.y1) / 2, 0, 1, 1, 1),
          kButtons[b], 15));
    }
  }
}

TEST(draw_main_screen, information_box_labels_and_forecast_field) {
  const Frame& f = main_screen();
  expect_pixels(f, {
      {180, 420, 14, "yellow outer left edge"},
      {460, 420, 14, "yellow outer right edge"},
      {300, 390, 14, "yellow outer top edge"},
      {300, 460, 14, "yellow outer bottom edge"},
      {181, 420, 8, "dark grey inner left edge"},
      {300, 391, 8, "dark grey inner top edge"},
      {459, 420, 3, "cyan inner right edge"},
      {300, 459, 3, "cyan inner bottom edge"},
      {190, 450, 7, "light grey inside"},
      {291, 443, 8, "forecast field, dark grey left edge (sunken)"},
      {370, 436, 8, "forecast field, dark grey top edge"},
      {370, 451, 15, "forecast field, white bottom edge"},
      {451, 443, 15, "forecast field, white right edge"},
      {370, 443, 7, "forecast field, empty light grey face"},
  });
  // The labels stand 20 pixels apart, at y 400, 420 and 440, in light green.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(scenario::text_drawn(f, at(200, 400 + 20 * i, 0, 1), kLabels[i], 10));
  }
  EXPECT_TRUE(scenario::text_drawn(f, at(500, 390, 0, 1), kChartDateLabel, 9));
  // Nothing yet next to the labels, nor the forecast date above the month buttons.
  EXPECT_EQ(scenario::count_colour(f, 245, 400, 455, 407, 1), 0) << "no name in blue";
  // Each area covers the 8 rows of one line of the default font at size 1, from the spot where the
  // program later writes that value.
  EXPECT_EQ(scenario::count_colour(f, 270, 420, 455, 427, 1), 0) << "no birth date in blue";
  // Stops at x 179 because the information box's yellow left edge is at x 180 and would be counted
  // too.
  EXPECT_EQ(scenario::count_colour(f, 60, 388, 179, 395, 14), 0) << "no forecast in yellow";
}

// The rim lies 3 pixels from a dot's centre: 101 - 3 = 98 at the top, 65 - 3 = 62 on the left, 187
// + 3 = 190 on the right, 101 + 3 = 104 at the bottom. The sides are spread over the three monthly
// dots; for the overall dot only the centre is checked.
TEST(draw_main_screen, legend_dots_in_the_default_curve_colours) {
  expect_pixels(main_screen(), {
      {65, 101, 1, "physical dot, blue"},
      {187, 101, 4, "emotional dot, red"},
      {312, 101, 2, "mental dot, green"},
      {65, 271, 8, "overall dot, dark grey"},
      {65, 98, 15, "physical dot, white rim top"},
      {62, 101, 15, "physical dot, white rim left"},
      {190, 101, 15, "emotional dot, white rim right"},
      {312, 104, 15, "mental dot, white rim bottom"},
  });
}

}  // namespace
