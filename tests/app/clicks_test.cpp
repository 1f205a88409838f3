// Clicks on the scripted PC as the mouse driver hands them to the program: a press made while
// the program was not reading the mouse (a text field open, the splash's pause) does nothing
// afterwards, and a quick click, whose press and release both fall between two polls, does
// what a 60 ms click does on every toolbar button and in both dialogs.
//
// The oracle of each case is the same session with the click made differently (a 60 ms click
// for a quick one, no click at all for a stale one): the same frame at the end, the same log.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "app/program.h"
#include "app/toolbar.h"
#include "archive/names.h"
#include "charts/charts.h"
#include "tests/app/scenario.h"

using scenario::Frame;

namespace {

// Points on the main screen and in the dialogs.
constexpr int kBackX = 70, kForwardX = 140, kMonthY = 412;
constexpr int kDrawX = 100, kDrawY = 442;
constexpr int kSetupX = 35, kSetupY = 30;
constexpr int kExitX = 605, kExitY = 30;
constexpr int kArchiveX = 540, kArchiveY = 442;
constexpr int kFieldX = 370, kFieldY = 443;
constexpr int kChartSpotX = 320, kChartSpotY = 150;  // inside the upper chart panel, no button
constexpr int kSetupExitX = 170, kSetupSaveX = 320, kSetupButtonY = 400;
constexpr int kFirstNameX = 400, kFirstNameY = 232;  // the archive dialog's first line
constexpr int kNextPageX = 575, kPageY = 350;

// What a run left: its log, the frame at its end, the forecast and entry texts.
struct Outcome {
  platform::RunResult result;
  Frame frame;
  std::string forecast, entry;
};

// Runs the session: the splash left, the archive of nine people loaded (two pages), the
// forecast 5-3-1994 and a person in force, then what steps appends; the frame and the texts
// are kept at the end, when the program is still running then.
Outcome session(const std::function<void(platform::Script&)>& steps) {
  Outcome out;
  platform::Script s;
  s.set_archive(scenario::write_archive(
      "Rossi Mario,15-1-1960\nBianchi Anna,3-3-1970\nVerdi Luca,1-12-1985\nNeri Carla,2-2-1990\n"
      "Gialli Paolo,9-9-1999\nBlu Sara,4-4-1944\nViola Ugo,5-5-1955\nRosa Lia,6-6-1966\n"
      "Grigi Ivo,7-7-1977\n"));
  scenario::leave_splash(s);
  // The forecast in force and a person taken over, as the field and the archive dialog would
  // leave them (the click on an empty spot lets the main loop take the person over).
  s.call([] {
    std::strcpy(scenario::program().forecast_date_text, "5-3-1994");
    scenario::program().forecast_changed = 1;
    refresh_forecast_display(scenario::program());
    std::strcpy(scenario::program().entry_text, "Rossi Mario,15-1-1960");
    scenario::program().entry_changed = 1;
  });
  s.click(kChartSpotX, kChartSpotY).wait(200);
  steps(s);
  scenario::capture(s, &out.frame);
  s.call([&out] {
    out.forecast = scenario::program().forecast_date_text;
    out.entry = scenario::program().entry_text;
  });
  out.result = scenario::run_maybe_ending(s);
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

void expect_same(const Outcome& a, const Outcome& b) {
  EXPECT_EQ(joined(a.result.log), joined(b.result.log));
  EXPECT_EQ(a.forecast, b.forecast);
  EXPECT_EQ(a.entry, b.entry);
  EXPECT_TRUE(a.frame == b.frame) << scenario::first_differences(a.frame, b.frame, 5);
}

// A click whose press and release come at the same moment, between two polls.
platform::Script& quick_click(platform::Script& s, int x, int y) {
  return s.move(x, y).press().release();
}

// ---------------------------------------------------------------- stale presses

// Opens the forecast field and leaves it waiting for keys.
platform::Script& open_field(platform::Script& s) { return s.click(kFieldX, kFieldY).wait(440); }

TEST(mouse_poll, a_click_in_an_open_field_is_not_carried_out_at_the_pointer_after_enter) {
  // The press on an empty spot, then the pointer over Exit! without a click, then Enter.
  const Outcome clicked = session([](platform::Script& s) {
    open_field(s).click(kChartSpotX, kChartSpotY).wait(300).move(kExitX, kExitY).wait(300);
    s.key_name("enter").wait(1000);
  });
  EXPECT_TRUE(clicked.result.ended_by_script) << joined(clicked.result.log);
  const Outcome moved = session([](platform::Script& s) {
    open_field(s).wait(360).move(kExitX, kExitY).wait(300).key_name("enter").wait(1000);
  });
  expect_same(clicked, moved);
}

TEST(mouse_poll, buttons_clicked_while_the_field_is_open_do_nothing_after_it) {
  const Outcome clicked = session([](platform::Script& s) {
    open_field(s).click(kArchiveX, kArchiveY).wait(300).click(kSetupX, kSetupY).wait(300);
    s.key_name("enter").wait(1500);
  });
  const Outcome typed = session([](platform::Script& s) {
    open_field(s).wait(360).move(kArchiveX, kArchiveY).wait(360).move(kSetupX, kSetupY).wait(300);
    s.key_name("enter").wait(1500);
  });
  expect_same(clicked, typed);
}

TEST(mouse_poll, a_click_in_the_open_field_does_not_open_it_again) {
  // Were the field open again, Escape would sound its rejection tone.
  const Outcome clicked = session([](platform::Script& s) {
    open_field(s).click(kFieldX, kFieldY).wait(300).key_name("enter").wait(800);
    s.key_name("esc").wait(800);
  });
  EXPECT_EQ(joined(clicked.result.log), "end of script\n");
}

TEST(mouse_poll, a_button_held_since_the_field_was_open_is_no_press) {
  const Outcome held = session([](platform::Script& s) {
    open_field(s).move(kFieldX, kFieldY).press().wait(300).key_name("enter").wait(800);
    s.key_name("esc").wait(800).release().wait(300).key_name("esc").wait(300);
  });
  EXPECT_EQ(joined(held.result.log), "end of script\n");
}

TEST(mouse_poll, a_click_during_the_splash_pause_is_dropped) {
  platform::Script s;
  s.wait(100).click(330, 245).wait(300).click(kExitX, kExitY).wait(2000);
  const platform::RunResult r = scenario::run(s);
  EXPECT_TRUE(r.ended_by_script) << joined(r.log);
}

// ---------------------------------------------------------------- quick clicks

struct QuickCase {
  const char* name;
  std::function<void(platform::Script&)> before;  // brings up the screen of the click
  int x, y;                                       // where the click is made
  unsigned settle;                                // ms to wait after it
};

void PrintTo(const QuickCase& c, std::ostream* os) { *os << c.name; }

class QuickClick : public ::testing::TestWithParam<QuickCase> {};

TEST_P(QuickClick, does_what_a_60_ms_click_does) {
  const QuickCase& c = GetParam();
  Frame before;
  const Outcome slow = session([&](platform::Script& s) {
    c.before(s);
    scenario::capture(s, &before);
    s.click(c.x, c.y).wait(c.settle);
  });
  const Outcome quick = session([&](platform::Script& s) {
    c.before(s);
    quick_click(s, c.x, c.y).wait(c.settle + 60);
  });
  expect_same(quick, slow);
  // The 60 ms click did something to see.
  EXPECT_FALSE(slow.frame == before && slow.result.ended_by_script) << c.name;
}

void nothing(platform::Script&) {}
void open_setup(platform::Script& s) { s.click(kSetupX, kSetupY).wait(800); }
void open_archive(platform::Script& s) { s.click(kArchiveX, kArchiveY).wait(800); }

INSTANTIATE_TEST_SUITE_P(
    mouse_poll, QuickClick,
    ::testing::Values(QuickCase{"month_back", nothing, kBackX, kMonthY, 600},
                      QuickCase{"month_forward", nothing, kForwardX, kMonthY, 600},
                      QuickCase{"draw", nothing, kDrawX, kDrawY, 1500},
                      QuickCase{"setup", nothing, kSetupX, kSetupY, 1500},
                      QuickCase{"exit", nothing, kExitX, kExitY, 600},
                      QuickCase{"archive", nothing, kArchiveX, kArchiveY, 1500},
                      QuickCase{"setup_save", open_setup, kSetupSaveX, kSetupButtonY, 1500},
                      QuickCase{"setup_exit", open_setup, kSetupExitX, kSetupButtonY, 1500},
                      QuickCase{"archive_pick", open_archive, kFirstNameX, kFirstNameY, 1500},
                      QuickCase{"archive_page", open_archive, kNextPageX, kPageY, 1500}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(mouse_poll, five_quick_clicks_on_a_month_button_step_five_months) {
  const Outcome quick = session([](platform::Script& s) {
    for (int i = 0; i < 5; ++i) quick_click(s, kForwardX, kMonthY).wait(300);
    s.wait(300);
  });
  EXPECT_EQ(quick.forecast, "5-8-1994");
}

TEST(mouse_poll, a_quick_click_opens_the_field) {
  // Escape in the open field sounds the rejection tone: four pairs of 659 and 880 Hz.
  const Outcome quick = session([](platform::Script& s) {
    quick_click(s, kFieldX, kFieldY).wait(500).key_name("esc").wait(500);
  });
  EXPECT_EQ(joined(quick.result.log),
            "tone 659 20\ntone 880 20\ntone 659 20\ntone 880 20\ntone 659 20\ntone 880 20\n"
            "tone 659 20\ntone 880 20\nend of script\n");
}

}  // namespace
