// The charts on a virtual PC: every test draws on a fresh light grey frame (the main window's
// background) in the 8 x 8 font at size 1, the text style the toolbar's buttons leave.
// Built twice, once with each edition's texts (ONDARA_ENGLISH for the English one).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "archive/names.h"
#include "charts/charts.h"
#include "editions/texts.h"
#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "platform/hosts/script/script_host.h"
#include "setup/settings.h"
#include "tests/support/frame.h"
#include "tests/support/glyphs.h"

namespace {

using namespace test_support::colours;
using test_support::frame_copy;
using test_support::px;

constexpr int kMarker = kLightMagenta;  // no chart draws it

// What the charts draw from, as the program's state record holds it: fresh for every run of
// on_screen (the default settings, no dates, nothing charted yet).
struct ChartsUnderTest {
  ChartState charts;
  Settings settings = default_settings;
  char birth_date_text[30] = {};
};
ChartsUnderTest under_test;
Settings& settings = under_test.settings;
char (&birth_date_text)[30] = under_test.birth_date_text;
char (&forecast_date_text)[19] = under_test.charts.forecast_date_text;
DayCount& chart_day_count = under_test.charts.chart_day_count;
DateYMD (&last_charted_dates)[2] = under_test.charts.last_charted_dates;
char (&chart_value_text)[30] = under_test.charts.chart_value_text;
int16_t& last_label_weekday = under_test.charts.last_label_weekday;
int16_t& last_label_count = under_test.charts.last_label_count;

// The charts' calls on that state.
void draw_charts() { ::draw_charts(under_test.charts, settings, birth_date_text, edition_texts); }
void forget_last_charted_dates() { ::forget_last_charted_dates(under_test.charts); }
void draw_legend_dots() { ::draw_legend_dots(settings); }

void (*test_body)();

// Runs body on a fresh virtual PC, in graphics mode with the frame light grey.
void on_screen(void (*body)()) {
  under_test = ChartsUnderTest{};
  test_body = body;
  platform::Script script;
  const platform::RunResult result = platform::run_script(
      script,
      []() -> int {
        int driver = VGA, mode = VGAHI;
        registerbgidriver(&EGAVGA_driver);
        initgraph(&driver, &mode, "");
        EXPECT_EQ(graphresult(), grOk);
        setfillstyle(1, kLightGrey);
        bar(0, 0, 639, 479);
        settextstyle(0, 0, 1);
        test_body();
        return 0;
      },
      nullptr);
  EXPECT_FALSE(result.script_error) << result.error;
}

void set_dates(const char* birth, const char* forecast) {
  std::strcpy(birth_date_text, birth);
  std::strcpy(forecast_date_text, forecast);
}

// Puts a pixel that no chart draws inside the monthly chart's cleared area, at (300,150).
void mark() {
  setviewport(0, 0, 639, 479, 1);
  putpixel(300, 150, kMarker);
  EXPECT_EQ(px(300, 150), kMarker);
}

// The text's cells hold its glyph pixels in colour and nothing but background around them.
void expect_text(const char* text, int x, int y, int colour, int background) {
  EXPECT_TRUE(test_support::cells_show_text(text, x, y, colour, background));
}

// The cycle value of a day count as the biorhythm defines it: sin(2 pi n / P) with the ten-decimal
// full turn, the remainder taken first.
double cycle(int count, double period) {
  return std::sin(std::fmod(count, period) * 6.28318530718 / period);
}
constexpr double kPeriods[3] = {23.0, 28.0, 33.0};
// Row of a value in a curve viewport: (1 - v) x 50 with the fraction dropped.
int curve_row(double v) { return static_cast<int>((1.0 - v) * 50.0); }

// The day count from 15-1-1960 to 1 March 1994.
constexpr int kCountMarch1 = 12463;

// Weekday initials of 1 to 7 March 1994, a Tuesday first.
#ifdef ONDARA_ENGLISH
const char* const kMarchWeek[7] = {"T", "W", "T", "F", "S", "S", "M"};
#else
const char* const kMarchWeek[7] = {"M", "M", "G", "V", "S", "D", "L"};
#endif

}  // namespace

TEST(draw_charts, weekday_initials_of_march_1994) {
  on_screen([] {
    set_dates("15-1-1960", "5-3-1994");
    draw_charts();
    for (int d = 1; d <= 31; ++d) {
      const bool sunday = d == 6 || d == 13 || d == 20 || d == 27;
      expect_text(kMarchWeek[(d - 1) % 7], 50 + 18 * (d - 1), 230,
                  sunday ? kLightRed : kBlue, kLightGrey);
    }
    EXPECT_EQ(last_label_count, 31);
    EXPECT_EQ(last_label_weekday, 5);  // Tuesday
  });
}

TEST(draw_charts, curves_of_march_1994_at_the_given_values) {
  on_screen([] {
    set_dates("15-1-1960", "5-3-1994");
    draw_charts();
    struct Case {
      int x, y, colour;
    };
    const Case cases[] = {
        // Day 1: physical -0.730836, emotional 0.623490, mental -0.866025, overall their mean.
        {52, 107 + 86, kBlue},
        {52, 107 + 18, kRed},
        {52, 107 + 93, kGreen},
        {51, 277 + 66, kDarkGrey},
        // Day 31: physical 0.887885, emotional 0.900969, mental -0.458227.
        {592, 107 + 5, kBlue},
        {592, 107 + 4, kRed},
        {592, 107 + 72, kGreen},
        {591, 277 + 27, kDarkGrey},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(px(c.x, c.y), c.colour) << "pixel (" << c.x << "," << c.y << ")";
    }
  });
}

namespace {

// Checks the 31 days of a March chart whose 1 March has the given day count: each of the
// three curves crosses a day's column in one pixel of its colour (a later curve at the same
// row covers it), and the overall curve in dark grey at the mean of the three.
void expect_curves_of_march(int count_of_day_1) {
  const int colours[3] = {kBlue, kRed, kGreen};
  for (int d = 1; d <= 31; ++d) {
    int rows[3];
    double sum = 0;
    for (int c = 0; c < 3; ++c) {
      const double v = cycle(count_of_day_1 + d - 1, kPeriods[c]);
      rows[c] = curve_row(v);
      sum += v;
    }
    for (int c = 0; c < 3; ++c) {
      int expected = colours[c];
      for (int later = c + 1; later < 3; ++later) {
        if (rows[later] == rows[c]) expected = colours[later];
      }
      const int x = 52 + 18 * (d - 1), y = 107 + rows[c];
      EXPECT_EQ(px(x, y), expected) << "cycle " << c << " day " << d << " (" << x << "," << y << ")";
    }
    const int x = 51 + 18 * (d - 1), y = 277 + curve_row(sum / 3.0);
    EXPECT_EQ(px(x, y), kDarkGrey) << "overall day " << d << " (" << x << "," << y << ")";
  }
}

}  // namespace

TEST(draw_charts, curves_of_march_1994_at_every_day) {
  on_screen([] {
    set_dates("15-1-1960", "5-3-1994");
    draw_charts();
    expect_curves_of_march(kCountMarch1);
  });
}

TEST(draw_charts, overall_curve_is_zero_on_the_day_of_birth) {
  on_screen([] {
    set_dates("10-3-1994", "1-3-1994");
    draw_charts();
    EXPECT_EQ(px(51 + 18 * 9, 277 + 50), kDarkGrey);  // day 10, value 0
    EXPECT_EQ(px(52 + 18 * 9, 107 + 50), kGreen);     // the mental curve, drawn last, at 0
    // Day 9, count -1: physical -0.269797 is drawn at row 63.
    EXPECT_EQ(px(52 + 18 * 8, 107 + 63), kBlue);
  });
}

TEST(chart_day_count, calendar_count_moves_the_curves_where_the_counts_differ) {
  on_screen([] {
    EXPECT_EQ(chart_day_count, DayCount::original);  // the default
    chart_day_count = DayCount::calendar;
    set_dates("15-1-1960", "5-3-1994");
    draw_charts();
    // On the calendar count 1 March 1994 is day 12464 from 15-1-1960, one more than the
    // original count: every curve sits where the next day's would on the original count.
    expect_curves_of_march(kCountMarch1 + 1);
    // Day 1 on the original count: physical -0.730836 at row 86 is not on the calendar curve,
    // which is at the original's day 2 (-0.519584, row 75).
    EXPECT_NE(px(52, 107 + 86), kBlue);
    EXPECT_EQ(px(52, 107 + 75), kBlue);
  });
}

namespace {

// The frame after drawing the month of forecast for birth on the given count (none: the
// default left alone) on a fresh virtual PC.
const char* frame_birth;
const char* frame_forecast;
const DayCount* frame_count;
std::vector<uint8_t> drawn_frame;
std::vector<uint8_t> frame_drawn(const char* birth, const char* forecast, const DayCount* count) {
  frame_birth = birth;
  frame_forecast = forecast;
  frame_count = count;
  // The charts' own memory of the last drawing starts afresh, as in a new program.
  on_screen([] {
    if (frame_count != nullptr) chart_day_count = *frame_count;
    set_dates(frame_birth, frame_forecast);
    draw_charts();
    drawn_frame = frame_copy();
  });
  return drawn_frame;
}

}  // namespace

TEST(chart_day_count, pixel_identical_on_the_original_count_and_where_the_counts_agree) {
  const DayCount original = DayCount::original, calendar = DayCount::calendar;
  // March 1994 from 15-1-1960: the counts differ by one, so the calendar count draws
  // differently, and going back to the original count gives the default's pixels again.
  const std::vector<uint8_t> by_default = frame_drawn("15-1-1960", "5-3-1994", nullptr);
  EXPECT_FALSE(frame_drawn("15-1-1960", "5-3-1994", &calendar) == by_default);
  EXPECT_TRUE(frame_drawn("15-1-1960", "5-3-1994", &original) == by_default);
  // Within one year the two counts agree: 1 November 1994 is day 290 from 15-1-1994 on both.
  const std::vector<uint8_t> same_year = frame_drawn("15-1-1994", "5-11-1994", &original);
  EXPECT_TRUE(frame_drawn("15-1-1994", "5-11-1994", &calendar) == same_year);
  // Physical on day 290: sin(2 pi 14 / 23) = -0.631088, row 81.
  EXPECT_EQ(same_year[(107 + 81) * platform::kFrameWidth + 52], kBlue);
}

TEST(draw_charts, value_text_under_the_chart_date_label) {
  on_screen([] {
    set_dates("15-GEN-1960", "1-3-1994");
    draw_charts();
    EXPECT_STREQ(chart_value_text, "3/1994 15-1-1960");
    expect_text("3/1994 15-1-1960", 480, 405, kLightBlue, kLightGrey);

    // A new birth date replaces the text: the old one is erased in the background colour.
    set_dates("2-12-1971", "1-3-1994");
    draw_charts();
    EXPECT_STREQ(chart_value_text, "3/1994 2-12-1971");
    expect_text("3/1994 2-12-1971", 480, 405, kLightBlue, kLightGrey);
  });
}

TEST(draw_charts, march_then_february_ends_at_day_28) {
  on_screen([] {
    settings.grid_style = 0;  // millimetre grids: nothing blue in the monthly grid
    set_dates("15-1-1960", "31-3-1994");
    draw_charts();
    set_dates("15-1-1960", "15-2-1994");
    draw_charts();

    // The initials of 29 to 31 are gone; 1 February 1994 was a Tuesday too.
    for (int d = 29; d <= 31; ++d) {
      for (int y = 230; y < 238; ++y) {
        for (int x = 50 + 18 * (d - 1); x < 58 + 18 * (d - 1); ++x) {
          ASSERT_EQ(px(x, y), kLightGrey) << "day " << d << " (" << x << "," << y << ")";
        }
      }
    }
    expect_text(kMarchWeek[0], 50, 230, kBlue, kLightGrey);
    expect_text(kMarchWeek[6], 50 + 18 * 27, 230, kBlue, kLightGrey);  // Monday 28
    EXPECT_EQ(last_label_count, 28);

    // Right of day 28 only the grids and the background remain, in both charts.
    for (int y = 107; y <= 207; ++y) {
      for (int x = 52 + 18 * 27 + 1; x <= 600; ++x) {
        const int c = px(x, y);
        ASSERT_TRUE(c == kLightBlue || c == kLightGrey) << "(" << x << "," << y << ") " << c;
      }
    }
    for (int y = 277; y <= 377; ++y) {
      for (int x = 51 + 18 * 27 + 1; x <= 600; ++x) {
        const int c = px(x, y);
        ASSERT_TRUE(c == kLightRed || c == kLightGrey) << "(" << x << "," << y << ") " << c;
      }
    }
    // Day 28 is the 12462nd day since the birth, as 1 March is the 12463rd.
    const int row = curve_row(cycle(kCountMarch1 - 1, 33.0));
    EXPECT_EQ(px(52 + 18 * 27, 107 + row), kGreen) << "mental day 28";
  });
}

TEST(draw_charts, same_dates_draw_once) {
  on_screen([] {
    set_dates("15-1-1960", "5-3-1994");
    draw_charts();
    mark();
    draw_charts();
    EXPECT_EQ(px(300, 150), kMarker);
  });
}

TEST(draw_charts, changed_day_draws_again) {
  on_screen([] {
    set_dates("15-1-1960", "5-3-1994");
    draw_charts();
    mark();
    set_dates("15-1-1960", "6-3-1994");
    draw_charts();
    EXPECT_NE(px(300, 150), kMarker);
  });
}

TEST(forget_last_charted_dates, next_draw_draws_in_the_new_colours) {
  on_screen([] {
    set_dates("15-1-1960", "5-3-1994");
    draw_charts();
    settings.physical_colour = ColourChoice{4, 1};  // light red, as a Save would leave it
    mark();
    forget_last_charted_dates();
    for (const DateYMD& d : last_charted_dates) {
      EXPECT_EQ(d.year, 0);
      EXPECT_EQ(d.month, 0);
      EXPECT_EQ(d.day, 0);
    }
    draw_charts();
    EXPECT_NE(px(300, 150), kMarker);
    EXPECT_EQ(px(52, 107 + 86), kLightRed);  // physical day 1
    EXPECT_EQ(px(65, 101), kLightRed);       // its legend dot

    // Drawn once more with nothing changed in between: nothing happens.
    mark();
    draw_charts();
    EXPECT_EQ(px(300, 150), kMarker);
  });
}

TEST(draw_charts, refused_dates_draw_nothing) {
  on_screen([] {
    struct Case {
      const char* birth;
      const char* forecast;
    };
    const Case cases[] = {
        {"15-1-1960", ""},           // no forecast date accepted yet
        {"", "5-3-1994"},            // no person yet
        {"31-4-1960", "5-3-1994"},   // no such day
        {"15-1-1960", "5-13-1994"},  // no such month
        {"15-1-1960", "15-JAN-1994"},
    };
    const std::vector<uint8_t> blank = frame_copy();
    for (const Case& c : cases) {
      set_dates(c.birth, c.forecast);
      draw_charts();
      EXPECT_TRUE(frame_copy() == blank) << c.birth << " / " << c.forecast;
      EXPECT_EQ(last_label_weekday, -1);
      EXPECT_STREQ(chart_value_text, "");
      EXPECT_EQ(last_charted_dates[0].year, 0);
    }
  });
}

TEST(draw_legend_dots, curve_colours_with_white_rims) {
  on_screen([] {
    settings.emotional_colour = ColourChoice{2, 1};  // light green
    draw_legend_dots();
    struct Case {
      int x, y, colour;
    };
    const Case cases[] = {
        {65, 101, kBlue},        // physical, default
        {187, 101, 10},          // emotional, light green
        {312, 101, kGreen},      // mental, default
        {65, 271, kDarkGrey},    // overall, default
        {68, 101, kWhite},       // rims, three pixels from the centres
        {187, 98, kWhite},
        {309, 101, kWhite},
        {65, 274, kWhite},
        {65, 105, kLightGrey},   // outside
    };
    for (const Case& c : cases) {
      EXPECT_EQ(px(c.x, c.y), c.colour) << "pixel (" << c.x << "," << c.y << ")";
    }
  });
}

TEST(draw_squared_grid, zero_line_only_for_light_codes_below_62) {
  on_screen([] {
    struct Case {
      int16_t code;
      int zero_line;  // colour index of the zero line, -1 for none
    };
    const Case cases[] = {
        {57, kBlue}, {56, kBlack}, {61, kMagenta}, {62, -1}, {63, -1}, {4, -1}, {55, -1},
    };
    for (const Case& c : cases) {
      setviewport(0, 0, 639, 479, 1);
      setfillstyle(1, kLightGrey);
      bar(0, 0, 639, 479);
      setviewport(43, 82, 600, 232, 0);
      draw_squared_grid(c.code);
      int gaps = 0;
      for (int x = 43; x <= 599; ++x) {
        const int p = px(x, 157);
        if (c.zero_line >= 0) {
          ASSERT_EQ(p, c.zero_line) << "code " << c.code << " pixel (" << x << ",157)";
        } else {
          ASSERT_TRUE(p == (c.code & 15) || p == kLightGrey)
              << "code " << c.code << " pixel (" << x << ",157) " << p;
          gaps += p == kLightGrey;
        }
      }
      if (c.zero_line < 0) {
        EXPECT_GT(gaps, 0) << "code " << c.code << ": the dotted line is solid";
      }
      EXPECT_EQ(px(600, 157), kLightGrey) << "code " << c.code;
    }
  });
}

TEST(draw_squared_grid, dotted_lines_every_18_and_10_pixels) {
  on_screen([] {
    setviewport(43, 82, 600, 232, 0);
    draw_squared_grid(57);
    // Between the horizontal lines at y 107 and 117: the 30 vertical lines at x 61, 79 .. 583.
    for (int x = 43; x <= 601; ++x) {
      const bool vertical = x >= 61 && x <= 583 && (x - 43) % 18 == 0;
      int lit = 0, gaps = 0;
      for (int y = 108; y <= 116; ++y) {
        const int p = px(x, y);
        ASSERT_TRUE(p == kLightBlue || p == kLightGrey) << "(" << x << "," << y << ") " << p;
        (p == kLightBlue ? lit : gaps) += 1;
      }
      if (vertical) {
        EXPECT_TRUE(lit > 0 && gaps > 0) << "dotted vertical line at x " << x;
      } else {
        EXPECT_EQ(lit, 0) << "no line at x " << x;
      }
    }
    // The 11 dotted horizontal lines at y 107, 117 .. 207 from x 43 to 599.
    for (int y = 105; y <= 209; ++y) {
      int lit = 0;
      for (int x = 44; x <= 599; ++x) {
        if ((x - 43) % 18 == 0) continue;  // the vertical lines' columns
        const int p = px(x, y);
        if (y == 157) continue;  // the zero line
        lit += p == kLightBlue;
      }
      const bool horizontal = y >= 107 && y <= 207 && (y - 107) % 10 == 0;
      if (horizontal && y != 157) {
        EXPECT_GT(lit, 100) << "dotted horizontal line at y " << y;
        EXPECT_LT(lit, 500) << "dotted, not solid, line at y " << y;
      } else if (!horizontal) {
        EXPECT_EQ(lit, 0) << "no line at y " << y;
      }
    }
    EXPECT_EQ(px(600, 107), kLightGrey);  // the lines end at x 599
  });
}

TEST(draw_millimetre_grid, doubled_lines) {
  on_screen([] {
    setviewport(43, 82, 600, 232, 0);
    draw_millimetre_grid(60);
    struct Case {
      int x, y, colour;
    };
    const Case cases[] = {
        // Between horizontal lines (y 108): vertical lines at x 43+1, 43+4, ...; doubled at 43, 61.
        {43, 108, kLightRed},
        {44, 108, kLightRed},
        {45, 108, kLightGrey},
        {46, 108, kLightGrey},
        {47, 108, kLightRed},
        {60, 108, kLightGrey},
        {61, 108, kLightRed},
        {62, 108, kLightRed},
        {63, 108, kLightGrey},
        {64, 108, kLightGrey},
        {65, 108, kLightRed},
        {599, 108, kLightRed},   // x 556, the last line
        {600, 108, kLightGrey},
        {583, 108, kLightRed},   // x 540 doubled with 541
        {584, 108, kLightRed},
        // Off the vertical lines (x 45): rows 25, 27 .. 125, doubled above at 25, 45 .. 125.
        {45, 105, kLightGrey},
        {45, 106, kLightRed},
        {45, 107, kLightRed},
        {45, 108, kLightGrey},
        {45, 109, kLightRed},
        {45, 126, kLightRed},
        {45, 127, kLightRed},
        {45, 128, kLightGrey},
        {45, 156, kLightGrey},   // the zero level is not doubled
        {45, 157, kLightRed},
        {45, 158, kLightGrey},
        {45, 206, kLightRed},
        {45, 207, kLightRed},
        {45, 208, kLightGrey},
        // The vertical lines span y 107 to 207; the doubled row 106 starts at x 44.
        {43, 106, kLightGrey},
        {44, 106, kLightRed},
        {43, 208, kLightGrey},
        {598, 109, kLightRed},   // horizontal lines end at x 598
        {598, 106, kLightRed},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(px(c.x, c.y), c.colour) << "pixel (" << c.x << "," << c.y << ")";
    }
  });
}

TEST(plot_curve, values_map_to_rows_of_50_per_unit) {
  on_screen([] {
    setviewport(100, 100, 300, 300, 1);
    setcolor(kYellow);
    const double values[4] = {1.0, 0.0, -1.0, 0.5};
    plot_curve(4, values);
    struct Case {
      int x, y, colour;
    };
    const Case cases[] = {
        {109, 100, kYellow},  // 1 at row 0
        {127, 150, kYellow},  // 0 at row 50
        {145, 200, kYellow},  // -1 at row 100
        {163, 125, kYellow},  // 0.5 at row 25
        {164, 125, kLightGrey},  // the curve ends at its last point
        {108, 100, kLightGrey},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(px(c.x, c.y), c.colour) << "pixel (" << c.x << "," << c.y << ")";
    }
  });
}

// A new month on the same grid puts back the kept cleared area with its grid: the frame, and
// what the charts leave in force, are those of clearing and drawing the grid again. Each case
// draws March, then something in between, then April; the same again with the kept areas
// dropped before April gives the frame expected.
namespace {

struct KeptAreaCase {
  const char* name;
  int16_t grid_style;
  ColourChoice monthly_grid, general_grid;
  void (*between)();  // what happens between the two drawings
};

void nothing_between() {}
// A dialog's worth of marker over both charts, as a save-under put back wrong would leave it.
void scribble_over_the_charts() {
  setviewport(0, 0, 639, 479, 1);
  setfillstyle(SOLID_FILL, kMarker);
  bar(30, 90, 620, 400);
}
// Thick lines in force: the clearing's outline is three pixels wide and reaches past its area.
void thick_lines_and_scribble() {
  scribble_over_the_charts();
  setlinestyle(SOLID_LINE, 1, THICK_WIDTH);
}
// The settings change between the drawings, as a Save would change them.
void other_grid_colours() {
  settings.biorhythm_grid_colour = ColourChoice{2, 0};
  settings.general_grid_colour = ColourChoice{5, 1};
  forget_last_charted_dates();
}
void other_grid_style() {
  settings.grid_style = static_cast<int16_t>(1 - settings.grid_style);
  forget_last_charted_dates();
}

const KeptAreaCase kKeptAreaCases[] = {
    {"squared, light", 1, {1, 1}, {4, 1}, nothing_between},
    {"squared, dark", 1, {2, 0}, {6, 0}, nothing_between},
    {"millimetre", 0, {1, 1}, {4, 1}, nothing_between},
    {"scribbled over", 1, {1, 1}, {4, 1}, scribble_over_the_charts},
    {"millimetre scribbled over", 0, {3, 0}, {4, 1}, scribble_over_the_charts},
    {"thick lines", 1, {1, 1}, {4, 1}, thick_lines_and_scribble},
    {"grid colours changed", 1, {1, 1}, {4, 1}, other_grid_colours},
    {"grid style changed", 1, {1, 1}, {4, 1}, other_grid_style},
};

const KeptAreaCase* kept_case;
bool drop_kept_areas;
test_support::Frame drawn;
int colour_left;
linesettingstype lines_left;
viewporttype viewport_left;

void march_then_april() {
  settings.grid_style = kept_case->grid_style;
  settings.biorhythm_grid_colour = kept_case->monthly_grid;
  settings.general_grid_colour = kept_case->general_grid;
  set_dates("15-1-1960", "5-3-1994");
  draw_charts();
  kept_case->between();
  if (drop_kept_areas) {
    for (ChartState::KeptChartArea& kept : under_test.charts.kept_areas) kept.picture.clear();
  }
  std::strcpy(forecast_date_text, "5-4-1994");
  draw_charts();
  drawn = frame_copy();
  colour_left = getcolor();
  getlinesettings(&lines_left);
  getviewsettings(&viewport_left);
}

}  // namespace

TEST(draw_charts, a_new_month_on_a_kept_area_is_the_area_drawn_again) {
  for (const KeptAreaCase& c : kKeptAreaCases) {
    SCOPED_TRACE(c.name);
    kept_case = &c;
    drop_kept_areas = true;
    on_screen(march_then_april);
    const test_support::Frame expected = drawn;
    const int colour = colour_left;
    const linesettingstype lines = lines_left;
    const viewporttype viewport = viewport_left;

    drop_kept_areas = false;
    on_screen(march_then_april);
    EXPECT_TRUE(drawn == expected);
    EXPECT_EQ(colour_left, colour);
    // Kept for the next month, unless thick lines were in force.
    EXPECT_EQ(under_test.charts.kept_areas[0].picture.empty(), c.between == thick_lines_and_scribble);
    EXPECT_EQ(lines_left.linestyle, lines.linestyle);
    EXPECT_EQ(lines_left.upattern, lines.upattern);
    EXPECT_EQ(lines_left.thickness, lines.thickness);
    EXPECT_EQ(viewport_left.left, viewport.left);
    EXPECT_EQ(viewport_left.top, viewport.top);
    EXPECT_EQ(viewport_left.clip, viewport.clip);
  }
}
