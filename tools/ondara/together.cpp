// ondara together: the days that suit a group: every chosen person's three primary cycles
// above zero, and the days on which two or more of them are critical at once.
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/critical.h"
#include "engine/cycles.h"
#include "platform/hosts/messages.h"
#include "tools/ondara/commands.h"
#include "tools/ondara/common.h"
#include "tools/ondara/critical_days.h"
#include "tools/ondara/report.h"

namespace ondara_cli {

namespace {

// Whether a cycle is above zero on a day count, by the count's remainder alone:
// count_cycle_value works on the remainder (which keeps the count's sign), so a table of the
// 2P - 1 remainders answers as the sine of every day would.
class AboveZero {
 public:
  explicit AboveZero(int32_t period) : period_(period), above_(static_cast<size_t>(2 * period - 1)) {
    for (int32_t r = 1 - period; r < period; ++r) above_[static_cast<size_t>(r + period - 1)] = count_cycle_value(r, period) > 0;
  }
  bool operator()(int32_t count) const { return above_[static_cast<size_t>(count % period_ + period_ - 1)] != 0; }

 private:
  int32_t period_;
  std::vector<char> above_;
};

struct TogetherArguments {
  Options options;
  std::string people, from, to;
  bool everyone = false;
  int min = 0;
};

void run_together(TogetherArguments& a) {
  Options& o = a.options;
  o.resolve();
  if (a.from.empty() || a.to.empty()) usage_error(a.from.empty() ? _("--from: missing") : _("--to: missing"));
  const DayRange range = read_range(a.from, a.to);
  std::vector<Person> people;
  if (a.everyone == !a.people.empty()) usage_error(_("together: give either --people \"NAME;NAME;...\" or --everyone"));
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
    if (people.empty()) usage_error(messages::format(_("--people: no names in \"%s\""), {a.people}));
  }
  const int wanted = a.min == 0 ? static_cast<int>(people.size()) : a.min;
  if (a.min < 0 || wanted > static_cast<int>(people.size())) {
    usage_error(messages::format(_("--min: %s is not 1 to the %s people chosen"),
                                 {std::to_string(a.min), std::to_string(people.size())}));
  }

  Output out(o.out, o.archive_path());
  Report report(out, o, "together");
  std::string names;
  for (const Person& p : people) names += (names.empty() ? "" : "; ") + p.name;
  report.note("people", names);
  report.note("from", range.first);
  report.note("to", range.last);
  report.note("count", o.count, count_description(o.day_count, o.language));
  report.note("good", messages::format(in_language(o.language, N_("a good day: physical, emotional and mental all "
                                                                  "above zero, for at least %s of the %s")),
                                       {std::to_string(wanted), std::to_string(people.size())}));
  report.note("critical", messages::format(in_language(o.language, N_("a critical day together: two or more of them "
                                                                      "critical (%s)")),
                                           {cycle_names(o.cycle_list, o.language)}));
  report.columns({column(NC_("column", "date"), o.language),
                  column(NC_("column", "weekday"), o.language),
                  column(NC_("column", "kind"), o.language),
                  column(NC_("column", "people"), o.language),
                  column(NC_("column", "who"), o.language)});
  size_t rows = 0;
  const int32_t last = day_number(range.last);
  const AboveZero physical(23), emotional(28), mental(33);
  // Each person's birth as a day number and the count of the day ahead, carried from one day
  // to the next, so that every day's count is worked once.
  std::vector<int32_t> born, count_ahead;
  for (const Person& p : people) {
    born.push_back(day_number(p.birth));
    count_ahead.push_back(day_count(range.first, p.birth, o.day_count));
  }
  std::vector<size_t> good_ones;
  std::vector<std::pair<size_t, unsigned>> critical_ones;  // a person and the cycles as bits
  DateYMD date = range.first;
  for (int32_t number = day_number(range.first); number <= last; ++number) {
    const DateYMD tomorrow = next_day(date);
    good_ones.clear();
    critical_ones.clear();
    for (size_t i = 0; i < people.size(); ++i) {
      const int32_t n = count_ahead[i];
      const int32_t next = o.day_count == DayCount::calendar ? n + 1 : day_count(tomorrow, people[i].birth, o.day_count);
      count_ahead[i] = next;
      if (number < born[i]) continue;  // not born yet: no biorhythm day
      if (physical(n) && emotional(n) && mental(n)) good_ones.push_back(i);
      unsigned critical = 0;
      for (size_t k = 0; k < o.cycle_list.size(); ++k) {
        if (is_critical_day(n, next, all_cycle_periods[o.cycle_list[k]]) != 0) critical |= 1u << k;
      }
      if (critical != 0) critical_ones.emplace_back(i, critical);
    }
    const char* weekday = weekday_name(weekday_of(date), o.language);
    if (static_cast<int>(good_ones.size()) >= wanted) {
      std::string good_names;
      for (size_t i : good_ones) good_names += (good_names.empty() ? "" : "; ") + people[i].name;
      report.date(date);
      report.text(weekday);
      report.text(in_language(o.language, "kind", NC_("kind", "good")));
      report.integer(static_cast<int>(good_ones.size()));
      report.text(good_names);
      report.end_row();
      ++rows;
    }
    if (critical_ones.size() >= 2) {
      std::string critical_who;
      for (const auto& [i, bits] : critical_ones) {
        std::vector<int16_t> its_cycles;
        for (size_t k = 0; k < o.cycle_list.size(); ++k) {
          if ((bits >> k & 1u) != 0) its_cycles.push_back(o.cycle_list[k]);
        }
        critical_who += (critical_who.empty() ? "" : "; ") + people[i].name + ": " + cycle_names(its_cycles, o.language);
      }
      report.date(date);
      report.text(weekday);
      report.text(in_language(o.language, "kind", NC_("kind", "critical")));
      report.integer(static_cast<int>(critical_ones.size()));
      report.text(critical_who);
      report.end_row();
      ++rows;
    }
    date = tomorrow;
  }
  report.finish();
  if (rows == 0) {
    std::fputs(messages::format(_("ondara: together: no good day for %s of the %s and no day on which two or more "
                                  "are critical, from %s to %s\n"),
                                {std::to_string(wanted), std::to_string(people.size()), date_text(range.first),
                                 date_text(range.last)})
                   .c_str(),
               stderr);
  }
}

}  // namespace

void add_together_command(CLI::App& app) {
  static TogetherArguments a;
  CLI::App* sub = app.add_subcommand(
      "together", _("The days on which every chosen person's physical, emotional and mental cycles are all above "
                  "zero (good days together), and those on which two or more of them are critical at once."));
  sub->footer(std::string(_("Critical: ")) + _(kCriticalRule) + ".");
  sub->add_option("--people", a.people, _("the people by name, separated by \";\""))->type_name("\"NAME;NAME;...\"");
  sub->add_flag("--everyone", a.everyone, _("every person of the names archive"));
  sub->add_option("--from", a.from, _("the first day"))->type_name("DATE");
  sub->add_option("--to", a.to, _("the last day (at most 200 years after --from)"))->type_name("DATE");
  sub->add_option("--min", a.min, _("good days for at least N of them (default: all)"))->type_name("N");
  add_output_options(sub, a.options);
  add_cycle_options(sub, a.options);
  add_archive_option(sub, a.options);
  on_run(sub, [] { run_together(a); });
}

}  // namespace ondara_cli
