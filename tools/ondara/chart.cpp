// ondara chart: one person's month as a file. .png and .pcx: the picture the window shows after
// Draw, drawn by the program itself on the scripted virtual PC; .pdf and .svg: the printable
// sheet (tools/chart_file.h).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "setup/settings.h"
#include "tools/chart_file.h"
#include "platform/hosts/messages.h"
#include "tools/ondara/commands.h"
#include "tools/ondara/common.h"

namespace ondara_cli {

namespace {

// Turns the command line into a chart_file::Request and has write_chart make the file. run_chart
// first finds the kind of file from the extension, since the default day count and the languages
// allowed depend on it, then resolves the options, finds the person, and fills in language,
// settings, scale and paper. Arguments are checked before write_chart is called, so a wrong one
// found here leaves no file behind. add_chart_command registers the options and leaves the day
// count empty, which run_chart reads as not given.
struct ChartArguments {
  Options options;
  std::string birth, person, month, out, grid, colours, paper = "a4";
  int scale = 1;
  bool force = false;
};

// This program's own path, for the replay programs installed beside it.
std::string own_path(const char* fallback) {
  std::vector<char> buf(PATH_MAX + 1);
  // readlink does not add a terminator, so the string is built from the length it returns. On
  // failure (-1) or an empty result the fallback is used.
  const ssize_t n = readlink("/proc/self/exe", buf.data(), PATH_MAX);
  return n > 0 ? std::string(buf.data(), static_cast<size_t>(n)) : std::string(fallback);
}

void run_chart(ChartArguments& a) {
  Options& o = a.options;
  if (a.out.empty()) usage_error(_("--out: missing (a .png, .pcx, .pdf or .svg file)"));
  chart_file::Kind kind;
  if (!chart_file::kind_of(a.out, &kind)) {
    usage_error(messages::format(_("--out: %s: unknown kind of file (.png, .pcx, .pdf or .svg)"), {a.out}));
  }
  // The window's picture is drawn on the window programs' count; the sheet counts as the rest
  // of ondara does, and names its count.
  if (o.count.empty()) {
    // Has to be set before resolve(), as o.day_count is taken from the resolved options below.
    // Without --count, march.pdf gets "calendar" and march.png "original"; a count that was given
    // is left alone.
    o.count = kind == chart_file::Kind::pdf || kind == chart_file::Kind::svg ? "calendar" : "original";
  }
  o.resolve();
  if (a.month.empty()) usage_error(_("--month: missing"));
  chart_file::Request r;
  r.month = read_date("--month", a.month);
  const Person person = read_person("BIRTH", a.birth, a.person, o);
  r.birth = person.birth;
  r.birth_text = person.birth_text;
  r.name = person.name;
  if (!a.person.empty()) {
    // The person as the archive dialog lists them, to be picked there.
    const std::vector<Person> listed = everyone(o);
    // Name and birth text are both compared, so that two people of the same name are told apart.
    // The index counts from 0; with no match list_index stays -1 and archive stays empty, and the
    // request carries just the typed birth and name.
    for (size_t i = 0; i < listed.size(); ++i) {
      if (listed[i].name == person.name && listed[i].birth_text == person.birth_text) {
        r.list_index = static_cast<int>(i);
        r.archive = o.archive_path();
        break;
      }
    }
  }
  r.out = a.out;
  r.force = a.force;
  const bool picture = kind != chart_file::Kind::pdf && kind != chart_file::Kind::svg;
  // Checked before the switch below, which also maps the languages that only the sheet can take.
  if (picture && o.language != Language::en && o.language != Language::it) {
    usage_error(messages::format(_("--lang %s: the window's picture is drawn by the English or the Italian "
                                   "edition (en or it); the sheet (.pdf, .svg) takes every language"),
                                 {o.lang}));
  }
  // There is no default case, so a compiler that checks enum switches can point here when a
  // Language is added; until it is mapped, the request would keep its initial English.
  switch (o.language) {
    case Language::it: r.language = SheetLanguage::it; break;
    case Language::de: r.language = SheetLanguage::de; break;
    case Language::fr: r.language = SheetLanguage::fr; break;
    case Language::es: r.language = SheetLanguage::es; break;
    case Language::pt_BR: r.language = SheetLanguage::pt_BR; break;
    case Language::en: r.language = SheetLanguage::en; break;
  }
  r.count = o.day_count;
  // The defaults go in first because the grid and colour readers change this copy in place;
  // copying them later would undo what was asked for.
  r.settings = default_settings;
  if (!a.grid.empty() && !chart_file::read_grid(a.grid, &r.settings)) {
    usage_error(messages::format(_("--grid: %s: squared or millimetred"), {a.grid}));
  }
  if (!a.colours.empty()) {
    const chart_file::Outcome colours = chart_file::read_colours(a.colours, &r.settings);
    if (colours.status != 0) usage_error(messages::format(_("--colours: %s"), {colours.message}));
  }
  // A curve in its grid's colour vanishes into the grid: drawn as asked, but said.
  const struct {
    const char* name;
    ColourChoice curve, grid;
  } curves[] = {{"physical", r.settings.physical_colour, r.settings.biorhythm_grid_colour},
                {"emotional", r.settings.emotional_colour, r.settings.biorhythm_grid_colour},
                {"mental", r.settings.mental_colour, r.settings.biorhythm_grid_colour},
                {"general", r.settings.general_colour, r.settings.general_grid_colour}};
  for (const auto& c : curves) {
    // The colour codes are compared, after the list has been merged into the defaults, so a clash
    // between a colour asked for and a default one is found as well. It is only a warning on
    // standard error, and the chart is still drawn.
    if (colour_code(c.curve) == colour_code(c.grid)) {
      std::fprintf(stderr, _("ondara: warning: --colours: the %s curve has its grid's colour and is hard to see on it\n"),
                   c.name);
    }
  }
  if (a.scale < 1 || a.scale > 16) usage_error(messages::format(_("--scale: %s: 1..16"), {std::to_string(a.scale)}));
  if (a.paper == "a4") r.paper = Paper::a4;
  else if (a.paper == "letter") r.paper = Paper::letter;
  else usage_error(messages::format(_("--paper: %s: a4 or letter"), {a.paper}));
  r.scale = a.scale;
  // The replay program belongs to an edition, so this has to follow the switch that sets
  // r.language.
  r.replay_program = chart_file::replay_program_beside(own_path("ondara"), r.language);
  const chart_file::Outcome outcome = chart_file::write_chart(r);
  // Released before the outcome is looked at, because usage_error and input_error do not come
  // back.
  release_sheet_fonts();  // the program ends after one chart
  // A wrong request found by write_chart is reported like a wrong argument found here; any other
  // status but 0 is an input or output failure.
  if (outcome.status == kStatusUsage) usage_error(outcome.message);
  if (outcome.status != 0) input_error(outcome.message);
}

}  // namespace

void add_chart_command(CLI::App& app) {
  // Static because the options are bound to its fields and the callback reads them after this
  // function has returned.
  static ChartArguments a;
  CLI::App* sub = app.add_subcommand(
      "chart", _("One person's month as a file: .png or .pcx, the picture the window shows after Draw "
               "(drawn by the program itself); .pdf or .svg, a printable sheet with the curves, the "
               "critical days and a table of the day's values."));
  sub->add_option("BIRTH", a.birth, _("the birth date (or --person)"));
  sub->add_option("--person", a.person, _("the person of that name in the names archive"))->type_name("NAME");
  sub->add_option("--month", a.month, _("any day of the month to chart"))->type_name("DATE");
  sub->add_option("--out", a.out, _("the file: .png, .pcx, .pdf or .svg (written whole or not at all)"))
      ->type_name("FILE");
  sub->add_flag("--force", a.force, _("write over FILE when it exists"));
  sub->add_option("--grid", a.grid, _("the grid style: squared (the default) or millimetred"))
      ->type_name("squared|millimetred");
  // Both spellings fill the same field, and messages about it name --colours whichever was typed.
  sub->add_option("--colours,--colors", a.colours,
                  _("curve and grid colours as the setup dialog sets them, e.g. "
                  "physical=light-red,general=black,grid=green (physical, emotional, mental: blue, "
                  "green, red, light-blue, light-green, light-red; general: red, green, black, "
                  "dark-grey, light-red, light-green; grid, general-grid: as physical)"))
      ->type_name("LIST");
  sub->add_option("--scale", a.scale, _("enlarge a picture N times, nearest neighbour (1..16)"))->type_name("N");
  sub->add_option("--paper", a.paper, _("the sheet's paper: a4 (the default) or letter"))->type_name("a4|letter");
  // The field must be empty before parsing, for this is how run_chart sees that no --count was
  // given. With a text left in it, the default by kind of file would never apply.
  a.options.count.clear();  // by the kind of file
  sub->add_option("--count", a.options.count,
                  _("the day count: for .png and .pcx original (the window programs'; the default) "
                  "or calendar; for .pdf and .svg calendar (the default) or original"))
      ->type_name("original|calendar");
  sub->add_option("--lang", a.options.lang,
                  _("the edition drawn for .png and .pcx: en (the default) or it; the sheet's texts: "
                    "en, it, de, fr, es or pt_BR"))
      ->type_name("en|it|de|fr|es|pt_BR");
  add_archive_option(sub, a.options);
  on_run(sub, [] { run_chart(a); });
}

}  // namespace ondara_cli
