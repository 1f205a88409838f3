// The chart on paper: a printable sheet of one person's month drawn with cairo, vector
// throughout (PDF or SVG), and a page that carries a picture of the screen (PDF).
//
// Usage:
//   ChartSheet sheet;
//   sheet.birth = {1960, 1, 15};
//   sheet.month = {1994, 3, 1};
//   sheet.person = "Rossi Mario";
//   std::string error;
//   std::vector<uint8_t> pdf = render_chart_sheet(sheet, SheetFormat::pdf, &error);
//
// The sheet: title, person, birth date and month; the three cycles and their mean as curves
// in the program's colours and in four line patterns (so that a black-and-white print still
// tells them apart), with a legend; the day numbers and the weekday row with Sundays marked;
// the critical days marked on their curves; a table of each day's values. Texts in English,
// Italian, German, French, Spanish or Portuguese (Brazil), from the catalogues.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/cycles.h"
#include "engine/dates.h"
#include "setup/settings.h"

enum class SheetFormat { pdf, svg };
enum class Paper { a4, letter };
// The sheet's texts' language (its catalogue, po/): en, it, de, fr, es, pt_BR.
enum class SheetLanguage { en, it, de, fr, es, pt_BR };

// What one sheet shows.
struct ChartSheet {
  DateYMD birth{};            // the person's birth date (a valid date)
  DateYMD month{};            // any day of the charted month (a valid date)
  std::string person;         // the person's name, UTF-8; empty for none
  SheetLanguage language = SheetLanguage::en;
  Paper paper = Paper::a4;    // portrait
  DayCount count = DayCount::original;  // the day count the values are worked on
  Settings colours = default_settings;  // curve and grid colours and the grid style, as on the screen
};

// The sheet as the bytes of a one-page PDF or an SVG file; empty with a reason in error when
// cairo fails.
std::vector<uint8_t> render_chart_sheet(const ChartSheet& sheet, SheetFormat format,
                                        std::string* error);

// Frees what cairo and fontconfig keep between sheets (the font caches): for a program about
// to end, so that a leak checker sees only what is its own. A later sheet loads them again.
void release_sheet_fonts();

// A one-page landscape PDF with the 640 x 480 picture of colour indices (in the current
// palette) fitted to the page, crisp (each pixel a square); empty with a reason in error.
std::vector<uint8_t> render_screen_page(const uint8_t* indices, Paper paper, std::string* error);
