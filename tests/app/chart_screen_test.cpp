// The chart screen drawn directly against the program clicked through the same way on the
// scripted PC (the person typed into the archive dialog, the settings saved in the setup
// dialog, the month's date confirmed in the forecast field, Draw): the same frame, pixel for
// pixel. Built once with each edition.
#include "app/chart_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display/frame.h"
#include "platform/machine.h"
#include "tests/app/scenario.h"
#include "tools/chart_file.h"

namespace {

using scenario::Frame;
using scenario::px;

struct Case {
  const char* what;
  std::string name;        // empty: a birth date alone
  std::string birth_text;
  DateYMD birth;
  DateYMD month;
  DayCount count;
  Settings settings;
};

Settings changed_settings() {
  Settings s = default_settings;
  s.grid_style = 0;                          // millimetre grids
  s.physical_colour = ColourChoice{4, 1};    // light red
  s.general_colour = ColourChoice{0, 0};     // black
  s.biorhythm_grid_colour = ColourChoice{2, 1};  // light green
  return s;
}

// The program clicked through to the chart, as `ondara chart` once did it, its frame at the end.
Frame clicked_through(const Case& c) {
  chart_file::Request r;
  r.birth = c.birth;
  r.birth_text = c.birth_text;
  r.name = c.name;
  r.month = c.month;
  r.count = c.count;
  r.settings = c.settings;
  platform::Script script;
  std::string error;
  EXPECT_TRUE(platform::parse_script(chart_file::screen_script(r, "unused.png"), &script, &error,
                                     nullptr))
      << error;
  script.commands.pop_back();  // the shot
  Frame frame;
  scenario::capture(script, &frame);
  ProgramOptions options;
  options.count = c.count;
  const platform::RunResult result = scenario::run(script, options);
  EXPECT_TRUE(result.ended_by_script) << result.error;
  return frame;
}

Frame drawn_directly(const Case& c, bool* charted) {
  ChartScreen screen;
  screen.entry = c.name.empty() ? c.birth_text : c.name + "," + c.birth_text;
  screen.month = c.month;
  screen.count = c.count;
  screen.settings = c.settings;
  const auto pc = std::make_unique<platform::Machine>();
  *charted = draw_chart_screen(screen, edition_texts, *pc);
  const uint8_t* f = pc->display.pixels;
  return Frame(f, f + platform::kFramePixels);
}

}  // namespace

TEST(draw_chart_screen, the_same_frame_as_the_program_after_draw) {
  const Case cases[] = {
      {"a named person, the default settings", "Rossi Mario", "15-1-1960", {1960, 1, 15},
       {1994, 3, 5}, DayCount::original, default_settings},
      {"a date alone, a leap February, changed grid and colours", "", "3-7-1972", {1972, 7, 3},
       {2000, 2, 29}, DayCount::original, changed_settings()},
      {"the calendar count, the longest name the dialog takes", "Abcdefghijklmnopqrstuv",
       "29-2-1964", {1964, 2, 29}, {2026, 12, 26}, DayCount::calendar, default_settings},
  };
  for (const Case& c : cases) {
    const Frame reference = clicked_through(c);
    bool charted = false;
    const Frame direct = drawn_directly(c, &charted);
    EXPECT_TRUE(charted) << c.what;
    ASSERT_EQ(direct.size(), reference.size()) << c.what;
    EXPECT_EQ(direct, reference) << c.what << ": " << scenario::first_differences(reference, direct);
  }
}

TEST(draw_chart_screen, draws_the_charts_and_the_person) {
  const Case c = {"", "Rossi Mario", "15-1-1960", {1960, 1, 15}, {1994, 3, 5},
                  DayCount::original, default_settings};
  bool charted = false;
  const Frame f = drawn_directly(c, &charted);
  ASSERT_TRUE(charted);
  // 1 March 1994: physical -0.730836, in blue (1) at row 107 + 86 of the monthly chart.
  EXPECT_EQ(px(f, 52, 107 + 86), 1);
  // The name in blue (1) in the information box, the forecast date in yellow (14) above the
  // month buttons.
  EXPECT_TRUE(scenario::text_drawn(f, scenario::at(245, 400), "Rossi Mario", 1));
  EXPECT_TRUE(scenario::text_drawn(f, scenario::at(60, 388), "5-3-1994", 14));
}

TEST(draw_chart_screen, an_entry_the_main_loop_refuses_charts_nothing) {
  const Case c = {"", "Rossi Mario", "31-2-1960", {1960, 2, 31}, {1994, 3, 5},
                  DayCount::original, default_settings};
  bool charted = true;
  const Frame f = drawn_directly(c, &charted);
  EXPECT_FALSE(charted);
  EXPECT_EQ(scenario::count_colour(f, 245, 400, 455, 407, 1), 0) << "no name shown";
  EXPECT_EQ(scenario::count_colour(f, 43, 107, 600, 207, 1), 0) << "no physical curve";
}
