// The two charts of the main screen: the monthly chart of the physical, emotional and mental
// cycles with its row of weekday initials, and the general chart of their mean, for the person
// of a birth date text and the month of the forecast date text; and the four legend dots.
//
// Usage: draw_main_screen draws the empty panels; the draw command calls draw_charts with the
// pointer hidden. Texts are drawn in the text style in force (the 8 x 8 font at size 1).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/cycles.h"
#include "editions/texts.h"
#include "engine/dates.h"
#include "setup/settings.h"

// What the charts draw from and what they drew last (part of the program's state record).
struct ChartState {
  // The forecast date in force (any date of the charted month): written by the toolbar after
  // typing and by the month buttons, read by draw_charts. Empty at start.
  char forecast_date_text[19] = {};
  // The day count the charts are drawn on: original (the default) or, when a window program
  // is asked for it, calendar.
  DayCount chart_day_count = DayCount::original;
  // The two dates of the last drawing, birth date first, then forecast date; zeros at start.
  DateYMD last_charted_dates[2] = {};
  // The text last written under the chart date label: "month/year day-month-year".
  char chart_value_text[30] = {};
  // Weekday index of day 1 in the last row of initials, -1 before the first row.
  int16_t last_label_weekday = -1;
  // Number of initials in that row.
  int16_t last_label_count = 0;
  // The values of the three cycles of the last drawing, by cycle number, and their mean, the
  // general efficiency, day 1 first.
  double cycle_values_buffer[3][31] = {};
  double general_values[31] = {};
  // Each chart's cleared area with its grid as last drawn (a getimage block; empty before the
  // first drawing) and the grid style and colour code it was drawn in. Every pixel of that
  // area is the clearing's or the grid's, so a new month on the same grid puts the block back
  // instead of clearing and drawing the grid again: the same pixels, several times faster.
  struct KeptChartArea {
    std::vector<uint8_t> picture;
    int16_t grid_style = 0;
    int16_t grid_colour = 0;
  };
  std::array<KeptChartArea, 2> kept_areas;
};


// The areas cleared before each chart is drawn: five absolute points (x, y).
extern const int monthly_clear_polygon[10];
extern const int general_clear_polygon[10];

// Charts the month of charts.forecast_date_text for the birth date of birth_date_text in the
// settings' colours and grid style. Draws nothing when either text is not a date, or when both
// dates equal the last charted ones. The weekday initials are the edition texts'. Leaves the
// general curve's viewport, the solid line style
// and left/top justification in force.
void draw_charts(ChartState& charts, const Settings& settings, const char* birth_date_text,
                 const EditionTexts& texts);
// Makes the next draw_charts draw even with the same two dates (the screen or the colours
// changed since the last drawing).
void forget_last_charted_dates(ChartState& charts);

// One chart's dotted squared grid in the current viewport, in colour code c, with a solid zero
// line in the darker companion colour (c - 56) for the light codes 56 to 61.
void draw_squared_grid(int16_t colour);
// One chart's solid millimetre grid in the current viewport, every sixth vertical line and every
// tenth horizontal line doubled.
void draw_millimetre_grid(int16_t colour);
// Draws one curve through the first count values (-1..1) in the current viewport, colour and line
// style: value k at x 9 + 18k, y (1 - value) x 50.
void plot_curve(int16_t count, const double* values);

// The four legend dots (physical, emotional, mental, general) in the current curve colours,
// white-rimmed; leaves the whole-screen viewport, clipping on.
void draw_legend_dots(const Settings& settings);
