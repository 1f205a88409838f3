// ondara together: the days that suit a group: every chosen person's three primary cycles
// above zero, and the days on which two or more of them are critical at once.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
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
  // The cycles' names for each set of --cycles, by its bits (at most seven cycles).
  const size_t chosen = o.cycle_list.size();
  std::vector<std::string> names_of_set(size_t{1} << chosen);
  size_t longest_set = 0;
  for (size_t bits = 0; bits < names_of_set.size(); ++bits) {
    std::vector<int16_t> its_cycles;
    for (size_t k = 0; k < chosen; ++k) {
      if ((bits >> k & 1u) != 0) its_cycles.push_back(o.cycle_list[k]);
    }
    names_of_set[bits] = cycle_names(its_cycles, o.language);
    longest_set = std::max(longest_set, names_of_set[bits].size());
  }

  // Each person's birth as a day number, the day count of the day being looked at and its
  // remainders by each cycle's period, carried from one day to the next: the count steps by
  // one, except on the original count from 31 December to 1 January (0, 1 or 2).
  struct Walker {
    int32_t born = 0;
    int32_t count = 0;
    int32_t remainder[all_cycle_count] = {};
  };
  std::vector<Walker> walkers;
  std::vector<size_t> good_ones;
  std::vector<std::pair<size_t, unsigned>> critical_ones;  // a person and the cycles as bits
  walkers.reserve(people.size());
  for (const Person& p : people) {
    Walker w;
    w.born = day_number(p.birth);
    w.count = day_count(range.first, p.birth, o.day_count);
    for (int16_t c : looked_at) w.remainder[c] = floor_remainder(w.count, all_cycle_periods[c]);
    walkers.push_back(w);
  }

  // The texts of the "who" cells, made once: "; Name" for a good day, "; Name: " before the
  // cycles for a critical one (the first in a cell without its "; ").
  std::vector<std::string> good_piece, critical_piece;
  size_t longest_who = 0;
  for (const Person& p : people) {
    good_piece.push_back("; " + p.name);
    critical_piece.push_back("; " + p.name + ": ");
    longest_who += critical_piece.back().size() + longest_set;
  }
  std::vector<char> who(longest_who + 1);  // never empty, so that its data is never null
  // Writes the cell of a good day (critical false) or a critical day at the start of who;
  // returns its size.
  const auto write_who = [&](bool critical) {
    char* p = who.data();
    const auto put = [&p](std::string_view piece) {
      std::memcpy(p, piece.data(), piece.size());
      p += piece.size();
    };
    if (!critical) {
      for (size_t i : good_ones) put(std::string_view(good_piece[i]).substr(p == who.data() ? 2 : 0));
    } else {
      for (const auto& [i, bits] : critical_ones) {
        put(std::string_view(critical_piece[i]).substr(p == who.data() ? 2 : 0));
        put(names_of_set[bits]);
      }
    }
    return static_cast<size_t>(p - who.data());
  };

  // CSV whose cells need no quoting is written as whole rows from a buffer; anything else
  // goes cell by cell through the report.
  std::string weekdays[7];
  for (int16_t w = 0; w < 7; ++w) weekdays[w] = weekday_name(w, o.language);
  bool rows_as_csv = o.output_format == Format::csv && csv_plain(good_kind) && csv_plain(critical_kind);
  for (const std::string& w : weekdays) rows_as_csv = rows_as_csv && csv_plain(w);
  for (int16_t c : o.cycle_list) rows_as_csv = rows_as_csv && csv_plain(cycle_name(c, o.language));
  for (const Person& p : people) rows_as_csv = rows_as_csv && csv_plain(p.name);
  // A row's cells before "who", each ended by its comma.
  std::string weekday_cells[7];
  for (int16_t w = 0; w < 7; ++w) weekday_cells[w] = "," + weekdays[w] + ",";
  const std::string good_cell = good_kind + ",", critical_cell = critical_kind + ",";
  // The date, the weekday, the kind, the count (at most 20 digits), its comma, who, the line break.
  size_t longest_row = 10 + std::max(good_cell.size(), critical_cell.size()) + 20 + 1 + longest_who + 1;
  size_t longest_weekday = 0;
  for (const std::string& w : weekday_cells) longest_weekday = std::max(longest_weekday, w.size());
  longest_row += longest_weekday;
  std::optional<CsvRowBlock> block;
  if (rows_as_csv) block.emplace(report, longest_row);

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
    // One row: the date, the weekday, the kind, how many and who.
    const auto row = [&](bool critical) {
      ++rows;
      const size_t how_many = critical ? critical_ones.size() : good_ones.size();
      const size_t who_size = write_who(critical);
      if (!rows_as_csv) {
        report.date(date);
        report.text(weekdays[weekday]);
        report.text(critical ? critical_kind : good_kind);
        report.integer(static_cast<int64_t>(how_many));
        report.text(std::string_view(who.data(), who_size));
        report.end_row();
        return;
      }
      block->date(date);
      block->put(weekday_cells[weekday]);
      block->put(critical ? critical_cell : good_cell);
      char* const at = block->at();
      block->advance(static_cast<size_t>(std::to_chars(at, at + 20, how_many).ptr - at));
      block->put(',');
      block->put(std::string_view(who.data(), who_size));
      block->end_row();
    };
    if (good_row) row(false);
    if (critical_row) row(true);
    date = tomorrow;
    weekday = static_cast<int16_t>((weekday + 1) % 7);
  }
  if (block) block->flush();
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
