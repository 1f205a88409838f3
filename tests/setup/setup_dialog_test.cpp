// The setup dialog on the scripted host, run by the dialog harness over its known background;
// probes look at the draft and the frame while it is open. Built twice, once with each
// edition (ONDARA_TEST_EDITION_EN 0 or 1).
//
// Pixels named below: a radio circle at (x, y) is filled at (x - 2, y), red (4) when chosen,
// black (0) when not; a matrix dot of row r, column c has the leftmost point of its outline at
// (314 + 15c, 188 + 15r), in the dot's colour.
#include "setup/dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "charts/charts.h"
#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "platform/hosts/script/script_host.h"
#include "platform/devices/pc.h"
#include "setup/settings.h"
#include "tests/support/dialog_harness.h"
#include "tests/support/frame.h"
#include "toolkit/draw.h"
#include "toolkit/mouse.h"

#ifndef ONDARA_TEST_EDITION_EN
#error "build with ONDARA_TEST_EDITION_EN 0 (Italian) or 1 (English)"
#endif

namespace {

using platform::Script;
using namespace test_support::colours;
using test_support::dialog_run;
using test_support::px;

const Settings defaults = default_settings;

// The dialog's part of the program's state, fresh for each test by reset_state.
SetupState setup;
Settings& settings = setup.settings;
Settings& settings_draft = setup.settings_draft;

void reset_state() {
  setup = SetupState{};
  test_support::reset_dialog_run([](MouseRegs& regs) { run_setup_dialog(setup, regs); });
}

platform::RunResult run(const Script& s) { return test_support::run_dialog(s); }

bool same_settings(const Settings& a, const Settings& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

constexpr int kExitX = 170, kExitY = 400, kSaveX = 320, kSaveY = 400;

}  // namespace

TEST(setup_dialog, draws_the_current_settings) {
  reset_state();
  Script s;
  s.wait(100).call([] {
    EXPECT_TRUE(same_settings(settings_draft, settings));
    // Switches: all 1, so every upper circle red and every lower one black.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(px(128, 170 + 60 * i), kRed) << "switch " << i;
      EXPECT_EQ(px(128, 185 + 60 * i), kBlack) << "switch " << i;
      EXPECT_EQ(px(126, 170 + 60 * i), kWhite) << "switch " << i;  // outline
    }
    // Curves: physical blue in B, emotional red in R, mental green in G, general black in B
    // with the cyan light dot.
    EXPECT_EQ(px(344, 188), kBlue);
    EXPECT_EQ(px(314, 203), kRed);
    EXPECT_EQ(px(329, 218), kGreen);
    EXPECT_EQ(px(344, 233), kBlack);
    EXPECT_EQ(px(359, 233), kCyan);
    EXPECT_EQ(px(359, 188), kLightGrey);
    // Grid columns: monthly rgb 1 light 1 (B and L red), overall rgb 4 light 1 (R and L red).
    EXPECT_EQ(px(308, 255), kBlack);
    EXPECT_EQ(px(308, 270), kBlack);
    EXPECT_EQ(px(308, 285), kRed);
    EXPECT_EQ(px(308, 300), kRed);
    EXPECT_EQ(px(308, 325), kRed);
    EXPECT_EQ(px(308, 340), kBlack);
    EXPECT_EQ(px(308, 355), kBlack);
    EXPECT_EQ(px(308, 370), kRed);
    // The divider at screen x 240 with its dark grey copy to the right.
    EXPECT_EQ(px(240, 200), kWhite);
    EXPECT_EQ(px(241, 200), kDarkGrey);
  });
  const auto r = run(s);
  EXPECT_TRUE(r.ended_by_script);
  EXPECT_EQ(dialog_run.returns, 0);
}

TEST(setup_event_loop, every_click_area_edits_the_draft_and_redraws) {
  struct Pixel {
    int x, y, colour;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> clicks;
    int16_t (*field)(const Settings&);
    int16_t value;
    std::vector<Pixel> pixels;
  };
  const Case cases[] = {
      {"backdrop lower", {{130, 185}}, [](const Settings& s) { return s.grid_style; }, 0,
       {{128, 185, kRed}, {128, 170, kBlack}}},
      {"backdrop lower edge y 178", {{121, 178}}, [](const Settings& s) { return s.grid_style; }, 0,
       {{128, 185, kRed}}},
      {"backdrop upper edge y 177 after lower", {{130, 185}, {217, 177}},
       [](const Settings& s) { return s.grid_style; }, 1, {{128, 170, kRed}, {128, 185, kBlack}}},
      {"print lower", {{130, 251}}, [](const Settings& s) { return s.print_target; }, 0,
       {{128, 245, kRed}, {128, 230, kBlack}}},
      {"music lower from y 296", {{130, 296}}, [](const Settings& s) { return s.music; }, 0,
       {{128, 305, kRed}, {128, 290, kBlack}}},
      {"music upper to y 295", {{130, 311}, {130, 295}}, [](const Settings& s) { return s.music; },
       1, {{128, 290, kRed}}},
      {"archive lower", {{200, 371}}, [](const Settings& s) { return s.archive_source; }, 0,
       {{128, 365, kRed}, {128, 350, kBlack}}},
      {"monthly grid R", {{302, 250}}, [](const Settings& s) { return s.biorhythm_grid_colour.rgb; },
       4, {{308, 255, kRed}, {308, 285, kBlack}}},
      {"monthly grid G", {{359, 275}}, [](const Settings& s) { return s.biorhythm_grid_colour.rgb; },
       2, {{308, 270, kRed}, {308, 285, kBlack}}},
      {"monthly grid B", {{330, 255}, {330, 289}},
       [](const Settings& s) { return s.biorhythm_grid_colour.rgb; }, 1,
       {{308, 285, kRed}, {308, 255, kBlack}}},
      {"monthly grid L", {{330, 296}}, [](const Settings& s) { return s.biorhythm_grid_colour.light; },
       0, {{308, 300, kBlack}, {308, 285, kRed}}},
      {"overall grid R", {{330, 340}, {330, 319}},
       [](const Settings& s) { return s.general_grid_colour.rgb; }, 4,
       {{308, 325, kRed}, {308, 340, kBlack}}},
      {"overall grid G", {{330, 336}}, [](const Settings& s) { return s.general_grid_colour.rgb; },
       2, {{308, 340, kRed}, {308, 325, kBlack}}},
      {"overall grid B", {{330, 360}}, [](const Settings& s) { return s.general_grid_colour.rgb; },
       1, {{308, 355, kRed}, {308, 325, kBlack}}},
      {"overall grid L", {{330, 377}}, [](const Settings& s) { return s.general_grid_colour.light; },
       0, {{308, 370, kBlack}}},
      {"physical R", {{311, 181}}, [](const Settings& s) { return s.physical_colour.rgb; }, 4,
       {{314, 188, kRed}, {344, 188, kLightGrey}}},
      {"physical G", {{339, 194}}, [](const Settings& s) { return s.physical_colour.rgb; }, 2,
       {{329, 188, kGreen}, {344, 188, kLightGrey}}},
      {"physical B", {{315, 188}, {341, 188}},
       [](const Settings& s) { return s.physical_colour.rgb; }, 1,
       {{344, 188, kBlue}, {314, 188, kLightGrey}}},
      {"physical L", {{369, 188}}, [](const Settings& s) { return s.physical_colour.light; }, 1,
       {{359, 188, kCyan}, {344, 188, kBlue}}},
      {"emotional R", {{330, 203}, {324, 203}},
       [](const Settings& s) { return s.emotional_colour.rgb; }, 4,
       {{314, 203, kRed}, {329, 203, kLightGrey}}},
      {"emotional G", {{326, 196}}, [](const Settings& s) { return s.emotional_colour.rgb; }, 2,
       {{329, 203, kGreen}, {314, 203, kLightGrey}}},
      {"emotional B", {{354, 209}}, [](const Settings& s) { return s.emotional_colour.rgb; }, 1,
       {{344, 203, kBlue}, {314, 203, kLightGrey}}},
      {"emotional L", {{356, 203}}, [](const Settings& s) { return s.emotional_colour.light; }, 1,
       {{359, 203, kCyan}}},
      {"mental R", {{315, 218}}, [](const Settings& s) { return s.mental_colour.rgb; }, 4,
       {{314, 218, kRed}, {329, 218, kLightGrey}}},
      {"mental G", {{315, 218}, {330, 211}}, [](const Settings& s) { return s.mental_colour.rgb; },
       2, {{329, 218, kGreen}, {314, 218, kLightGrey}}},
      {"mental B", {{345, 224}}, [](const Settings& s) { return s.mental_colour.rgb; }, 1,
       {{344, 218, kBlue}, {329, 218, kLightGrey}}},
      {"mental L", {{360, 218}}, [](const Settings& s) { return s.mental_colour.light; }, 1,
       {{359, 218, kCyan}}},
      {"general R", {{315, 233}}, [](const Settings& s) { return s.general_colour.rgb; }, 4,
       {{314, 233, kRed}, {344, 233, kLightGrey}, {359, 233, kCyan}}},
      {"general G", {{330, 239}}, [](const Settings& s) { return s.general_colour.rgb; }, 2,
       {{329, 233, kGreen}, {344, 233, kLightGrey}}},
      {"general B sets rgb 0", {{315, 233}, {345, 226}},
       [](const Settings& s) { return s.general_colour.rgb; }, 0,
       {{344, 233, kBlack}, {314, 233, kLightGrey}}},
      {"general L", {{360, 233}}, [](const Settings& s) { return s.general_colour.light; }, 0,
       {{359, 233, kLightGrey}, {344, 233, kBlack}}},
  };
  for (const Case& c : cases) {
    reset_state();
    Script s;
    s.wait(100);
    for (const auto& [x, y] : c.clicks) s.click(x, y).wait(50);
    s.call([&c] {
      EXPECT_EQ(c.field(settings_draft), c.value);
      for (const Pixel& p : c.pixels) {
        EXPECT_EQ(px(p.x, p.y), p.colour) << "pixel " << p.x << "," << p.y;
      }
    });
    SCOPED_TRACE(c.name);
    const auto r = run(s);
    EXPECT_TRUE(r.ended_by_script);  // still open: only Exit, Save or a key close it
    EXPECT_TRUE(same_settings(settings, defaults));
  }
}

TEST(setup_event_loop, a_release_outside_every_area_changes_nothing) {
  reset_state();
  Script s;
  s.wait(100).move(315, 188).press().wait(30).move(300, 175).wait(30).release().wait(50);
  s.click(250, 300).wait(50).click(218, 185).wait(50).click(325, 188).wait(50);
  s.call([] {
    EXPECT_TRUE(same_settings(settings_draft, defaults));
    EXPECT_EQ(px(344, 188), kBlue);
    EXPECT_EQ(px(314, 188), kLightGrey);
  });
  const auto r = run(s);
  EXPECT_TRUE(r.ended_by_script);
}

TEST(setup_event_loop, exit_after_edits_leaves_settings_unchanged) {
  reset_state();
  Script s;
  s.wait(100);
  for (const auto& [x, y] : {std::pair{130, 185}, {130, 245}, {315, 188}, {360, 233}, {330, 340},
                             {330, 300}}) {
    s.click(x, y).wait(50);
  }
  s.call([] { EXPECT_FALSE(same_settings(settings_draft, defaults)); });
  s.click(kExitX, kExitY).wait(300);
  const auto r = run(s);
  EXPECT_FALSE(r.ended_by_script);
  EXPECT_EQ(dialog_run.returns, 1);
  EXPECT_TRUE(same_settings(settings, defaults));
}

TEST(setup_event_loop, save_copies_the_whole_draft) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> clicks;  // before Save, 50 ms apart
    std::pair<int, int> save;                 // where Save is clicked
    Settings (*expected)();
    int16_t emotional_code;  // colour_code of the saved emotional colour; -1: not checked
  };
  const Case cases[] = {
      {"six edits, Save in its middle",
       {{130, 185}, {130, 365}, {315, 188}, {360, 203}, {330, 270}, {330, 377}},
       {kSaveX, kSaveY},
       [] {
         Settings e = defaults;
         e.grid_style = 0;
         e.archive_source = 0;
         e.physical_colour = ColourChoice{4, 0};
         e.emotional_colour = ColourChoice{4, 1};
         e.biorhythm_grid_colour = ColourChoice{2, 1};
         e.general_grid_colour = ColourChoice{4, 0};
         return e;
       },
       60},  // light red
      {"lower backdrop circle (the millimetre grid), Save at its area's top left corner",
       {{130, 185}},
       {285, 391},
       [] {
         Settings e = defaults;
         e.grid_style = 0;
         return e;
       },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_state();
    Script s;
    s.wait(100);
    for (const auto& [x, y] : c.clicks) s.click(x, y).wait(50);
    s.click(c.save.first, c.save.second).wait(300);
    const auto r = run(s);
    EXPECT_FALSE(r.ended_by_script);
    EXPECT_EQ(dialog_run.returns, 1);
    EXPECT_TRUE(same_settings(settings, c.expected()));
    EXPECT_EQ(settings.grid_style, 0);
    if (c.emotional_code >= 0) {
      EXPECT_EQ(colour_code(settings.emotional_colour), c.emotional_code);
    }
  }
}

TEST(setup_event_loop, general_row_b_cell_gives_dark_grey_or_black) {
  struct Case {
    bool toggle_light;
    int16_t code;
  };
  for (const Case& c : {Case{false, 56}, Case{true, 0}}) {
    reset_state();
    Script s;
    s.wait(100).click(315, 233).wait(50).click(345, 233).wait(50);
    if (c.toggle_light) s.click(360, 233).wait(50);
    s.click(353, 407).wait(300);
    run(s);
    SCOPED_TRACE(c.toggle_light ? "L off" : "L on");
    EXPECT_EQ(dialog_run.returns, 1);
    EXPECT_EQ(settings.general_colour.rgb, 0);
    EXPECT_EQ(colour_code(settings.general_colour), c.code);
  }
}

TEST(setup_event_loop, turning_light_off_erases_only_that_dot) {
  reset_state();
  Script s;
  s.wait(100).click(360, 188).wait(50).click(360, 218).wait(50).call([] {
    EXPECT_EQ(px(359, 188), kCyan);
    EXPECT_EQ(px(359, 218), kCyan);
  });
  s.click(360, 233).wait(50).call([] {
    EXPECT_EQ(px(359, 233), kLightGrey);  // general's light dot gone
    EXPECT_EQ(px(363, 233), kLightGrey);
    EXPECT_EQ(px(344, 233), kBlack);      // its colour dot stays
    EXPECT_EQ(px(359, 188), kCyan);       // the other rows' light dots stay
    EXPECT_EQ(px(359, 218), kCyan);
    EXPECT_EQ(px(344, 188), kBlue);
  });
  s.click(360, 188).wait(50).call([] {
    EXPECT_EQ(px(359, 188), kLightGrey);
    EXPECT_EQ(px(359, 218), kCyan);
  });
  const auto r = run(s);
  EXPECT_TRUE(r.ended_by_script);
}

TEST(setup_event_loop, a_waiting_key_closes_it_once_and_is_read) {
  struct Case {
    const char* name;
    std::vector<uint8_t> keys;
  };
  const Case cases[] = {{"letter", {'a'}}, {"Enter", {13}}, {"extended", {0, 75}}};
  for (const Case& c : cases) {
    reset_state();
    dialog_run.keys_before = c.keys;
    dialog_run.opens = 2;
    Script s;
    s.wait(200);
    const auto r = run(s);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dialog_run.returns, 1);           // the first opening closed at once
    EXPECT_TRUE(r.ended_by_script);  // the second one waits
  }
  reset_state();
  dialog_run.keys_before = {0, 75};
  Script s;
  s.wait(100);
  run(s);
  EXPECT_EQ(dialog_run.returns, 1);
  EXPECT_EQ(dialog_run.key_waiting_after, 0);  // both codes read
}

TEST(setup_event_loop, a_key_typed_while_open_closes_without_saving) {
  reset_state();
  Script s;
  s.wait(100).click(130, 185).wait(50).key('q').wait(100);
  const auto r = run(s);
  EXPECT_FALSE(r.ended_by_script);
  EXPECT_EQ(dialog_run.key_waiting_after, 0);
  EXPECT_TRUE(same_settings(settings, defaults));
}

// The colour matrix title: "Settaggio dei Colori" from x 260, "Setting Colors" from x 270,
// shadowed yellow text at y 148, alone in the band x 241..299, y 140..165.
TEST(draw_setup_dialog, colour_matrix_title_starts_at_the_edition_x) {
  reset_state();
  int first_yellow_x = -1;
  Script s;
  s.wait(100).call([&] {
    for (int x = 241; x <= 299 && first_yellow_x < 0; ++x) {
      for (int y = 140; y <= 165; ++y) {
        if (px(x, y) == kYellow) {
          first_yellow_x = x;
          break;
        }
      }
    }
  });
  run(s);
  const int title_x = ONDARA_TEST_EDITION_EN ? 270 : 260;
  EXPECT_GE(first_yellow_x, title_x);
  EXPECT_LE(first_yellow_x, title_x + 3);
}

// The vertical "GRIGLIE" / "GRIDS" reads upward with its top at y 285 (Italian) or 295
// (English); its white copy stands at x 270, alone in the band x 256..273 of the frame's gap.
TEST(draw_setup_dialog, vertical_grids_title_starts_at_the_edition_y) {
  reset_state();
  int top_white_y = -1;
  Script s;
  s.wait(100).call([&] {
    for (int y = 250; y <= 345 && top_white_y < 0; ++y) {
      for (int x = 256; x <= 273; ++x) {
        if (px(x, y) == kWhite) {
          top_white_y = y;
          break;
        }
      }
    }
  });
  run(s);
  const int title_y = ONDARA_TEST_EDITION_EN ? 295 : 285;
  EXPECT_GE(top_white_y, title_y);
  EXPECT_LE(top_white_y, title_y + 3);
}

// ---- The kept picture: later openings against whole drawings ----

namespace {

// One opening of the dialog drawn straight after the screen was painted: over the harness's
// background (background -1) or one colour, after the kept picture was forgotten or not.
struct Opening {
  Settings shown;
  bool forget = false;
  int background = -1;
};
// What an opening left: the whole frame and the graphics state that the dialog's loop goes on
// from.
struct Drawn {
  std::vector<uint8_t> frame;
  viewporttype viewport;
  int colour, bkcolor, x, y;
};

std::vector<Opening> openings;
std::vector<Drawn> drawn;

int openings_entry() {
  setup = SetupState{};
  start_graphics();
  for (const Opening& o : openings) {
    setviewport(0, 0, 639, 479, 1);
    if (o.background < 0) {
      for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) putpixel(x, y, test_support::background_colour(x, y));
      }
    } else {
      setfillstyle(SOLID_FILL, o.background);
      bar(0, 0, 639, 479);
    }
    settings = o.shown;
    if (o.forget) forget_setup_dialog_picture(setup);
    draw_setup_dialog(setup);
    Drawn d;
    const uint8_t* f = platform::frame_pixels();
    d.frame.assign(f, f + platform::kFramePixels);
    getviewsettings(&d.viewport);
    d.colour = getcolor();
    d.bkcolor = getbkcolor();
    d.x = getx();
    d.y = gety();
    drawn.push_back(std::move(d));
  }
  return 0;
}

// Draws the openings in one run of the program (one kept picture for all of them).
void draw_openings(std::vector<Opening> list) {
  openings = std::move(list);
  drawn.clear();
  platform::run_script(Script().wait(1), openings_entry, nullptr);
  ASSERT_EQ(drawn.size(), openings.size());
}

// The first pixel where two frames differ, as "(x, y): a against b", or "".
std::string first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) {
      std::ostringstream where;
      where << "(" << i % 640 << ", " << i / 640 << "): " << static_cast<int>(a[i]) << " against "
            << static_cast<int>(b[i]);
      return where.str();
    }
  }
  return a.size() == b.size() ? "" : "frames of other sizes";
}

void expect_same_state(const Drawn& a, const Drawn& b, const std::string& what) {
  EXPECT_EQ(a.viewport.left, b.viewport.left) << what;
  EXPECT_EQ(a.viewport.top, b.viewport.top) << what;
  EXPECT_EQ(a.viewport.right, b.viewport.right) << what;
  EXPECT_EQ(a.viewport.bottom, b.viewport.bottom) << what;
  EXPECT_EQ(a.viewport.clip, b.viewport.clip) << what;
  EXPECT_EQ(a.colour, b.colour) << what;
  EXPECT_EQ(a.bkcolor, b.bkcolor) << what;
  EXPECT_EQ(a.x, b.x) << what;
  EXPECT_EQ(a.y, b.y) << what;
}

int pixel(const Drawn& d, int x, int y) { return d.frame[static_cast<size_t>(y) * 640 + x]; }

}  // namespace

// The second opening, over another screen, from the kept picture: pixel for pixel what a whole
// drawing over that screen gives, and the same graphics state afterwards.
TEST(draw_setup_dialog, a_second_opening_shows_the_pixels_of_a_whole_drawing) {
  reset_state();
  draw_openings({{defaults, false, -1}, {defaults, false, kMagenta}, {defaults, true, kMagenta}});
  const Drawn &first = drawn[0], &kept = drawn[1], &whole = drawn[2];
  EXPECT_EQ(first_difference(kept.frame, whole.frame), "");
  expect_same_state(kept, whole, "kept against whole");
  expect_same_state(first, whole, "first against whole");

  // The current settings, as the whole drawing shows them (see draws_the_current_settings).
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pixel(kept, 128, 170 + 60 * i), kRed) << "switch " << i;
    EXPECT_EQ(pixel(kept, 128, 185 + 60 * i), kBlack) << "switch " << i;
  }
  EXPECT_EQ(pixel(kept, 344, 188), kBlue);
  EXPECT_EQ(pixel(kept, 359, 233), kCyan);
  EXPECT_EQ(pixel(kept, 308, 285), kRed);
  // The screen beneath stays outside the window and its shadow: above and left of the window,
  // and the two corners of the shadow's row that the shadow leaves, (100, 422) and (391, 422).
  EXPECT_EQ(pixel(kept, 99, 99), kMagenta);
  EXPECT_EQ(pixel(kept, 394, 200), kMagenta);
  EXPECT_EQ(pixel(kept, 100, 422), kMagenta);
  EXPECT_EQ(pixel(kept, 391, 422), kMagenta);
  EXPECT_EQ(pixel(kept, 392, 422), kDarkGrey);  // the shadow's corner
}

// Settings changed after the picture was kept (as Save leaves them) show on the next opening
// exactly as a whole drawing shows them: every combination of the switches, of the four curve
// colours as the matrix sets them and of the two grid colours.
TEST(draw_setup_dialog, changed_settings_show_as_a_whole_drawing_shows_them) {
  reset_state();
  std::vector<Settings> variants;
  for (int bits = 0; bits < 16; ++bits) {
    Settings s = defaults;
    for (int i = 0; i < 4; ++i) {
      int16_t Settings::*const fields[4] = {&Settings::grid_style, &Settings::print_target,
                                            &Settings::music, &Settings::archive_source};
      s.*fields[i] = static_cast<int16_t>((bits >> i) & 1);
    }
    variants.push_back(s);
  }
  const int16_t rgbs[3] = {4, 2, 1}, general_rgbs[3] = {4, 2, 0};
  for (int combo = 0; combo < 6 * 6 * 6 * 6; ++combo) {
    Settings s = defaults;
    ColourChoice* rows[4] = {&s.physical_colour, &s.emotional_colour, &s.mental_colour,
                             &s.general_colour};
    for (int r = 0, c = combo; r < 4; ++r, c /= 6) {
      rows[r]->rgb = r == 3 ? general_rgbs[c % 3] : rgbs[c % 3];
      rows[r]->light = static_cast<int16_t>((c / 3) % 2);
    }
    variants.push_back(s);
  }
  for (int combo = 0; combo < 6 * 6; ++combo) {
    Settings s = defaults;
    s.biorhythm_grid_colour = ColourChoice{rgbs[combo % 3], static_cast<int16_t>(combo / 3 % 2)};
    s.general_grid_colour =
        ColourChoice{rgbs[combo / 6 % 3], static_cast<int16_t>(combo / 18 % 2)};
    variants.push_back(s);
  }

  // Each variant: the defaults drawn whole and kept, the variant from the kept picture, then
  // the variant drawn whole (over one colour: the screen beneath is the other test's matter).
  for (size_t v = 0; v < variants.size(); ++v) {
    draw_openings({{defaults, true, kBrown}, {variants[v], false, kBrown}, {variants[v], true, kBrown}});
    ASSERT_EQ(first_difference(drawn[1].frame, drawn[2].frame), "") << "variant " << v;
    expect_same_state(drawn[1], drawn[2], "variant " + std::to_string(v));
  }

  // A few of them by the rule, on the kept opening: switch 0 off, the physical curve red
  // without light, the general one black with the light off, the monthly grid green.
  Settings s = defaults;
  s.grid_style = 0;
  s.physical_colour = ColourChoice{4, 0};
  s.general_colour = ColourChoice{0, 0};
  s.biorhythm_grid_colour = ColourChoice{2, 0};
  draw_openings({{defaults, true, -1}, {s, false, -1}});
  const Drawn& kept = drawn[1];
  EXPECT_EQ(pixel(kept, 128, 170), kBlack);      // switch 0: upper circle
  EXPECT_EQ(pixel(kept, 128, 185), kRed);        // and lower
  EXPECT_EQ(pixel(kept, 314, 188), kRed);        // physical: R
  EXPECT_EQ(pixel(kept, 344, 188), kLightGrey);  // no longer B
  EXPECT_EQ(pixel(kept, 344, 233), kBlack);      // general: its black dot
  EXPECT_EQ(pixel(kept, 359, 233), kLightGrey);  // without the light dot
  EXPECT_EQ(pixel(kept, 308, 255), kBlack);      // monthly grid: R off
  EXPECT_EQ(pixel(kept, 308, 270), kRed);        // G on
  EXPECT_EQ(pixel(kept, 308, 285), kBlack);      // B off
  EXPECT_EQ(pixel(kept, 308, 300), kBlack);      // L off
}
