// The draw command: weekday initials, grids, the three cycle curves and the general curve (their mean),
// the charted month and birth date under the chart date label, and the legend dots.
#include "charts/charts.h"

#include <algorithm>
#include <cstdio>

#include "editions/texts.h"
#include "engine/cycles.h"
#include "engine/dates.h"
#include "platform/graphics/graphics.h"
#include "setup/settings.h"

const int monthly_clear_polygon[10] = {43, 106, 600, 106, 600, 210, 43, 210, 43, 107};
const int general_clear_polygon[10] = {43, 276, 600, 276, 600, 380, 43, 380, 43, 277};

namespace {

// Fixed colours.
constexpr int kBackground = LIGHTGRAY;  // the panel background, used to erase
constexpr int kValueText = LIGHTBLUE;   // the charted month and birth date
constexpr int kSunday = LIGHTRED;
constexpr int kWeekday = BLUE;
constexpr int kDotRim = WHITE;

constexpr int16_t kSundayIndex = 3;

// Places of the texts, absolute.
constexpr int kValueTextX = 480, kValueTextY = 405;
constexpr int kInitialsX = 50, kInitialsY = 230, kDayWidth = 18;

// The two charts: the viewport the grid is drawn in (clipping off) and the viewport the curves
// are drawn in (clipping on), absolute.
struct ChartViewports {
  int grid_left, grid_top, grid_right, grid_bottom;
  int curve_left, curve_top, curve_right, curve_bottom;
};
constexpr ChartViewports kMonthly = {43, 82, 600, 232, 43, 107, 600, 237};
constexpr ChartViewports kOverall = {43, 252, 600, 402, 42, 277, 599, 407};

bool same_date(const DateYMD& a, const DateYMD& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

void whole_screen() { setviewport(0, 0, 639, 479, 1); }

// Draws the grid of the chosen style in the current viewport.
void draw_grid(const Settings& settings, int16_t colour) {
  if (settings.grid_style != 0) {
    draw_squared_grid(colour);
  } else {
    draw_millimetre_grid(colour);
  }
}

// Clears one chart's area in the background colour.
void clear_chart(const int* polygon) {
  setfillstyle(SOLID_FILL, kBackground);
  setcolor(kBackground);
  fillpoly(5, polygon);
}

// Draws (or, in the background colour, erases) count initials from weekday w on.
void draw_initials(const EditionTexts& texts, int16_t w, int16_t count, bool erase) {
  for (int i = 0; i < count; ++i) {
    if (erase) {
      setcolor(kBackground);
    } else {
      setcolor(w == kSundayIndex ? kSunday : kWeekday);
    }
    outtextxy(kInitialsX + kDayWidth * i, kInitialsY, texts.weekday_initials[w]);
    w = static_cast<int16_t>((w + 1) % 7);
  }
}

// Reads the birth date and the forecast date from their texts; false when either is not a date.
bool read_chart_dates(const char* birth_date_text, const char* forecast_date_text,
                      DateYMD* birth, DateYMD* forecast) {
  int16_t day = 0, month = 0, year = 0;
  if (!parse_date_text(birth_date_text, &day, &month, &year)) return false;
  *birth = DateYMD{year, month, day};
  if (!parse_date_text(forecast_date_text, &day, &month, &year)) return false;
  *forecast = DateYMD{year, month, day};
  return true;
}

// Writes the charted month and birth date under the chart date label, erasing the last ones.
void write_chart_value_text(char (&chart_value_text)[30], DateYMD birth, DateYMD forecast) {
  settextjustify(0, 2);
  setcolor(kBackground);
  outtextxy(kValueTextX, kValueTextY, chart_value_text);
  // The fields of valid dates are positive, days and months below 256 and years below 65536,
  // which tells the compiler that the text fits.
  std::snprintf(chart_value_text, sizeof chart_value_text, "%d/%d %d-%d-%d",
                static_cast<uint8_t>(forecast.month), static_cast<uint16_t>(forecast.year),
                static_cast<uint8_t>(birth.day), static_cast<uint8_t>(birth.month),
                static_cast<uint16_t>(birth.year));
  setcolor(kValueText);
  outtextxy(kValueTextX, kValueTextY, chart_value_text);
}

// Draws the weekday initials of the month under the monthly chart, erasing the last row.
void draw_weekday_row(ChartState& charts, const EditionTexts& texts, DateYMD month_date,
                      int16_t days) {
  int16_t& last_label_weekday = charts.last_label_weekday;
  if (last_label_weekday != -1) {
    draw_initials(texts, last_label_weekday, charts.last_label_count, true);
  }
  // 0 Thursday, 1 Friday, ... 3 Sunday, ... 6 Wednesday
  last_label_weekday = weekday_index(1, static_cast<int16_t>(month_date.month),
                                     static_cast<int16_t>(month_date.year));
  draw_initials(texts, last_label_weekday, days, false);
  charts.last_label_count = days;
}

// The absolute rectangle a chart's clearing covers: its polygon's corners.
struct AreaRect {
  int left, top, right, bottom;
};
AreaRect clear_rect(const int* polygon) {
  AreaRect r{polygon[0], polygon[1], polygon[0], polygon[1]};
  for (int i = 1; i < 5; ++i) {
    r.left = std::min(r.left, polygon[2 * i]);
    r.right = std::max(r.right, polygon[2 * i]);
    r.top = std::min(r.top, polygon[2 * i + 1]);
    r.bottom = std::max(r.bottom, polygon[2 * i + 1]);
  }
  return r;
}

// What drawing the grid leaves in force, without drawing it.
void grid_settings(const Settings& settings, int16_t colour) {
  setcolor(colour);
  setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
  if (settings.grid_style != 0 && colour >= 56 && colour <= 61) setcolor(colour - 56);
}

// Clears one chart's area, draws its grid in the grid viewport and leaves its curve viewport.
// The clearing's outline keeps to the rectangle while lines are thin, and the grid lies within
// it, so with thin lines in force and the same grid as last time the kept area is put back.
void start_chart(ChartState::KeptChartArea& kept, const Settings& settings, const int* clear_polygon,
                 const ChartViewports& chart, const ColourChoice& grid) {
  const int16_t colour = colour_code(grid);
  linesettingstype lines{};
  getlinesettings(&lines);
  const bool thin = lines.thickness != THICK_WIDTH;
  const AreaRect area = clear_rect(clear_polygon);
  if (thin && !kept.picture.empty() && kept.grid_style == settings.grid_style &&
      kept.grid_colour == colour) {
    putimage(area.left, area.top, kept.picture.data(), COPY_PUT);
    setfillstyle(SOLID_FILL, kBackground);
    setviewport(chart.grid_left, chart.grid_top, chart.grid_right, chart.grid_bottom, 0);
    grid_settings(settings, colour);
  } else {
    clear_chart(clear_polygon);
    setviewport(chart.grid_left, chart.grid_top, chart.grid_right, chart.grid_bottom, 0);
    draw_grid(settings, colour);
    kept.picture.clear();
    if (thin) {
      const int l = area.left - chart.grid_left, t = area.top - chart.grid_top;
      const int r = area.right - chart.grid_left, b = area.bottom - chart.grid_top;
      kept.picture.resize(imagesize(l, t, r, b));
      getimage(l, t, r, b, kept.picture.data());
      kept.grid_style = settings.grid_style;
      kept.grid_colour = colour;
    }
  }
  setviewport(chart.curve_left, chart.curve_top, chart.curve_right, chart.curve_bottom, 1);
}

}  // namespace

void forget_last_charted_dates(ChartState& charts) {
  charts.last_charted_dates[0] = DateYMD{0, 0, 0};
  charts.last_charted_dates[1] = DateYMD{0, 0, 0};
}

void draw_legend_dots(const Settings& settings) {
  struct Dot {
    const ColourChoice* choice;
    int x, y;
  };
  const Dot dots[4] = {{&settings.physical_colour, 65, 101},
                       {&settings.emotional_colour, 187, 101},
                       {&settings.mental_colour, 312, 101},
                       {&settings.general_colour, 65, 271}};
  whole_screen();
  for (const Dot& dot : dots) {
    setfillstyle(SOLID_FILL, colour_code(*dot.choice));
    setcolor(kDotRim);
    fillellipse(dot.x, dot.y, 3, 3);
  }
}

void draw_squared_grid(int16_t colour) {
  setcolor(colour);
  setlinestyle(DOTTED_LINE, 1, NORM_WIDTH);
  for (int x = 18; x < 556; x += 18) {
    line(x, 25, x, 125);
  }
  for (int y = 25; y <= 125; y += 10) {
    line(0, y, 556, y);
  }
  setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
  if (colour >= 56 && colour <= 61) {
    setcolor(colour - 56);
    line(0, 75, 556, 75);
  }
}

void draw_millimetre_grid(int16_t colour) {
  setcolor(colour);
  setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
  for (int x = 0; x < 558; x += 3) {
    line(x + 1, 25, x + 1, 125);
    if (x % 18 == 0) {
      line(x, 25, x, 125);
    }
  }
  for (int y = 25; y <= 126; y += 2) {
    line(1, y, 555, y);
    if ((y - 25) % 20 == 0) {
      line(1, y - 1, 555, y - 1);
    }
  }
  setlinestyle(SOLID_LINE, 1, NORM_WIDTH);
}

void plot_curve(int16_t count, const double* values) {
  for (int k = 0; k < count; ++k) {
    const int x = 9 + 18 * k;
    const int y = static_cast<int>((1.0 - values[k]) * 50.0);
    if (k == 0) {
      moveto(x, y);
    } else {
      lineto(x, y);
    }
  }
}

void draw_charts(ChartState& charts, const Settings& settings, const char* birth_date_text,
                 const EditionTexts& texts) {
  DateYMD (&last_charted_dates)[2] = charts.last_charted_dates;
  DateYMD birth{}, forecast{};
  if (!read_chart_dates(birth_date_text, charts.forecast_date_text, &birth, &forecast)) return;
  if (same_date(birth, last_charted_dates[0]) && same_date(forecast, last_charted_dates[1])) {
    return;
  }

  whole_screen();
  draw_legend_dots(settings);
  last_charted_dates[0] = birth;
  last_charted_dates[1] = forecast;
  write_chart_value_text(charts.chart_value_text, birth, forecast);

  const auto days = static_cast<int16_t>(days_in_month(forecast));
  draw_weekday_row(charts, texts, forecast, days);

  // Monthly chart: the three cycles, and their mean, the general efficiency, on the way.
  double (&cycle_values_buffer)[3][31] = charts.cycle_values_buffer;
  double (&general_values)[31] = charts.general_values;
  start_chart(charts.kept_areas[0], settings, monthly_clear_polygon, kMonthly, settings.biorhythm_grid_colour);
  const ColourChoice* const curve_colours[3] = {&settings.physical_colour, &settings.emotional_colour,
                                                &settings.mental_colour};
  for (int16_t cycle = 0; cycle < 3; ++cycle) {
    setcolor(colour_code(*curve_colours[cycle]));
    fill_cycle_values(cycle, cycle_values_buffer[cycle], birth, forecast, charts.chart_day_count);
    plot_curve(days, cycle_values_buffer[cycle]);
  }
  for (int d = 0; d < days; ++d) {
    general_values[d] =
        general_efficiency(cycle_values_buffer[0][d], cycle_values_buffer[1][d], cycle_values_buffer[2][d]);
  }

  // Overall chart.
  whole_screen();
  start_chart(charts.kept_areas[1], settings, general_clear_polygon, kOverall, settings.general_grid_colour);
  setcolor(colour_code(settings.general_colour));
  plot_curve(days, general_values);
}
