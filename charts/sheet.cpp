// The printable sheet and the screen page, drawn with cairo into memory.
#include "charts/sheet.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/critical.h"
#include "engine/cycles.h"
#include "editions/names.h"
#include "platform/display/frame.h"
#include "platform/hosts/messages.h"

namespace {

// The sheet's own texts: the messages of the catalogues (English here), looked up in the
// sheet's language.
struct SheetTexts {
  const char* title;
  const char* name_label;
  const char* birth_label;
  const char* month_label;
  const char* days;               // after a cycle's period in its legend: "Physical (23 days)"
  const char* mean_legend;        // the mean's legend
  const char* critical_legend;    // beside the critical-day mark
  const char* day_heading;
  const char* value_headings[4];  // the table's columns of values
  const char* months[12];
  const char* initials[7];        // the program's weekday initials, Thursday first
  const char* critical_note;      // under the table
  const char* count_notes[2];     // which day count the values use: original, calendar
  int names;                      // the cycles' and weekdays' names: a name_language_*
};

constexpr SheetTexts kEnglish = {
    N_("Biorhythm of the month"),
    N_("Name:"),
    N_("Born on:"),
    N_("Month:"),
    NC_("sheet legend", "days"),
    N_("Mean of the three"),
    NC_("sheet legend", "critical day"),
    NC_("sheet column", "Day"),
    {NC_("sheet column", "Phys."), NC_("sheet column", "Emot."), NC_("sheet column", "Ment."),
     NC_("sheet column", "Mean")},
    {NC_("month", "January"), NC_("month", "February"), NC_("month", "March"), NC_("month", "April"),
     NC_("month", "May"), NC_("month", "June"), NC_("month", "July"), NC_("month", "August"),
     NC_("month", "September"), NC_("month", "October"), NC_("month", "November"),
     NC_("month", "December")},
    {NC_("initial of Thursday", "T"), NC_("initial of Friday", "F"), NC_("initial of Saturday", "S"),
     NC_("initial of Sunday", "S"), NC_("initial of Monday", "M"), NC_("initial of Tuesday", "T"),
     NC_("initial of Wednesday", "W")},
    N_("* critical day: the cycle is at zero that day or crosses zero before the next"),
    {N_("Day count: original (every whole year between the dates counts 365.25 days, floored)"),
     N_("Day count: calendar (the true number of days since the birth date)")},
    name_language_en,
};

// The catalogue of each SheetLanguage, and the names table's line for it.
constexpr struct {
  const char* catalogue;
  int names;
} kLanguages[] = {{"en", name_language_en}, {"it", name_language_it}, {"de", name_language_de},
                  {"fr", name_language_fr}, {"es", name_language_es}, {"pt_BR", name_language_pt_br}};

// The sheet's texts in language.
SheetTexts texts_in(SheetLanguage language) {
  const auto& l = kLanguages[static_cast<int>(language)];
  const auto in = [&l](const char* message) { return messages::translate_in(l.catalogue, message); };
  const auto in_context = [&l](const char* context, const char* message) {
    return messages::translate_in(l.catalogue, context, message);
  };
  static const char* const kInitialContexts[7] = {"initial of Thursday", "initial of Friday", "initial of Saturday",
                                                  "initial of Sunday",   "initial of Monday", "initial of Tuesday",
                                                  "initial of Wednesday"};
  SheetTexts t = kEnglish;
  t.title = in(kEnglish.title);
  t.name_label = in(kEnglish.name_label);
  t.birth_label = in(kEnglish.birth_label);
  t.month_label = in(kEnglish.month_label);
  t.days = in_context("sheet legend", kEnglish.days);
  t.mean_legend = in(kEnglish.mean_legend);
  t.critical_legend = in_context("sheet legend", kEnglish.critical_legend);
  t.day_heading = in_context("sheet column", kEnglish.day_heading);
  for (int k = 0; k < 4; ++k) t.value_headings[k] = in_context("sheet column", kEnglish.value_headings[k]);
  for (int m = 0; m < 12; ++m) t.months[m] = in_context("month", kEnglish.months[m]);
  for (int d = 0; d < 7; ++d) t.initials[d] = in_context(kInitialContexts[d], kEnglish.initials[d]);
  t.critical_note = in(kEnglish.critical_note);
  for (int c = 0; c < 2; ++c) t.count_notes[c] = in(kEnglish.count_notes[c]);
  t.names = l.names;
  return t;
}

constexpr int16_t kSunday = 3;
constexpr int kSundayColour = 60;  // light red, as under the monthly chart
constexpr int kTextColour = 0;

// The page in points (1/72 inch), portrait.
void page_size(Paper paper, double* width, double* height) {
  if (paper == Paper::letter) {
    *width = 612;
    *height = 792;
  } else {
    *width = 595.276;
    *height = 841.89;
  }
}

void set_rgb(cairo_t* cr, uint32_t c) {
  cairo_set_source_rgb(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
}

void set_colour(cairo_t* cr, int code) { set_rgb(cr, platform::default_palette_colour(code & 15)); }

// The grey a colour prints as in black and white (its luma, 0 black to 255 white).
double grey_of(uint32_t c) {
  return 0.299 * ((c >> 16) & 255) + 0.587 * ((c >> 8) & 255) + 0.114 * (c & 255);
}

// Curve k's colour on paper: the screen's colour, but for the dotted mental curve when its
// grey comes near the grid's (the default green and the light blue grid print as the same
// grey, and its dots fade into the grid's). That one is darkened until its grey lies
// kGreyApart below the grid's, or, on a grid too dark for that, lightened until it lies as far
// above, so that a print in grey still tells it from the grid. The solid and dashed curves
// stand out by their weight.
constexpr double kGreyApart = 48;
uint32_t curve_rgb(int k, int curve, int grid) {
  const uint32_t c = platform::default_palette_colour(curve & 15);
  const double grey = grey_of(c), grid_grey = grey_of(platform::default_palette_colour(grid & 15));
  if (k != 2 || std::fabs(grey - grid_grey) >= kGreyApart) return c;
  double r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  if (grid_grey >= kGreyApart) {
    const double f = (grid_grey - kGreyApart) / grey;  // grey > 0 here
    r *= f, g *= f, b *= f;
  } else {
    const double t = (grid_grey + kGreyApart - grey) / (255 - grey);  // mixed with white
    r += (255 - r) * t, g += (255 - g) * t, b += (255 - b) * t;
  }
  const auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return byte(r) << 16 | byte(g) << 8 | byte(b);
}

// The line width of curve k: the mean heavier, the dotted mental curve a little heavier than
// the solid and dashed ones so that its dots keep their weight in print.
double curve_width(int k) { return k == 3 ? 2.0 : k == 2 ? 1.9 : 1.5; }

cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

void font(cairo_t* cr, double size, bool bold = false) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// Text with its left end (align 0), centre (1) or right end (2) at x, its baseline at y.
void text(cairo_t* cr, double x, double y, const std::string& s, int align = 0) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  const double dx = align == 0 ? 0 : align == 1 ? e.x_advance / 2 : e.x_advance;
  cairo_move_to(cr, x - dx, y);
  cairo_show_text(cr, s.c_str());
}

// The dash pattern of curve k: solid, dashed, dotted, dash-dot.
void line_pattern(cairo_t* cr, int k) {
  static const double kDashed[] = {6, 3};
  static const double kDotted[] = {0.1, 3};
  static const double kDashDot[] = {8, 3, 0.1, 3};
  cairo_set_line_cap(cr, k == 0 || k == 1 ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
  switch (k) {
    case 1: cairo_set_dash(cr, kDashed, 2, 0); break;
    case 2: cairo_set_dash(cr, kDotted, 2, 0); break;
    case 3: cairo_set_dash(cr, kDashDot, 4, 0); break;
    default: cairo_set_dash(cr, nullptr, 0, 0); break;
  }
}

std::string date_text(const DateYMD& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d-%d-%d", static_cast<int>(d.day), static_cast<int>(d.month),
                static_cast<int>(d.year));
  return buf;
}

std::string value_text(double v, bool critical) {
  char buf[16];
  // A value that rounds to zero is written 0.00, without a sign.
  if (std::fabs(v) < 0.005) std::snprintf(buf, sizeof buf, "0.00%s", critical ? "*" : " ");
  else std::snprintf(buf, sizeof buf, "%+.2f%s", v, critical ? "*" : " ");
  return buf;
}

// One day of the month: its values and which cycles are critical.
struct Day {
  int16_t weekday;
  double values[4];    // physical, emotional, mental, mean
  bool critical[3];
};

std::vector<Day> month_days(const ChartSheet& s) {
  const int n = static_cast<int>(days_in_month(s.month));
  std::vector<Day> days(static_cast<size_t>(n));
  double values[3][31];
  for (int16_t c = 0; c < 3; ++c) fill_cycle_values(c, values[c], s.birth, s.month, s.count);
  for (int d = 0; d < n; ++d) {
    Day& day = days[static_cast<size_t>(d)];
    const DateYMD date = {s.month.year, s.month.month, d + 1};
    day.weekday = weekday_index(static_cast<int16_t>(d + 1), static_cast<int16_t>(s.month.month),
                                static_cast<int16_t>(s.month.year));
    for (int c = 0; c < 3; ++c) {
      day.values[c] = values[c][d];
      day.critical[c] = is_critical_date(s.birth, date, s.count, all_cycle_periods[c]) != 0;
    }
    day.values[3] = general_efficiency(values[0][d], values[1][d], values[2][d]);
  }
  return days;
}

// A cycle's legend: its name (the names table) with a capital, and its period.
std::string cycle_legend(int cycle, const SheetTexts& t) {
  std::string name = cycle_names[t.names][cycle];
  const auto first = static_cast<unsigned char>(name[0]);
  if (first >= 'a' && first <= 'z') {
    name[0] = static_cast<char>(first - 'a' + 'A');
  } else if (first == 0xC3 && name.size() > 1 && static_cast<unsigned char>(name[1]) >= 0xA0 &&
             static_cast<unsigned char>(name[1]) <= 0xBE && static_cast<unsigned char>(name[1]) != 0xB7) {
    name[1] = static_cast<char>(static_cast<unsigned char>(name[1]) - 0x20);  // é to É, in UTF-8
  }
  return name + " (" + std::to_string(all_cycle_periods[cycle]) + " " + t.days + ")";
}

// The chart box: grid, zero line, curves with their critical days, day numbers and weekdays.
void draw_chart(cairo_t* cr, const ChartSheet& s, const SheetTexts& t, const std::vector<Day>& days,
                double left, double top, double width, double height) {
  const int n = static_cast<int>(days.size());
  const double pad = 8;
  const double step = (width - 2 * pad) / 30.0;  // the width of a day, as for 31 days
  auto x_of = [&](int d) { return left + pad + step * d; };
  auto y_of = [&](double v) { return top + height / 2 - v * (height / 2 - 6); };
  const double grid_bottom = y_of(-1), grid_top = y_of(1);
  const int grid = colour_code(s.colours.biorhythm_grid_colour);

  // The background grid in the style of the screen's charts.
  cairo_save(cr);
  set_colour(cr, grid);
  if (s.colours.grid_style != 0) {
    static const double kDots[] = {0.6, 1.8};
    cairo_set_dash(cr, kDots, 2, 0);
    cairo_set_line_width(cr, 0.5);
    for (int d = 0; d < n; ++d) {
      cairo_move_to(cr, x_of(d), grid_top);
      cairo_line_to(cr, x_of(d), grid_bottom);
    }
    for (int k = -5; k <= 5; ++k) {
      cairo_move_to(cr, x_of(0), y_of(k / 5.0));
      cairo_line_to(cr, x_of(n - 1), y_of(k / 5.0));
    }
    cairo_stroke(cr);
  } else {
    for (int fine = 0; fine < 2; ++fine) {
      cairo_set_line_width(cr, fine ? 0.25 : 0.7);
      for (int k = 0; k <= 3 * (n - 1); ++k) {
        if ((k % 3 == 0) == (fine == 1)) continue;
        const double x = x_of(0) + step * k / 3.0;
        cairo_move_to(cr, x, grid_top);
        cairo_line_to(cr, x, grid_bottom);
      }
      for (int k = -25; k <= 25; ++k) {
        if ((k % 5 == 0) == (fine == 1)) continue;
        cairo_move_to(cr, x_of(0), y_of(k / 25.0));
        cairo_line_to(cr, x_of(n - 1), y_of(k / 25.0));
      }
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
  // The zero line, in the grid colour's darker companion where it has one.
  set_colour(cr, grid >= 56 && grid <= 61 ? grid - 56 : kTextColour);
  cairo_set_line_width(cr, 0.8);
  cairo_move_to(cr, x_of(0), y_of(0));
  cairo_line_to(cr, x_of(n - 1), y_of(0));
  cairo_stroke(cr);

  // Scale on the left.
  font(cr, 7);
  set_colour(cr, kTextColour);
  text(cr, left - 2, y_of(1) + 2.5, "+1", 2);
  text(cr, left - 2, y_of(0) + 2.5, "0", 2);
  text(cr, left - 2, y_of(-1) + 2.5, "-1", 2);

  // The curves, then the critical days on them.
  const ColourChoice* choices[4] = {&s.colours.physical_colour, &s.colours.emotional_colour,
                                    &s.colours.mental_colour, &s.colours.general_colour};
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (int k = 0; k < 4; ++k) {
    set_rgb(cr, curve_rgb(k, colour_code(*choices[k]), grid));
    cairo_set_line_width(cr, curve_width(k));
    line_pattern(cr, k);
    for (int d = 0; d < n; ++d) {
      if (d == 0) cairo_move_to(cr, x_of(d), y_of(days[0].values[k]));
      else cairo_line_to(cr, x_of(d), y_of(days[static_cast<size_t>(d)].values[k]));
    }
    cairo_stroke(cr);
  }
  // A ring on each critical day's curve. Where the rings of one day would overlap (two or
  // three cycles at zero together), they stand side by side, each on its own curve: the
  // physical first, moved along the lines to the next or the day before.
  constexpr double kRing = 3.2;
  constexpr double kApart = 2 * kRing + 1.4;  // centre to centre, a gap between the strokes
  line_pattern(cr, 0);
  cairo_set_line_width(cr, 1.2);
  for (int d = 0; d < n; ++d) {
    const Day& day = days[static_cast<size_t>(d)];
    int cycles[3];
    int m = 0;
    for (int k = 0; k < 3; ++k) {
      if (day.critical[k]) cycles[m++] = k;
    }
    bool overlap = false;
    for (int i = 0; i < m; ++i) {
      for (int j = i + 1; j < m; ++j) {
        overlap = overlap || std::fabs(y_of(day.values[cycles[i]]) - y_of(day.values[cycles[j]])) < kApart;
      }
    }
    // The rings' offsets from the day: centred, or all after the first day and before the last.
    const double first = !overlap ? 0 : d == 0 ? 0 : d == n - 1 ? -(m - 1) : -(m - 1) / 2.0;
    for (int i = 0; i < m; ++i) {
      const int k = cycles[i];
      const double dx = overlap ? (first + i) * kApart : 0;
      double v = day.values[k];
      const int towards = dx < 0 ? d - 1 : d + 1;
      if (dx != 0 && towards >= 0 && towards < n) {
        v += (days[static_cast<size_t>(towards)].values[k] - v) * std::fabs(dx) / step;
      }
      cairo_new_path(cr);
      cairo_arc(cr, x_of(d) + dx, y_of(v), kRing, 0, 2 * M_PI);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_fill_preserve(cr);
      set_rgb(cr, curve_rgb(k, colour_code(*choices[k]), grid));
      cairo_stroke(cr);
    }
  }

  // Day numbers, and the weekday row with the Sundays in light red.
  for (int d = 0; d < n; ++d) {
    const bool sunday = days[static_cast<size_t>(d)].weekday == kSunday;
    font(cr, 7.5, sunday);
    set_colour(cr, sunday ? kSundayColour : kTextColour);
    text(cr, x_of(d), grid_bottom + 12, std::to_string(d + 1), 1);
    font(cr, 8, sunday);
    text(cr, x_of(d), grid_bottom + 23, t.initials[days[static_cast<size_t>(d)].weekday], 1);
  }
}

// The legend: a sample of each curve's line and a critical-day mark.
double draw_legend(cairo_t* cr, const ChartSheet& s, const SheetTexts& t, double left, double y,
                   double width) {
  const ColourChoice* choices[4] = {&s.colours.physical_colour, &s.colours.emotional_colour,
                                    &s.colours.mental_colour, &s.colours.general_colour};
  const double column = width / 4;
  const int grid = colour_code(s.colours.biorhythm_grid_colour);
  for (int k = 0; k < 4; ++k) {
    const double x = left + column * k;
    set_rgb(cr, curve_rgb(k, colour_code(*choices[k]), grid));
    cairo_set_line_width(cr, curve_width(k));
    line_pattern(cr, k);
    cairo_move_to(cr, x, y - 3);
    cairo_line_to(cr, x + 26, y - 3);
    cairo_stroke(cr);
    line_pattern(cr, 0);
    font(cr, 8.5);
    set_colour(cr, kTextColour);
    text(cr, x + 31, y, k == 3 ? std::string(t.mean_legend) : cycle_legend(k, t));
  }
  y += 14;
  cairo_set_line_width(cr, 1.2);
  cairo_new_path(cr);
  cairo_arc(cr, left + 13, y - 3, 3.2, 0, 2 * M_PI);
  set_colour(cr, kTextColour);
  cairo_stroke(cr);
  font(cr, 8.5);
  text(cr, left + 31, y, t.critical_legend);
  return y;
}

// The table of values: two blocks side by side, days 1..16 and 17 on.
void draw_table(cairo_t* cr, const SheetTexts& t, const std::vector<Day>& days, double left,
                double top, double width) {
  const int n = static_cast<int>(days.size());
  const double block = width / 2;
  const double row = 12.5;
  for (int b = 0; b < 2; ++b) {
    const double x0 = left + block * b;
    // Columns: day, weekday, then the four values.
    const double cols[6] = {x0 + 16, x0 + 24, x0 + 92, x0 + 137, x0 + 182, x0 + 227};
    font(cr, 7, true);
    set_colour(cr, kTextColour);
    text(cr, cols[0], top, t.day_heading, 2);
    for (int k = 0; k < 4; ++k) text(cr, cols[2 + k], top, t.value_headings[k], 2);
    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, x0, top + 3.5);
    cairo_line_to(cr, x0 + block - 14, top + 3.5);
    cairo_stroke(cr);
    const int first = b == 0 ? 0 : 16, last = b == 0 ? std::min(n, 16) : n;
    for (int d = first; d < last; ++d) {
      const Day& day = days[static_cast<size_t>(d)];
      const double y = top + row * (d - first + 1) + 2;
      const bool sunday = day.weekday == kSunday;
      font(cr, 8, sunday);
      set_colour(cr, sunday ? kSundayColour : kTextColour);
      text(cr, cols[0], y, std::to_string(d + 1), 2);
      text(cr, cols[1], y, weekday_abbreviations[t.names][day.weekday]);
      font(cr, 8);
      set_colour(cr, kTextColour);
      for (int k = 0; k < 4; ++k) {
        text(cr, cols[2 + k] + 5, y, value_text(day.values[k], k < 3 && day.critical[k]), 2);
      }
    }
  }
}

void draw_sheet(cairo_t* cr, const ChartSheet& s, double page_w, double page_h) {
  const SheetTexts t = texts_in(s.language);
  const std::vector<Day> days = month_days(s);
  const double margin = 42, width = page_w - 2 * margin;
  (void)page_h;
  double y = margin + 16;
  set_colour(cr, kTextColour);
  font(cr, 18, true);
  text(cr, margin, y, t.title);
  font(cr, 9);
  text(cr, margin + width, y, "Ondara", 2);

  y += 24;
  font(cr, 10.5);
  if (!s.person.empty()) {
    text(cr, margin, y, std::string(t.name_label) + " " + s.person);
    y += 15;
  }
  text(cr, margin, y, std::string(t.birth_label) + " " + date_text(s.birth));
  y += 15;
  text(cr, margin, y,
       std::string(t.month_label) + " " + t.months[s.month.month - 1] + " " +
           std::to_string(s.month.year));
  y += 22;
  y = draw_legend(cr, s, t, margin, y, width) + 14;

  const double chart_h = 230;
  draw_chart(cr, s, t, days, margin + 12, y, width - 12, chart_h);
  y += chart_h + 44;
  draw_table(cr, t, days, margin, y, width);
  y += 12.5 * 17 + 14;
  font(cr, 7.5);
  set_colour(cr, kTextColour);
  text(cr, margin, y, t.critical_note);
  text(cr, margin, y + 11, t.count_notes[s.count == DayCount::calendar ? 1 : 0]);
}

// Finishes a surface and reports cairo's complaint, if any.
bool finish(cairo_t* cr, cairo_surface_t* surface, std::string* error) {
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    if (error) *error = std::string("cairo: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> render_chart_sheet(const ChartSheet& sheet, SheetFormat format,
                                        std::string* error) {
  double w, h;
  page_size(sheet.paper, &w, &h);
  std::vector<uint8_t> out;
  cairo_surface_t* surface =
      format == SheetFormat::svg
          ? cairo_svg_surface_create_for_stream(append_bytes, &out, w, h)
          : cairo_pdf_surface_create_for_stream(append_bytes, &out, w, h);
  if (format == SheetFormat::pdf) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, texts_in(sheet.language).title);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Ondara");
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  draw_sheet(cr, sheet, w, h);
  cairo_show_page(cr);
  if (!finish(cr, surface, error)) return {};
  return out;
}

void release_sheet_fonts() {
  cairo_debug_reset_static_data();
  FcFini();
}

std::vector<uint8_t> render_screen_page(const uint8_t* indices, Paper paper, std::string* error) {
  double w, h;
  page_size(paper, &h, &w);  // landscape: the portrait page turned
  std::vector<uint8_t> out;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append_bytes, &out, w, h);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Ondara");
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Ondara");
  cairo_t* cr = cairo_create(surface);

  cairo_surface_t* picture =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, platform::kFrameWidth, platform::kFrameHeight);
  cairo_surface_flush(picture);
  unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  for (int y = 0; data && y < platform::kFrameHeight; ++y) {
    platform::indices_to_rgb(indices + y * platform::kFrameWidth,
                             reinterpret_cast<uint32_t*>(data + y * stride), platform::kFrameWidth);
  }
  cairo_surface_mark_dirty(picture);

  const double margin = 24;
  const double scale = std::min((w - 2 * margin) / platform::kFrameWidth,
                                (h - 2 * margin) / platform::kFrameHeight);
  cairo_translate(cr, (w - platform::kFrameWidth * scale) / 2, (h - platform::kFrameHeight * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_show_page(cr);
  cairo_surface_destroy(picture);
  if (!finish(cr, surface, error)) return {};
  return out;
}
