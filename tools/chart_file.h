// Chart files: one person's month as the picture the window shows after Draw (PNG or PCX,
// drawn in this process by the program's own drawing, app/chart_screen.h, in the edition asked
// for; the program linking this brings a host, the scripted PC's) or as the printable sheet
// (PDF or SVG, charts/sheet.h), written whole or not at all. What `ondara chart` does; the
// command line is read elsewhere.
//
// Usage:
//   chart_file::Request r;
//   r.out = "march.png"; r.birth = {1960, 1, 15}; r.birth_text = "15-1-1960";
//   r.month = {1994, 3, 1};
//   chart_file::Outcome o = chart_file::write_chart(r);   // o.status 0, or 1 / 2 with o.message
#pragma once

#include <string>
#include <vector>

#include "charts/sheet.h"
#include "engine/cycles.h"
#include "engine/dates.h"
#include "setup/settings.h"

namespace chart_file {

enum class Kind { png, pcx, pdf, svg };

// The kind of file a path asks for by its extension (any case); false for any other.
bool kind_of(const std::string& path, Kind* kind);

// How a request went: status 0, or 2 (a wrong request) or 1 (input or output) with a one-line
// message.
struct Outcome {
  int status = 0;
  std::string message;
};

// Reads a colour list, "physical=red,general=dark-grey,grid=light-blue,...", into the colour
// choices of settings: physical, emotional, mental (blue, green, red and their light- forms),
// general (red, green, black, dark-grey, light-red, light-green), grid and general-grid (blue,
// green, red and their light- forms): the colours the setup dialog can give. Status 2 with the
// reason for a wrong name or colour.
Outcome read_colours(const std::string& text, Settings* settings);
// Reads a grid style, "squared" or "millimetred", into settings; false for another.
bool read_grid(const std::string& text, Settings* settings);

// What one chart file shows, and where it goes.
struct Request {
  std::string out;                 // the file to write; its extension says the kind
  bool force = false;              // write over an existing file
  DateYMD birth{};                 // the person's birth date
  std::string birth_text;          // as given (typed into the archive dialog for the picture)
  std::string name;                // the person's name, UTF-8, empty for none
  std::string archive;             // the names archive the person was found in, or empty
  int list_index = -1;             // the person's place in that archive's list, -1 for none
  DateYMD month{};                 // any day of the month
  SheetLanguage language = SheetLanguage::en;
  DayCount count = DayCount::original;
  Settings settings{};             // grid style and colours (the defaults unless asked)
  int scale = 1;                   // picture enlargement, 1..16
  Paper paper = Paper::a4;         // sheet paper
  std::string replay_program;      // the edition's replay program: screen_script's runner only
};

// Writes the chart file of the request.
Outcome write_chart(const Request& request);

// The replay script that draws the request's chart on the virtual PC, clicking through the
// program, and shoots it into shot_path (what the pictures are compared with), run in a folder that holds the request's archive as NOMI.RTM: the splash left, the person picked from the archive list or typed into the
// archive dialog, the grid and colours set in the setup dialog, today's date (the month's
// date) confirmed in the forecast field, Draw.
std::string screen_script(const Request& request, const std::string& shot_path);

// The replay program of the language's edition beside the program at self (its path, as
// /proc/self/exe gives it), or in ../libexec/ondara from there.
std::string replay_program_beside(const std::string& self, SheetLanguage language);

}  // namespace chart_file
