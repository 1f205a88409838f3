// ondara compare: the compatibility of two people, cycle by cycle and their mean, by a named
// method.
#include <string>
#include <vector>

#include "engine/compatibility.h"
#include "engine/critical.h"
#include "platform/hosts/messages.h"
#include "tools/ondara/commands.h"
#include "tools/ondara/common.h"
#include "tools/ondara/report.h"

namespace ondara_cli {

namespace {

// Compares two people by the difference between their day counts on one day, from which each
// cycle's percentage and the mean are computed. Parsing fills a static CompareArguments;
// run_compare then resolves the options, gathers the two people in command-line order and reports
// notes, columns, one row a cycle and the mean row. The order of the people matters, since it sets
// the sign of the difference and so the offset column. Arguments and archive lookups are dealt
// with before the output is constructed, so their errors come first.
struct CompareArguments {
  Options options;
  std::string birth1, birth2;
  std::vector<std::string> persons;
  std::string method = "phase", date;
  // The subcommand and its --person option are kept from registration, because run_compare needs
  // the order in which the arguments were parsed and recognises --person by its pointer.
  CLI::App* sub = nullptr;
  CLI::Option* person_option = nullptr;
};

void run_compare(CompareArguments& a) {
  Options& o = a.options;
  o.resolve();
  const bool cosine = a.method == "cosine";
  if (!cosine && a.method != "phase") usage_error(messages::format(_("--method: \"%s\" is neither phase nor cosine"), {a.method}));
  std::vector<std::string> births;
  for (const std::string* b : {&a.birth1, &a.birth2}) {
    if (!b->empty()) births.push_back(*b);
  }
  // Exactly two in total, in any mix; the people[0] and people[1] below rely on it.
  if (births.size() + a.persons.size() != 2) {
    usage_error(_("compare: give two people: BIRTH1 BIRTH2, two --person NAME, or one of each"));
  }
  const DateYMD day = a.date.empty() ? today() : read_date("--date", a.date);
  // The two people in the order the command line names them, birth dates and --person mixed.
  std::vector<Person> people;
  // Births and names arrive in two separate lists, each with its own cursor, and parse_order tells
  // which list comes next. For "--person NAME 1-3-1994" it gives --person and then BIRTH1, so the
  // named person is first. Whatever this loop leaves over is taken by the two loops after it.
  size_t next_birth = 0, next_person = 0;
  for (const CLI::Option* option : a.sub->parse_order()) {
    if (option == a.person_option && next_person < a.persons.size()) {
      people.push_back(find_person(a.persons[next_person++], o));
    } else if (option != a.person_option && (option->get_name() == "BIRTH1" || option->get_name() == "BIRTH2") &&
               next_birth < births.size()) {
      // Error messages go by the place among the two people: a date that follows a --person is
      // called BIRTH2 even though it filled BIRTH1.
      const std::string what = people.empty() ? "BIRTH1" : "BIRTH2";
      people.push_back(read_person(what, births[next_birth++], "", o));
    }
  }
  while (next_birth < births.size()) people.push_back(read_person("BIRTH2", births[next_birth++], "", o));
  while (next_person < a.persons.size()) people.push_back(find_person(a.persons[next_person++], o));

  // With the calendar count the chosen day cancels out: births on 1-1-1970 and 11-1-1970 differ by
  // 10 on any day. The original count floors each person's figure separately, so there the day can
  // change the difference by one.
  const int32_t first = day_count(day, people[0].birth, o.day_count);
  const int32_t second = day_count(day, people[1].birth, o.day_count);
  const int32_t difference = first - second;

  Output out(o.out, o.archive_path());
  Report report(out, o, "compare");
  for (int i = 0; i < 2; ++i) {
    const std::string key = i == 0 ? "first" : "second";
    const Person& p = people[static_cast<size_t>(i)];
    report.note(key, p.name.empty() ? report.date_text(p.birth) : p.name + ", " + report.date_text(p.birth));
  }
  report.note("date", day);
  report.note("count", o.count, count_description(o.day_count, o.language));
  report.note("difference", difference,
              messages::format(in_language(o.language, N_("%s days, the first's day count less the second's on %s")),
                               {std::to_string(difference), report.date_text(day)}));
  report.note("method", a.method,
              in_language(o.language,
                          cosine ? N_("cosine: 100 x |cos(pi x D / P)|, D the difference of the day counts")
                                 : N_("phase: 100 x (1 - 2d / P), d the distance of the difference from the nearest "
                                      "multiple of P")));
  report.note("mean", in_language(o.language, N_("the mean of physical, emotional and mental, whatever cycles are asked for")));
  // xgettext:no-c-format
  report.note("meaning", in_language(o.language, N_("100% the two cycles in step (highs and lows together), 0% "
                                                    "opposite (one high while the other is low)")));
  report.columns({column(NC_("column", "cycle"), o.language),
                  column(NC_("column", "period"), o.language),
                  column(NC_("column", "offset"), o.language),
                  column("compatibility", NC_("column", "compatibility %"), o.language)});
  // One function serves both the rows and the mean, so the mean can use cycles that were not asked
  // for. By the phase formula, a difference of 10 in the 23-day cycle gives 100 x (1 - 20 / 23),
  // about 13.0.
  const auto figure_of = [&](int16_t c) {
    const int32_t p = all_cycle_periods[c];
    return cosine ? cosine_compatibility(difference, p) : phase_compatibility(difference, p);
  };
  for (int16_t c : o.cycle_list) {
    const int32_t p = all_cycle_periods[c];
    const double figure = figure_of(c);
    report.text(cycle_name(c, o.language));
    report.integer(p);
    // % keeps the sign of the difference, so p is added and the remainder taken again to land in 0
    // to p - 1. For -5 and 23: -5, then 18, then 18; for 10: 10, then 33, then 10.
    report.integer(((difference % p) + p) % p);  // days the second is behind in this cycle
    report.number(figure, 1);
    report.end_row();
  }
  report.text(in_language(o.language, "row", NC_("row", "mean")));
  // The mean has no period or offset; the two missing cells keep its figure in the fourth column.
  report.missing();
  report.missing();
  // Always cycles 0, 1 and 2, averaged from the computed figures and not from the ones shown with
  // one decimal.
  report.number((figure_of(0) + figure_of(1) + figure_of(2)) / 3, 1);
  report.end_row();
  report.finish();
}

}  // namespace

void add_compare_command(CLI::App& app) {
  // Static because CLI11 writes into it during parsing and the work reads it after this function
  // has returned; the lambda needs no capture for it.
  static CompareArguments a;
  CLI::App* sub = app.add_subcommand(
      "compare", _("The compatibility of two people in each cycle and their mean: 100% when the cycles are in "
                 "step, 0% when opposite."));
  sub->add_option("BIRTH1", a.birth1, _("the first birth date (or --person)"));
  sub->add_option("BIRTH2", a.birth2, _("the second birth date (or --person)"));
  a.sub = sub;
  // Without allow_extra_args(false) a vector option would go on taking the words after it, and the
  // birth date in "--person NAME 1-3-1994" would be read as a second name.
  a.person_option = sub->add_option("--person", a.persons, _("a person of that name in the names archive (twice for two)"))
      ->type_name("NAME")
      ->allow_extra_args(false);
  sub->add_option("--method", a.method,
                  _("phase (the default: 100 x (1 - 2d/P), d the distance of the day-count difference from "
                  "the nearest multiple of P) or cosine (100 x |cos(pi x D/P)|)"))
      ->type_name("phase|cosine");
  sub->add_option("--date", a.date, _("the day whose counts are compared (default today; on --count original "
                                    "the difference may change by a day from one year to the next)"))
      ->type_name("DATE");
  add_output_options(sub, a.options);
  add_cycle_options(sub, a.options);
  add_archive_option(sub, a.options);
  on_run(sub, [] { run_compare(a); });
}

}  // namespace ondara_cli
