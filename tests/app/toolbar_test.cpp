// The toolbar on the scripted PC: the forecast field, the month buttons and their
// auto-repeat on the 18.2 Hz tick, the setup command's save-under and its redraw path, and
// every command end to end through the dialogs and the charts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/program.h"
#include "app/toolbar.h"
#include "app/toolbar_tables.h"
#include "archive/names.h"
#include "charts/charts.h"
#include "setup/settings.h"
#include "platform/hosts/title_message.h"
#include "tests/app/scenario.h"

using scenario::Frame;
using scenario::px;
using scenario::TextPlace;
using scenario::at;

namespace {

// Points on the toolbar and in the dialogs.
constexpr int kBackX = 70, kForwardX = 140, kMonthY = 412;
constexpr int kDrawX = 100, kDrawY = 442;
constexpr int kSetupX = 35, kSetupY = 30;
constexpr int kArchiveX = 540, kArchiveY = 442;
constexpr int kSetupExitX = 170, kSetupSaveX = 320, kSetupButtonY = 400;

// Puts a forecast date in force and on the screen as the field would, without typing.
platform::Script& force_forecast(platform::Script& s, const char* text) {
  return s.call([text] {
    std::strcpy(scenario::program().forecast_date_text, text);
    scenario::program().forecast_changed = 1;
    refresh_forecast_display(scenario::program());
  });
}

// Hands the main loop an accepted person, as a pick in the archive dialog would.
platform::Script& force_person(platform::Script& s, const char* entry) {
  s.call([entry] {
    std::strcpy(scenario::program().entry_text, entry);
    scenario::program().entry_changed = 1;
  });
  return s.click(320, 300).wait(200);
}

// ---------------------------------------------------------------- the forecast field

struct PresetCase {
  int day, month, year;
  const char* preset;
};

class ForecastPreset : public ::testing::TestWithParam<PresetCase> {};

TEST_P(ForecastPreset, enter_accepts_today_and_shows_it_in_yellow) {
  const PresetCase& c = GetParam();
  Frame f;
  platform::Script s;
  s.set_date(c.day, c.month, c.year);
  scenario::leave_splash(s);
  scenario::enter_forecast(s, 0, "");
  scenario::capture(s, &f);
  scenario::run(s);
  EXPECT_STREQ(scenario::program().forecast_edit_buffer, c.preset);
  EXPECT_STREQ(scenario::program().forecast_date_text, c.preset);
  EXPECT_STREQ(scenario::program().shown_forecast_text, c.preset);
  EXPECT_TRUE(scenario::text_drawn(f, at(60, 388), c.preset, 14));
  // The field shows the text in white (63) at (296,441).
  EXPECT_TRUE(scenario::text_drawn(f, at(296, 441), c.preset, 15));
}

INSTANTIATE_TEST_SUITE_P(handle_toolbar_press, ForecastPreset,
                         ::testing::Values(PresetCase{5, 3, 1994, "5-3-1994"},
                                           PresetCase{31, 12, 1994, "31-12-1994"},
                                           PresetCase{1, 1, 2000, "1-1-2000"}),
                         [](const auto& p) { return scenario::param_name(p.param.preset); });

struct TypedCase {
  const char* typed;
  const char* shown;         // in force and on the screen afterwards
  const char* after_step;    // after one click on ">>"
};

class TypedForecast : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedForecast, shown_as_typed_and_rewritten_by_a_step) {
  const TypedCase& c = GetParam();
  Frame typed, stepped;
  platform::Script s;
  scenario::leave_splash(s);
  scenario::enter_forecast(s, 8, c.typed);
  scenario::capture(s, &typed);
  s.click(kForwardX, kMonthY).wait(300);
  scenario::capture(s, &stepped);
  scenario::run(s);
  EXPECT_STREQ(scenario::program().forecast_edit_buffer, c.typed) << "the field keeps what was typed";
  EXPECT_TRUE(scenario::text_drawn(typed, at(60, 388), c.shown, 14));
  EXPECT_STREQ(scenario::program().forecast_date_text, c.after_step);
  EXPECT_TRUE(scenario::text_drawn(stepped, at(60, 388), c.after_step, 14));
  // Nothing yellow is left of the longer text shown before.
  const int end = 60 + 8 * static_cast<int>(std::strlen(c.after_step));
  EXPECT_EQ(scenario::count_colour(stepped, end, 388, 179, 395, 14), 0);
}

INSTANTIATE_TEST_SUITE_P(
    handle_toolbar_press, TypedForecast,
    ::testing::Values(TypedCase{"1-4-1994", "1-4-1994", "1-5-1994"},
                      TypedCase{"  15/1/1994", "15/1/1994", "15-2-1994"},
                      TypedCase{"15 gen 1994", "15 gen 1994", "15-2-1994"}),
    [](const auto& p) { return scenario::param_name(p.param.typed); });

class RefusedForecast : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedForecast, keeps_the_date_in_force) {
  Frame before, after;
  platform::Script s;
  scenario::leave_splash(s);
  scenario::enter_forecast(s, 0, "");  // 5-3-1994 accepted
  scenario::capture(s, &before);
  scenario::enter_forecast(s, 8, GetParam());
  scenario::capture(s, &after);
  scenario::run(s);
  EXPECT_STREQ(scenario::program().forecast_date_text, "5-3-1994");
  EXPECT_STREQ(scenario::program().shown_forecast_text, "5-3-1994");
  EXPECT_STREQ(scenario::program().forecast_edit_buffer, GetParam()) << "the field keeps the typed text";
  EXPECT_TRUE(scenario::text_drawn(after, at(60, 388), "5-3-1994", 14));
  EXPECT_EQ(scenario::count_colour(before, 0, 380, 639, 399, 14),
            scenario::count_colour(after, 0, 380, 639, 399, 14));
}

// A name and a date; an impossible day; a year out of range; not a date at all.
INSTANTIATE_TEST_SUITE_P(handle_toolbar_press, RefusedForecast,
                         ::testing::Values("Anna,1-4-1994", "31-4-1994", "1-4-3001", "domani"),
                         [](const auto& p) { return scenario::param_name(p.param); });

TEST(handle_toolbar_press, month_buttons_do_nothing_before_a_forecast) {
  Frame before, after;
  platform::Script s;
  scenario::leave_splash(s);
  scenario::capture(s, &before);
  s.click(kForwardX, kMonthY).wait(300).click(kBackX, kMonthY).wait(300);
  scenario::capture(s, &after);
  scenario::run(s);
  EXPECT_STREQ(scenario::program().forecast_date_text, "");
  EXPECT_EQ(before, after) << scenario::first_differences(before, after);
}

// ---------------------------------------------------------------- month steps

struct StepCase {
  const char* start;
  int x;  // kBackX or kForwardX
  const char* after;
};

class MonthStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(MonthStep, one_click_one_step) {
  const StepCase& c = GetParam();
  Frame f;
  platform::Script s;
  scenario::leave_splash(s);
  force_forecast(s, c.start);
  s.wait(100).click(c.x, kMonthY).wait(600);
  scenario::capture(s, &f);
  scenario::run(s);
  EXPECT_STREQ(scenario::program().forecast_date_text, c.after);
  EXPECT_STREQ(scenario::program().shown_forecast_text, c.after);
  EXPECT_TRUE(scenario::text_drawn(f, at(60, 388), c.after, 14));
}

INSTANTIATE_TEST_SUITE_P(
    step_month_forward, MonthStep,
    ::testing::Values(StepCase{"5-3-1994", kForwardX, "5-4-1994"},
                      StepCase{"15-12-1994", kForwardX, "15-1-1995"},
                      StepCase{"31-1-1994", kForwardX, "31-1-1994"},    // 31-2 undone
                      StepCase{"29-1-1994", kForwardX, "29-1-1994"},    // 29-2-1994 undone
                      StepCase{"29-1-1996", kForwardX, "29-2-1996"},    // leap year
                      StepCase{"15-12-3000", kForwardX, "15-1-3000"},   // the year stays 3000
                      StepCase{"31-3-1994", kForwardX, "31-3-1994"}),  // 31-4 undone
    [](const auto& p) {
      return scenario::param_name(p.param.start) + (p.param.x == kBackX ? "_back" : "_forward");
    });

INSTANTIATE_TEST_SUITE_P(
    step_month_back, MonthStep,
    ::testing::Values(StepCase{"5-3-1994", kBackX, "5-2-1994"},
                      StepCase{"15-1-1995", kBackX, "15-12-1994"},
                      StepCase{"29-3-1994", kBackX, "29-3-1994"},    // 29-2-1994 undone
                      StepCase{"15-1-1400", kBackX, "15-1-1400"},    // 15-12-1399 undone
                      StepCase{"31-12-1994", kBackX, "31-12-1994"}),  // 31-11 undone
    [](const auto& p) {
      return scenario::param_name(p.param.start) + (p.param.x == kBackX ? "_back" : "_forward");
    });

// Steps a held month button has made n ticks of the 18.2 Hz clock after the press: the
// waits 20, 15, 10 and 2 fiftieths of a second are 8, 6, 4 and then 1 tick.
int steps_after_ticks(int n) {
  if (n < 8) return 0;
  if (n < 14) return 1;
  if (n < 18) return 2;
  return n - 15;
}

// The first millisecond of tick k: now_ms * 182 / 10000 reaches k.
int tick_start_ms(int k) { return (k * 10000 + 181) / 182; }

std::string june_1994_plus(int months) {
  const int m = 6 + months;
  return "15-" + std::to_string((m - 1) % 12 + 1) + "-" + std::to_string(1994 + (m - 1) / 12);
}

TEST(handle_toolbar_press, held_month_button_repeats_on_the_tick) {
  // The press falls 5 ms into tick 40, so the loop starts counting from tick 40; each probe
  // looks halfway through tick 40 + n; the release comes 2000 ms after the press.
  const int press_ms = tick_start_ms(40) + 5;
  const int probes[] = {7, 8, 13, 14, 17, 18, 19, 20, 25, 35};
  std::string seen[10];
  platform::Script s;
  scenario::leave_splash(s);  // 1160 ms
  force_forecast(s, "15-6-1994");
  s.move(kForwardX, kMonthY).wait(press_ms - 1160).press();
  int now = press_ms;
  for (int i = 0; i < 10; ++i) {
    const int when = tick_start_ms(40 + probes[i]) + 27;
    s.wait(when - now).call([&seen, i] { seen[i] = scenario::program().forecast_date_text; });
    now = when;
  }
  s.wait(press_ms + 2000 - now).release().wait(500);
  scenario::run(s);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(seen[i], june_1994_plus(steps_after_ticks(probes[i])))
        << probes[i] << " ticks after the press";
  }
  // The release falls in tick 76, 36 ticks after the press: 21 steps, none after it.
  EXPECT_EQ(std::string(scenario::program().forecast_date_text), june_1994_plus(21));
}

TEST(handle_toolbar_press, moving_off_a_held_month_button_stops_it) {
  platform::Script s;
  scenario::leave_splash(s);
  force_forecast(s, "15-6-1994");
  // Held for 500 ms (9 ticks: one step), then moved off and held 1 s more.
  s.move(kForwardX, kMonthY).press().wait(500).move(kForwardX, 380).wait(1000).release();
  s.wait(300);
  scenario::run(s);
  EXPECT_STREQ(scenario::program().forecast_date_text, "15-7-1994");
}

// ---------------------------------------------------------------- the setup command

TEST(handle_toolbar_press, setup_save_under_puts_the_screen_back) {
  Frame before, open, after;
  platform::Script s;
  scenario::leave_splash(s);
  force_person(s, "Rossi Mario,15-1-1960");
  force_forecast(s, "1-3-1994");
  s.click(kDrawX, kDrawY).wait(600);
  scenario::capture(s, &before);
  s.click(kSetupX, kSetupY).wait(800);
  scenario::capture(s, &open);
  s.click(kSetupExitX, kSetupButtonY).wait(800);
  scenario::capture(s, &after);
  scenario::run(s);
  EXPECT_EQ(px(open, 107, 300), 7) << "the setup window's light grey over the charts";
  EXPECT_NE(before, open);
  EXPECT_EQ(before, after) << scenario::first_differences(before, after);
}

TEST(handle_toolbar_press, setup_without_save_under_redraws_the_main_screen) {
  Frame pristine, after;
  platform::Script s;
  s.fail(platform::ScriptFailure::alloc);
  scenario::leave_splash(s);
  scenario::capture(s, &pristine);
  force_person(s, "Rossi Mario,15-1-1960");
  scenario::enter_forecast(s, 0, "");
  s.click(kDrawX, kDrawY).wait(600);
  s.click(kSetupX, kSetupY).wait(800).click(kSetupExitX, kSetupButtonY).wait(800);
  scenario::capture(s, &after);
  scenario::run(s);
  // The whole main screen again, without name, birth date, forecast date or charts.
  EXPECT_EQ(pristine, after) << scenario::first_differences(pristine, after);
  EXPECT_STREQ(scenario::program().entry_text, "");
  EXPECT_STREQ(scenario::program().last_entry_text, "");
  EXPECT_STREQ(scenario::program().birth_date_text, "15-1-1960") << "kept for the draw command";
  EXPECT_STREQ(scenario::program().forecast_date_text, "5-3-1994") << "kept for the draw command";
  EXPECT_EQ(scenario::program().redraw_requested, 0);
}

// ---------------------------------------------------------------- commands end to end

// The physical curve's day 1 for 15-1-1960 in March 1994 (value -0.730836): curve viewport
// (43,107), x 9, y floor((1 + 0.730836) x 50) = 86.
constexpr int kPhysicalDay1X = 52, kPhysicalDay1Y = 193;

TEST(handle_toolbar_press, archive_pick_then_draw_charts_the_person) {
  Frame f;
  platform::Script s;
  s.set_archive(scenario::write_archive(
      "Verdi Luca,1-12-1985\nRossi Mario,15-1-1960\nBianchi Anna,3-3-1970\n"));
  scenario::leave_splash(s);
  s.click(kArchiveX, kArchiveY).wait(800);
  s.click(400, 247).wait(600);  // list line 1: the second entry in byte order
  scenario::enter_forecast(s, 8, "1-3-1994");
  s.click(kDrawX, kDrawY).wait(600);
  scenario::capture(s, &f);
  scenario::run(s);
  EXPECT_STREQ(scenario::program().name_text, "Rossi Mario");
  EXPECT_TRUE(scenario::text_drawn(f, at(245, 400), "Rossi Mario", 1));
  EXPECT_TRUE(scenario::text_drawn(f, at(270, 420), "15-1-1960", 1));
  EXPECT_EQ(px(f, kPhysicalDay1X, kPhysicalDay1Y), 1) << "physical curve, day 1, blue";
  EXPECT_TRUE(scenario::text_drawn(f, at(480, 405), "3/1994 15-1-1960", 9));
}

TEST(handle_toolbar_press, saved_colour_shows_at_the_next_draw) {
  Frame first, second;
  platform::Script s;
  scenario::leave_splash(s);
  force_person(s, "Rossi Mario,15-1-1960");
  force_forecast(s, "1-3-1994");
  s.click(kDrawX, kDrawY).wait(600);
  scenario::capture(s, &first);
  // Physical curve red: the matrix cell of row 0, column R; then Save.
  s.click(kSetupX, kSetupY).wait(800).click(318, 188).wait(300);
  s.click(kSetupSaveX, kSetupButtonY).wait(800);
  s.click(kDrawX, kDrawY).wait(600);
  scenario::capture(s, &second);
  scenario::run(s);
  EXPECT_EQ(scenario::program().settings.physical_colour.rgb, 4);
  EXPECT_EQ(px(first, kPhysicalDay1X, kPhysicalDay1Y), 1) << "blue before";
  EXPECT_EQ(px(second, kPhysicalDay1X, kPhysicalDay1Y), 4) << "red after Save and Draw";
  EXPECT_EQ(px(second, 65, 101), 4) << "the physical legend dot red";
}

// The charted dates are forgotten by the setup command only when the dialog changed the
// settings: Save with a change, not Save without one, nor Exit after changes.
TEST(handle_toolbar_press, setup_forgets_the_charted_dates_only_when_the_settings_changed) {
  struct Case {
    const char* what;
    bool change;   // click the red cell of the physical row first
    bool save;     // Save! (else Exit!)
    bool forgets;  // last_charted_dates zeroed afterwards
  };
  const Settings initial = scenario::program().settings;
  for (const Case& c : {Case{"save with a change", true, true, true},
                        Case{"save without a change", false, true, false},
                        Case{"exit after a change", true, false, false}}) {
    SCOPED_TRACE(c.what);
    scenario::program().settings = initial;
    platform::Script s;
    scenario::leave_splash(s);
    force_person(s, "Rossi Mario,15-1-1960");
    force_forecast(s, "1-3-1994");
    s.click(kDrawX, kDrawY).wait(600);
    s.click(kSetupX, kSetupY).wait(800);
    if (c.change) s.click(318, 188).wait(300);
    s.click(c.save ? kSetupSaveX : kSetupExitX, kSetupButtonY).wait(800);
    DateYMD after[2] = {};
    s.call([&after] { std::copy(scenario::program().last_charted_dates, scenario::program().last_charted_dates + 2, after); });
    scenario::run(s);
    EXPECT_EQ(after[0].year, c.forgets ? 0 : 1960);
    EXPECT_EQ(after[1].year, c.forgets ? 0 : 1994);
  }
}

TEST(handle_toolbar_press, draw_after_a_redraw_draws_again) {
  Frame drawn, redrawn, drawn_again;
  platform::Script s;
  s.fail(platform::ScriptFailure::alloc, 1);  // the setup command's save-under
  scenario::leave_splash(s);
  force_person(s, "Rossi Mario,15-1-1960");
  force_forecast(s, "1-3-1994");
  s.click(kDrawX, kDrawY).wait(600);
  scenario::capture(s, &drawn);
  s.click(kSetupX, kSetupY).wait(800).click(kSetupExitX, kSetupButtonY).wait(800);
  scenario::capture(s, &redrawn);
  s.click(kDrawX, kDrawY).wait(600);
  scenario::capture(s, &drawn_again);
  scenario::run(s);
  EXPECT_EQ(px(drawn, kPhysicalDay1X, kPhysicalDay1Y), 1) << "charted";
  EXPECT_EQ(px(redrawn, kPhysicalDay1X, kPhysicalDay1Y), 7) << "empty panel after the redraw";
  EXPECT_EQ(px(drawn_again, kPhysicalDay1X, kPhysicalDay1Y), 1) << "charted again, same dates";
}

TEST(handle_toolbar_press, draw_twice_with_the_same_dates_draws_once) {
  Frame first, second;
  platform::Script s;
  scenario::leave_splash(s);
  force_person(s, "Rossi Mario,15-1-1960");
  force_forecast(s, "1-3-1994");
  s.click(kDrawX, kDrawY).wait(600);
  scenario::capture(s, &first);
  s.click(kDrawX, kDrawY).wait(600);
  scenario::capture(s, &second);
  scenario::run(s);
  EXPECT_EQ(px(first, kPhysicalDay1X, kPhysicalDay1Y), 1);
  EXPECT_EQ(first, second) << scenario::first_differences(first, second);
}

}  // namespace

// The setup's "Music" switch: saved silent, a key the forecast field refuses sounds none of
// the warning's eight tones (659 and 880 Hz, four times); saved on (the default), all eight.
TEST(setup_command, music_set_to_silent_silences_the_warning_tones) {
  struct Case {
    const char* what;
    bool silent;     // click the lower Music choice ("be quite") before Save
    int tones;       // tone lines of the log after the refused key
  };
  static const Case cases[] = {
      {"music on", false, 8},
      {"music silent", true, 0},
  };
  for (const Case& c : cases) {
    platform::Script s;
    scenario::leave_splash(s);
    s.click(kSetupX, kSetupY).wait(800);
    if (c.silent) s.click(130, 296).wait(300);
    s.click(kSetupSaveX, kSetupButtonY).wait(800);
    s.click(370, 442).wait(500).key_name("right").wait(500).key_name("enter").wait(500);
    const platform::RunResult r = scenario::run(s);
    int tones = 0, high = 0;
    for (const std::string& line : r.log) {
      if (line.rfind("tone ", 0) != 0) continue;
      ++tones;
      if (line.rfind("tone 880 ", 0) == 0) ++high;
    }
    EXPECT_EQ(tones, c.tones) << c.what;
    EXPECT_EQ(high, c.tones / 2) << c.what;
    EXPECT_EQ(scenario::program().settings.music, c.silent ? 0 : 1) << c.what;
  }
}

// Why nothing happened, handed to the host for its title: a forecast text that is not a date,
// Draw before a person or a date is set; nothing when the date is taken and Draw draws.
TEST(handle_toolbar_press, says_why_it_did_nothing) {
  struct Case {
    const char* what;
    void (*steps)(platform::Script&);
    const char* why;
  };
  static const Case cases[] = {
      {"Draw with nobody chosen", [](platform::Script& s) { s.click(kDrawX, kDrawY).wait(600); },
       "Draw: first pick a person with DATA and set the date after Prevision"},
      {"a forecast text that is not a date",
       [](platform::Script& s) { scenario::enter_forecast(s, 8, "3-x-1994"); },
       "dates are written 15-03-1994"},
      {"a person, a forecast date and Draw",
       [](platform::Script& s) {
         force_person(s, "Rossi Mario,15-1-1960");
         scenario::enter_forecast(s, 8, "1-3-1994");
         s.click(kDrawX, kDrawY).wait(600);
       },
       ""},
  };
  static std::string said;
  for (const Case& c : cases) {
    platform::take_why();  // nothing left from before
    said = "(not probed)";
    platform::Script s;
    scenario::leave_splash(s);
    c.steps(s);
    s.call([] { said = platform::take_why(); });
    scenario::run(s);
    EXPECT_EQ(said, c.why) << c.what;
  }
}
