// ondara together: the days that suit a group: every chosen person's three primary cycles
// above zero, and the days on which two or more of them are critical at once.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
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

// A cycle's answers for each remainder 0 to P - 1 of a day count that is not negative (a
// person's count from the birth never is): whether the cycle is above zero on that day (by
// count_cycle_value, as the sine of every day would answer) and whether the day is critical when
// the next day's count is one more (is_critical_day depends only on the count's remainder then).
struct CycleSteps {
  int32_t period = 0;
  std::vector<char> above, critical;
  explicit CycleSteps(int32_t p) : period(p), above(static_cast<size_t>(p)), critical(static_cast<size_t>(p)) {
    for (int32_t r = 0; r < p; ++r) {
      above[static_cast<size_t>(r)] = count_cycle_value(r, p) > 0;
      critical[static_cast<size_t>(r)] = is_critical_day(r, r + 1, p) != 0;
    }
  }
};

int32_t floor_remainder(int32_t count, int32_t period) {
  const int32_t r = count % period;
  return r < 0 ? r + period : r;
}

// Whether a cell goes into CSV as it is (no comma, quote or line break).
bool plain_csv(std::string_view cell) { return cell.find_first_of(",\"\r\n") == std::string_view::npos; }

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
  const std::string good_kind = in_language(o.language, "kind", NC_("kind", "good"));
  const std::string critical_kind = in_language(o.language, "kind", NC_("kind", "critical"));
  // The cycles looked at: the three primary ones for good days, those of --cycles for
  // critical days.
  std::vector<int16_t> looked_at = {0, 1, 2};
  for (int16_t c : o.cycle_list) {
    if (std::find(looked_at.begin(), looked_at.end(), c) == looked_at.end()) looked_at.push_back(c);
  }
  std::vector<CycleSteps> steps;
  steps.reserve(all_cycle_count);
  for (int16_t c = 0; c < all_cycle_count; ++c) steps.emplace_back(all_cycle_periods[c]);
  // The cycles' names for each set of --cycles (as bits), made the first time a row needs them.
  const size_t chosen = o.cycle_list.size();
  std::vector<std::string> names_of_set(size_t{1} << chosen);
  std::vector<char> named(names_of_set.size(), 0);
  const auto names_of = [&](unsigned bits) -> const std::string& {
    if (named[bits] == 0) {
      std::vector<int16_t> its_cycles;
      for (size_t k = 0; k < chosen; ++k) {
        if ((bits >> k & 1u) != 0) its_cycles.push_back(o.cycle_list[k]);
      }
      names_of_set[bits] = cycle_names(its_cycles, o.language);
      named[bits] = 1;
    }
    return names_of_set[bits];
  };

  // Each person's birth as a day number, the day count of the day being looked at and its
  // remainders by each cycle's period, carried from one day to the next: the count steps by
  // one, except on the original count from 31 December to 1 January (0, 1 or 2).
  struct Walker {
    int32_t born = 0;
    int32_t count = 0;
    int32_t remainder[all_cycle_count] = {};
  };
  std::vector<Walker> walkers;
  walkers.reserve(people.size());
  for (const Person& p : people) {
    Walker w;
    w.born = day_number(p.birth);
    w.count = day_count(range.first, p.birth, o.day_count);
    for (int16_t c : looked_at) w.remainder[c] = floor_remainder(w.count, all_cycle_periods[c]);
    walkers.push_back(w);
  }

  // CSV whose cells need no quoting is written as whole rows from a buffer; anything else
  // goes cell by cell through the report.
  const char* const weekdays[7] = {weekday_name(0, o.language), weekday_name(1, o.language), weekday_name(2, o.language),
                                   weekday_name(3, o.language), weekday_name(4, o.language), weekday_name(5, o.language),
                                   weekday_name(6, o.language)};
  bool rows_as_csv = o.output_format == Format::csv && plain_csv(good_kind) && plain_csv(critical_kind);
  for (const char* w : weekdays) rows_as_csv = rows_as_csv && plain_csv(w);
  for (int16_t c : o.cycle_list) rows_as_csv = rows_as_csv && plain_csv(cycle_name(c, o.language));
  for (const Person& p : people) rows_as_csv = rows_as_csv && plain_csv(p.name);
  constexpr size_t kBlock = size_t{1} << 17;
  std::string block;
  if (rows_as_csv) block.reserve(kBlock + 4096);
  char month_text[8] = {};  // "2000-01-", what comes before the day in CSV

  std::vector<size_t> good_ones;
  std::vector<std::pair<size_t, unsigned>> critical_ones;  // a person and the cycles as bits
  std::string who;
  DateYMD date = range.first;
  int16_t weekday = weekday_of(date);
  const int32_t first = day_number(range.first), last = day_number(range.last);
  for (int32_t number = first; number <= last; ++number) {
    const DateYMD tomorrow = next_day(date);
    // Only the original count's turn of the year steps by other than one.
    const bool uneven = o.day_count != DayCount::calendar && tomorrow.day == 1 && tomorrow.month == 1;
    good_ones.clear();
    critical_ones.clear();
    for (size_t i = 0; i < walkers.size(); ++i) {
      Walker& w = walkers[i];
      const int32_t n = w.count;
      const int32_t next = uneven ? day_count(tomorrow, people[i].birth, o.day_count) : n + 1;
      if (number >= w.born) {  // not born yet: no biorhythm day
        if (steps[0].above[static_cast<size_t>(w.remainder[0])] != 0 &&
            steps[1].above[static_cast<size_t>(w.remainder[1])] != 0 &&
            steps[2].above[static_cast<size_t>(w.remainder[2])] != 0) {
          good_ones.push_back(i);
        }
        unsigned critical = 0;
        for (size_t k = 0; k < chosen; ++k) {
          const int16_t c = o.cycle_list[k];
          const bool is = next == n + 1 ? steps[c].critical[static_cast<size_t>(w.remainder[c])] != 0
                                        : is_critical_day(n, next, all_cycle_periods[c]) != 0;
          if (is) critical |= 1u << k;
        }
        if (critical != 0) critical_ones.emplace_back(i, critical);
      }
      if (next == n + 1) {
        for (int16_t c : looked_at) {
          if (++w.remainder[c] == all_cycle_periods[c]) w.remainder[c] = 0;
        }
      } else {
        for (int16_t c : looked_at) w.remainder[c] = floor_remainder(next, all_cycle_periods[c]);
      }
      w.count = next;
    }

    const bool good_row = static_cast<int>(good_ones.size()) >= wanted;
    const bool critical_row = critical_ones.size() >= 2;
    if (rows_as_csv && (number == first || date.day == 1)) {
      const std::string t = iso_date_text(date);  // years 1400 to 3000: four digits
      std::memcpy(month_text, t.data(), sizeof month_text);
    }
    // One row: the date, the weekday, the kind, how many and who.
    const auto row = [&](const std::string& kind, size_t how_many) {
      ++rows;
      if (!rows_as_csv) {
        report.date(date);
        report.text(weekdays[weekday]);
        report.text(kind);
        report.integer(static_cast<int64_t>(how_many));
        report.text(who);
        report.end_row();
        return;
      }
      block.append(month_text, sizeof month_text);
      block += static_cast<char>('0' + date.day / 10);
      block += static_cast<char>('0' + date.day % 10);
      block += ',';
      block += weekdays[weekday];
      block += ',';
      block += kind;
      block += ',';
      char digits[24];
      block.append(digits, std::to_chars(digits, digits + sizeof digits, how_many).ptr);
      block += ',';
      block += who;
      block += '\n';
      if (block.size() >= kBlock) {
        report.csv_rows(block.data(), block.size());
        block.clear();
      }
    };
    if (good_row) {
      who.clear();
      for (size_t i : good_ones) {
        if (!who.empty()) who += "; ";
        who += people[i].name;
      }
      row(good_kind, good_ones.size());
    }
    if (critical_row) {
      who.clear();
      for (const auto& [i, bits] : critical_ones) {
        if (!who.empty()) who += "; ";
        who += people[i].name;
        who += ": ";
        who += names_of(bits);
      }
      row(critical_kind, critical_ones.size());
    }
    date = tomorrow;
    weekday = static_cast<int16_t>((weekday + 1) % 7);
  }
  if (rows_as_csv) report.csv_rows(block.data(), block.size());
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
