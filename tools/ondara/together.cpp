// ondara together: the days that suit a group: every chosen person's three primary cycles
// above zero, and the days on which two or more of them are critical at once.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/critical.h"
#include "engine/cycles.h"
#include "tools/ondara/commands.h"
#include "tools/ondara/common.h"
#include "tools/ondara/critical_days.h"
#include "tools/ondara/report.h"

namespace ondara_cli {

namespace {

struct TogetherArguments {
  Options options;
  std::string people, from, to;
  bool everyone = false;
  int min = 0;
};

void run_together(TogetherArguments& a) {
  Options& o = a.options;
  o.resolve();
  if (a.from.empty() || a.to.empty()) usage_error(a.from.empty() ? "--from: missing" : "--to: missing");
  const DayRange range = read_range(a.from, a.to);
  std::vector<Person> people;
  if (a.everyone == !a.people.empty()) usage_error("together: give either --people \"NAME;NAME;...\" or --everyone");
  if (a.everyone) {
    people = everyone(o);
  } else {
    size_t start = 0;
    while (start <= a.people.size()) {
      size_t end = a.people.find(';', start);
      if (end == std::string::npos) end = a.people.size();
      const std::string name = a.people.substr(start, end - start);
      if (!name.empty()) people.push_back(find_person(name, o));
      start = end + 1;
    }
    if (people.empty()) usage_error("--people: no names in \"" + a.people + "\"");
  }
  const int wanted = a.min == 0 ? static_cast<int>(people.size()) : a.min;
  if (a.min < 0 || wanted > static_cast<int>(people.size())) {
    usage_error("--min: " + std::to_string(a.min) + " is not 1 to the " + std::to_string(people.size()) + " people chosen");
  }

  Output out(o.out, o.archive_path());
  Report report(out, o, "together");
  std::string names;
  for (const Person& p : people) names += (names.empty() ? "" : "; ") + p.name;
  report.note("people", names);
  report.note("from", range.first);
  report.note("to", range.last);
  report.note("count", o.count, count_description(o.day_count, o.language));
  report.note("good", "a good day: physical, emotional and mental all above zero, for at least " +
                          std::to_string(wanted) + " of the " + std::to_string(people.size()));
  report.note("critical", "a critical day together: two or more of them critical (" + cycle_names(o.cycle_list, o.language) + ")");
  const bool it = o.language == Language::it;
  report.columns({{"date", it ? "data" : "date"},
                  {"weekday", it ? "giorno" : "weekday"},
                  {"kind", it ? "tipo" : "kind"},
                  {"people", it ? "persone" : "people"},
                  {"who", it ? "chi" : "who"}});
  size_t rows = 0;
  const int32_t last = day_number(range.last);
  DateYMD date = range.first;
  for (int32_t number = day_number(range.first); number <= last; ++number, date = next_day(date)) {
    int good = 0, critical = 0;
    std::string good_names, critical_who;
    for (const Person& p : people) {
      if (number < day_number(p.birth)) continue;  // not born yet: no biorhythm day
      const int32_t n = day_count(date, p.birth, o.day_count);
      if (count_cycle_value(n, 23) > 0 && count_cycle_value(n, 28) > 0 && count_cycle_value(n, 33) > 0) {
        ++good;
        good_names += (good_names.empty() ? "" : "; ") + p.name;
      }
      const int32_t next = day_count(next_day(date), p.birth, o.day_count);
      const std::vector<int16_t> cycles = critical_cycles(n, next, o.cycle_list);
      if (!cycles.empty()) {
        ++critical;
        critical_who += (critical_who.empty() ? "" : "; ") + p.name + ": " + cycle_names(cycles, o.language);
      }
    }
    const char* weekday = weekday_name(weekday_of(date), o.language);
    if (good >= wanted) {
      report.date(date);
      report.text(weekday);
      report.text(it ? "buono" : "good");
      report.integer(good);
      report.text(good_names);
      report.end_row();
      ++rows;
    }
    if (critical >= 2) {
      report.date(date);
      report.text(weekday);
      report.text(it ? "critico" : "critical");
      report.integer(critical);
      report.text(critical_who);
      report.end_row();
      ++rows;
    }
  }
  report.finish();
  if (rows == 0) {
    std::fprintf(stderr, "ondara: together: no good day for %d of the %zu and no day on which two or more are critical, "
                 "from %s to %s\n", wanted, people.size(), date_text(range.first).c_str(), date_text(range.last).c_str());
  }
}

}  // namespace

void add_together_command(CLI::App& app) {
  static TogetherArguments a;
  CLI::App* sub = app.add_subcommand(
      "together", "The days on which every chosen person's physical, emotional and mental cycles are all above "
                  "zero (good days together), and those on which two or more of them are critical at once.");
  sub->footer(std::string("Critical: ") + kCriticalRule + ".");
  sub->add_option("--people", a.people, "the people by name, separated by \";\"")->type_name("\"NAME;NAME;...\"");
  sub->add_flag("--everyone", a.everyone, "every person of the names archive");
  sub->add_option("--from", a.from, "the first day")->type_name("DATE");
  sub->add_option("--to", a.to, "the last day (at most 200 years after --from)")->type_name("DATE");
  sub->add_option("--min", a.min, "good days for at least N of them (default: all)")->type_name("N");
  add_output_options(sub, a.options);
  add_cycle_options(sub, a.options);
  add_archive_option(sub, a.options);
  on_run(sub, [] { run_together(a); });
}

}  // namespace ondara_cli
