// ondara table: one row a day with the day count, the cycles asked for and the mean of the
// three primary cycles.
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "engine/critical.h"
#include "engine/cycles.h"
#include "tools/ondara/commands.h"
#include "tools/ondara/common.h"
#include "tools/ondara/report.h"

namespace ondara_cli {

namespace {

struct TableArguments {
  Options options;
  std::string birth, person, month, from, to;
};

// The values of one cycle by day count: sin(2 pi r / P) for each remainder r of the count by
// the period (-P < r < P, the sign of the count), so each is worked once and, as cycle_value
// works it, bit for bit.
struct CycleTable {
  int32_t period;
  std::vector<double> values;      // index r + P - 1
  std::vector<std::string> texts;  // the values with six decimals
  explicit CycleTable(int32_t p) : period(p) {
    for (int32_t r = -(p - 1); r < p; ++r) {
      values.push_back(count_cycle_value(r, p));
      texts.emplace_back();
      append_fixed6(&texts.back(), values.back());
    }
  }
  size_t index(int32_t count) const { return static_cast<size_t>(count % period + period - 1); }
};

// Appends day-month-year (positive fields) to text.
void append_date(std::string* text, DateYMD date) {
  char digits[12];
  const int32_t fields[3] = {date.day, date.month, date.year};
  for (int f = 0; f < 3; ++f) {
    const int32_t field = fields[f];
    if (f > 0) *text += '-';
    int n = 0;
    for (int32_t v = field; v > 0 && n < 12; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
    while (n > 0) *text += digits[--n];
  }
}

}  // namespace

namespace {

void run_table(TableArguments& a) {
  Options& o = a.options;
  o.resolve();
  DayRange range{};
  if (!a.month.empty()) {
    if (!a.from.empty() || !a.to.empty()) usage_error("--month: give either --month or --from and --to");
    const DateYMD m = read_date("--month", a.month);
    range = DayRange{DateYMD{m.year, m.month, 1}, DateYMD{m.year, m.month, days_in_month(m)}};
  } else if (!a.from.empty() && !a.to.empty()) {
    range = read_range(a.from, a.to);
  } else {
    usage_error(a.from.empty() && a.to.empty() ? "table: give --month DATE, or --from DATE and --to DATE"
                                               : (a.from.empty() ? "--from: missing beside --to"
                                                                 : "--to: missing beside --from"));
  }
  const Person person = read_person("BIRTH", a.birth, a.person, o);

  Output out(o.out);
  Report report(out, o.output_format, "table");
  if (!person.name.empty()) report.note("name", person.name);
  report.note("birth", date_text(person.birth));
  report.note("from", date_text(range.first));
  report.note("to", date_text(range.last));
  report.note("count", o.count, count_description(o.day_count));
  std::string cycles_text;
  nlohmann::json cycles_json = nlohmann::json::array();
  for (int16_t c : o.cycle_list) {
    if (!cycles_text.empty()) cycles_text += ", ";
    cycles_text += std::string(cycle_name(c, o.language)) + " " + std::to_string(all_cycle_periods[c]);
    cycles_json.push_back({{"name", cycle_name(c, o.language)}, {"period", all_cycle_periods[c]}});
  }
  report.note("cycles", cycles_json, cycles_text);
  report.note("mean", "the mean of physical, emotional and mental");

  std::vector<Column> columns = {{"date", o.language == Language::it ? "data" : "date"},
                                 {"weekday", o.language == Language::it ? "giorno" : "weekday"},
                                 {"count", o.language == Language::it ? "giorni" : "count"}};
  for (int16_t c : o.cycle_list) columns.push_back({cycle_name(c, Language::en), cycle_name(c, o.language)});
  columns.push_back({"mean", o.language == Language::it ? "media" : "mean"});
  report.columns(columns);

  std::vector<CycleTable> tables;
  for (int16_t c = 0; c < all_cycle_count; ++c) tables.emplace_back(all_cycle_periods[c]);
  const int32_t first = day_number(range.first), last = day_number(range.last);
  DateYMD date = range.first;
  int16_t weekday = weekday_of(date);
  std::string date_cell;
  for (int32_t number = first; number <= last; ++number) {
    const int32_t n = day_count(date, person.birth, o.day_count);
    date_cell.clear();
    append_date(&date_cell, date);
    report.plain_text(date_cell);
    report.plain_text(weekday_name(weekday, o.language));
    report.integer(n);
    for (int16_t c : o.cycle_list) {
      const CycleTable& t = tables[static_cast<size_t>(c)];
      const size_t i = t.index(n);
      report.value(t.values[i], t.texts[i]);
    }
    report.value(general_efficiency(tables[0].values[tables[0].index(n)], tables[1].values[tables[1].index(n)],
                                    tables[2].values[tables[2].index(n)]));
    report.end_row();
    // The next day.
    weekday = static_cast<int16_t>((weekday + 1) % 7);
    if (++date.day > days_in_month(date)) {
      date.day = 1;
      if (++date.month > 12) {
        date.month = 1;
        ++date.year;
      }
    }
  }
  report.finish();
}

}  // namespace

void add_table_command(CLI::App& app) {
  static TableArguments a;
  CLI::App* sub = app.add_subcommand(
      "table", "One row a day: date, weekday, day count, the value of each cycle asked for (-1..1) "
               "and the mean of the three primary cycles.");
  sub->add_option("BIRTH", a.birth, "the birth date (or --person)");
  sub->add_option("--person", a.person, "the person of that name in the names archive")->type_name("NAME");
  sub->add_option("--month", a.month, "every day of the month of DATE")->type_name("DATE");
  sub->add_option("--from", a.from, "the first day")->type_name("DATE");
  sub->add_option("--to", a.to, "the last day (at most 200 years after --from)")->type_name("DATE");
  add_output_options(sub, a.options);
  add_cycle_options(sub, a.options);
  add_archive_option(sub, a.options);
  on_run(sub, [] { run_table(a); });
}

}  // namespace ondara_cli
