// ondara critical: the critical days of each cycle over a range, or the next double or triple
// ones.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/hosts/messages.h"
#include "tools/ondara/commands.h"
#include "tools/ondara/common.h"
#include "tools/ondara/critical_days.h"
#include "tools/ondara/report.h"

namespace ondara_cli {

namespace {

// Lists the days on which cycles are critical, for one person or the whole archive, either over a
// given range or as the next N days with two or more critical cycles. run_critical first settles
// the range, then the people, then the notes and columns, and last walks the days of one person
// after another, writing a row from a callback. With --next the range is only a search limit, and
// the callback ends the search once enough rows are out. The row's cells must follow the order of
// the columns, including the two that --everyone puts in front.
struct CriticalArguments {
  Options options;
  std::string birth, person, from, to;
  // 0 means that --next was not given. Given values below 1 are refused at the start of
  // run_critical, so after that a test against 0 is enough.
  int next = 0;
  bool everyone = false;
  CLI::Option* next_option = nullptr;
};

void run_critical(CriticalArguments& a) {
  Options& o = a.options;
  o.resolve();
  DayRange range{};
  // The option's count, not the value, tells whether --next was given; otherwise "--next 0" would
  // pass for its absence.
  if (a.next_option->count() > 0) {
    if (a.next < 1) usage_error(messages::format(_("--next: at least 1 (%s asks for no day)"), {std::to_string(a.next)}));
    if (!a.to.empty()) usage_error(_("--to: not with --next, which looks up to 200 years ahead"));
    const DateYMD first = a.from.empty() ? today() : read_date("--from", a.from);
    // 29 February becomes 28 February, whether or not the later year has a 29th: 29-2-2000
    // searches up to 28-2-2200. This differs from read_range, whose limit moves to 1 March.
    DateYMD last{first.year + 200, first.month, first.day == 29 && first.month == 2 ? 28 : first.day};
    // Dates end with the year 3000, so a search from 1-6-2900 stops at 31-12-3000 and not at
    // 1-6-3100.
    if (last.year > 3000) last = DateYMD{3000, 12, 31};
    range = DayRange{first, last};
  } else {
    // When both are missing, --from is the one named.
    if (a.from.empty() || a.to.empty()) usage_error(a.from.empty() ? _("--from: missing (or give --next N)") : _("--to: missing (or give --next N)"));
    range = read_range(a.from, a.to);
  }
  std::vector<Person> people;
  if (a.everyone) {
    if (!a.birth.empty() || !a.person.empty()) usage_error(_("--everyone: not with a birth date or --person"));
    // The range stays as asked here, because the people have different births; each birth is
    // passed along with the range when the days are walked.
    people = everyone(o);
  } else {
    people.push_back(read_person("BIRTH", a.birth, a.person, o));
    // May move the first day up to the birth, so the "from" note below shows the day really
    // started from and not always the one asked for.
    range = from_birth(range, people[0].birth);
  }

  Output out(o.out, o.archive_path());
  Report report(out, o, "critical");
  if (!a.everyone) {
    if (!people[0].name.empty()) report.note("name", people[0].name);
    report.note("birth", people[0].birth);
  }
  report.note("from", range.first);
  // Left out with --next, where the rows end by their number and the last day is only how far the
  // search may go.
  if (a.next == 0) report.note("to", range.last);
  if (a.next != 0) report.note("next", a.next,
                              messages::format(in_language(o.language, N_("the next %s days on which two or more cycles are "
                                                                          "critical")),
                                               {std::to_string(a.next)}));
  report.note("count", o.count, count_description(o.day_count, o.language));
  report.note("cycles", cycle_names(o.cycle_list, o.language));
  report.note("rule", in_language(o.language, kCriticalRule));
  std::vector<Column> columns;
  if (a.everyone) {
    columns.push_back(column(NC_("column", "name"), o.language));
    columns.push_back(column(NC_("column", "birth"), o.language));
  }
  for (const Column& c : std::vector<Column>{column(NC_("column", "date"), o.language),
                                             column(NC_("column", "weekday"), o.language),
                                             column(NC_("column", "count"), o.language),
                                             column(NC_("column", "cycles"), o.language),
                                             column(NC_("column", "critical"), o.language),
                                             column(NC_("column", "mark"), o.language)}) {
    columns.push_back(c);
  }
  report.columns(columns);
  for (const Person& p : people) {
    // The counters start afresh for each person, so --next 3 with --everyone gives up to three
    // days a person.
    size_t shown = 0;
    size_t found = 0;
    for_each_critical_day(p.birth, range, o, [&](const CriticalDay& day) {
      // Days with a single critical cycle are passed over before any cell is written, so no row is
      // left half filled; true goes on to the next day.
      if (a.next != 0 && day.cycles.size() < 2) return true;
      if (a.everyone) {
        report.text(p.name);
        report.date(p.birth);
      }
      report.date(day.date);
      report.text(weekday_name(weekday_of(day.date), o.language));
      report.integer(day.count);
      report.text(cycle_names(day.cycles, o.language));
      report.integer(static_cast<int64_t>(day.cycles.size()));
      report.text(critical_mark(day.cycles.size(), o.language));
      report.end_row();
      ++found;
      // False ends this person's search. With --next 3 the third row makes shown 3 and stops it;
      // without --next the first test fails, shown stays 0 and the whole range is walked.
      return !(a.next != 0 && ++shown == static_cast<size_t>(a.next));
    });
    // Finding fewer days than asked is no failure: the rows stand, a note goes to standard error
    // and the next person follows.
    if (a.next != 0 && found < static_cast<size_t>(a.next)) {
      // The wording depends on what ended the search: the last day of the year 3000, or the 200
      // years.
      const bool at_end = range.last.year == 3000 && range.last.month == 12 && range.last.day == 31;
      const std::string where = at_end ? _("the last day the program counts (31-12-3000)")
                                       : _("200 years on, where the search ends");
      const std::string said =
          p.name.empty()
              ? messages::format(_("ondara: critical --next %s: found %s, up to %s, %s\n"),
                                 {std::to_string(a.next), std::to_string(found), date_text(range.last), where})
              : messages::format(_("ondara: critical --next %s for %s: found %s, up to %s, %s\n"),
                                 {std::to_string(a.next), shown_text(p.name), std::to_string(found),
                                  date_text(range.last), where});
      std::fputs(said.c_str(), stderr);
    }
  }
  report.finish();
}

}  // namespace

void add_critical_command(CLI::App& app) {
  static CriticalArguments a;
  CLI::App* sub = app.add_subcommand("critical", _("The critical days of each cycle in a range; days on which two or "
                                                 "three cycles are critical are marked double or triple."));
  // The help shows the rule as it is written in the code, while the report's "rule" note passes
  // the same text through in_language.
  sub->footer(std::string("Rule: ") + kCriticalRule + ".");
  sub->add_option("BIRTH", a.birth, _("the birth date (or --person, or --everyone)"));
  sub->add_option("--person", a.person, _("the person of that name in the names archive"))->type_name("NAME");
  sub->add_flag("--everyone", a.everyone, _("every person of the names archive, one row a person and day"));
  sub->add_option("--from", a.from, _("the first day (with --next: default today)"))->type_name("DATE");
  sub->add_option("--to", a.to, _("the last day (at most 200 years after --from)"))->type_name("DATE");
  // The pointer is kept so that run_critical can ask whether the option was given at all.
  a.next_option = sub->add_option("--next", a.next, _("only the next N days on which two or more cycles are critical"))->type_name("N");
  add_output_options(sub, a.options);
  add_cycle_options(sub, a.options);
  add_archive_option(sub, a.options);
  on_run(sub, [] { run_critical(a); });
}

}  // namespace ondara_cli
