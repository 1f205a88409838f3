// ondara table: one row a day with the day count, the cycles asked for and the mean of the
// three primary cycles.
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/critical.h"
#include "engine/cycles.h"
#include "platform/hosts/messages.h"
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
  // A cell's text: a comma and the value with six decimals.
  struct Cell {
    char text[16];
    uint8_t size;
  };
  int32_t period;
  std::vector<double> values;  // index r + P - 1
  std::vector<Cell> cells;     // the same index
  std::vector<std::string> texts;  // the values with six decimals
  explicit CycleTable(int32_t p) : period(p) {
    for (int32_t r = -(p - 1); r < p; ++r) {
      values.push_back(count_cycle_value(r, p));
      texts.emplace_back();
      append_fixed6(&texts.back(), values.back());
      Cell cell{};
      cell.text[0] = ',';
      std::memcpy(cell.text + 1, texts.back().data(), texts.back().size());
      cell.size = static_cast<uint8_t>(texts.back().size() + 1);
      cells.push_back(cell);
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

// The days of a table one after the other: the date, its weekday, its day count and, for each
// of the seven cycles, the index of its value in the cycle's table. The count is worked out on
// the first day and on the first of each month, and steps by one day within a month (both
// counts do: the original one only jumps at a turn of the year).
class DayWalk {
 public:
  DayWalk(DateYMD first, DateYMD birth, DayCount count, const std::vector<CycleTable>& tables)
      : date_(first), birth_(birth), count_(count), tables_(tables), weekday_(weekday_of(first)) {
    reckon();
  }
  void next() {
    weekday_ = static_cast<int16_t>((weekday_ + 1) % 7);
    if (++date_.day > month_length_) {
      date_.day = 1;
      if (++date_.month > 12) {
        date_.month = 1;
        ++date_.year;
      }
      reckon();
      return;
    }
    if (n_ < 0) {
      // A negative count's remainders run from -(P - 1) up to 0.
      ++n_;
      for (size_t c = 0; c < tables_.size(); ++c) {
        remainders_[c] = remainders_[c] == 0 ? -(tables_[c].period - 1) : remainders_[c] + 1;
      }
      count_text_from_count();
      return;
    }
    ++n_;
    for (size_t c = 0; c < tables_.size(); ++c) {
      if (++remainders_[c] == tables_[c].period) remainders_[c] = 0;
    }
    // The count's digits plus one.
    size_t i = count_size_;
    while (i > 0 && count_text_[i - 1] == '9') count_text_[--i] = '0';
    if (i > 0) {
      ++count_text_[i - 1];
    } else {
      std::memmove(count_text_ + 1, count_text_, count_size_++);
      count_text_[0] = '1';
    }
  }
  DateYMD date() const { return date_; }
  int16_t weekday() const { return weekday_; }
  int32_t count() const { return n_; }
  std::string_view count_text() const { return {count_text_, count_size_}; }
  size_t index(size_t cycle) const {
    return static_cast<size_t>(remainders_[cycle] + tables_[cycle].period - 1);
  }

 private:
  void reckon() {
    month_length_ = days_in_month(date_);
    n_ = day_count(date_, birth_, count_);
    remainders_from_count();
  }
  void remainders_from_count() {
    for (size_t c = 0; c < tables_.size(); ++c) remainders_[c] = n_ % tables_[c].period;
    count_text_from_count();
  }
  void count_text_from_count() {
    count_size_ = static_cast<size_t>(std::to_chars(count_text_, count_text_ + sizeof count_text_, n_).ptr - count_text_);
  }

  DateYMD date_, birth_;
  DayCount count_;
  const std::vector<CycleTable>& tables_;
  int16_t weekday_;
  int32_t month_length_ = 0;
  int32_t n_ = 0;
  char count_text_[16] = {};  // n_ in digits
  size_t count_size_ = 0;
  int32_t remainders_[all_cycle_count] = {};
};

// The mean of the three primary cycles on the walk's day.
double mean_of(const std::vector<CycleTable>& tables, const DayWalk& walk) {
  return general_efficiency(tables[0].values[walk.index(0)], tables[1].values[walk.index(1)],
                            tables[2].values[walk.index(2)]);
}

// The primary cycles are all in step again after 23 x 28 x 33 days (no two periods share a
// factor), and so is their mean.
constexpr int32_t kMeanRound = 23 * 28 * 33;

// The rows of the table as CSV, made whole in a block and written a block at a time.
void write_csv_rows(Report& report, const Options& o, const DayRange& range, const Person& person,
                    const std::vector<CycleTable>& tables) {
  CsvRowBlock rows(report, 256 + kFixed6Room);  // the longest row, with room for the mean
  // ",Thursday," for each weekday.
  std::string weekdays[7];
  for (int16_t w = 0; w < 7; ++w) weekdays[w] = std::string(",") + weekday_name(w, o.language) + ",";

  // The mean's text by day count modulo kMeanRound, made the first time it is needed (size 0
  // until then; the text is at most "-1.000000"); a negative count's cycle values are worked
  // from negative remainders, so its means are kept apart, by the remainder's size.
  std::vector<CycleTable::Cell> means(kMeanRound), negative_means(kMeanRound);

  const int32_t first = day_number(range.first), last = day_number(range.last);
  DayWalk walk(range.first, person.birth, o.day_count, tables);
  for (int32_t number = first; number <= last; ++number, walk.next()) {
    rows.date(walk.date());
    rows.put(weekdays[walk.weekday()]);
    rows.put(walk.count_text());
    for (int16_t c : o.cycle_list) {
      const CycleTable::Cell& cell = tables[static_cast<size_t>(c)].cells[walk.index(static_cast<size_t>(c))];
      std::memcpy(rows.at(), cell.text, sizeof cell.text);
      rows.advance(cell.size);
    }
    rows.put(',');
    const int32_t n = walk.count();
    CycleTable::Cell& mean = n >= 0 ? means[static_cast<size_t>(n % kMeanRound)]
                                    : negative_means[static_cast<size_t>(-(n % kMeanRound))];
    if (mean.size == 0) {
      mean.size = static_cast<uint8_t>(write_fixed6(mean.text, mean_of(tables, walk)) - mean.text);
    }
    std::memcpy(rows.at(), mean.text, sizeof mean.text);
    rows.advance(mean.size);
    rows.end_row();
  }
  rows.flush();
}

}  // namespace

namespace {

void run_table(TableArguments& a) {
  Options& o = a.options;
  o.resolve();
  DayRange range{};
  if (!a.month.empty()) {
    if (!a.from.empty() || !a.to.empty()) usage_error(_("--month: give either --month or --from and --to"));
    const DateYMD m = read_date("--month", a.month);
    range = DayRange{DateYMD{m.year, m.month, 1}, DateYMD{m.year, m.month, days_in_month(m)}};
  } else if (!a.from.empty() && !a.to.empty()) {
    range = read_range(a.from, a.to);
  } else {
    usage_error(a.from.empty() && a.to.empty() ? _("table: give --month DATE, or --from DATE and --to DATE")
                                               : (a.from.empty() ? _("--from: missing beside --to")
                                                                 : _("--to: missing beside --from")));
  }
  const Person person = read_person("BIRTH", a.birth, a.person, o);
  range = from_birth(range, person.birth);

  Output out(o.out, o.archive_path());
  Report report(out, o, "table");
  if (!person.name.empty()) report.note("name", person.name);
  report.note("birth", person.birth);
  report.note("from", range.first);
  report.note("to", range.last);
  report.note("count", o.count, count_description(o.day_count, o.language));
  std::string cycles_text;
  nlohmann::json cycles_json = nlohmann::json::array();
  for (int16_t c : o.cycle_list) {
    if (!cycles_text.empty()) cycles_text += ", ";
    cycles_text += std::string(cycle_name(c, o.language)) + " " + std::to_string(all_cycle_periods[c]);
    cycles_json.push_back({{"name", cycle_name(c, o.language)}, {"period", all_cycle_periods[c]}});
  }
  report.note("cycles", cycles_json, cycles_text);
  report.note("mean", in_language(o.language, N_("the mean of physical, emotional and mental")));

  std::vector<Column> columns = {column(NC_("column", "date"), o.language),
                                 column(NC_("column", "weekday"), o.language),
                                 column(NC_("column", "count"), o.language)};
  for (int16_t c : o.cycle_list) columns.push_back({cycle_name(c, Language::en), cycle_name(c, o.language)});
  columns.push_back(column(NC_("column", "mean"), o.language));
  report.columns(columns);

  std::vector<CycleTable> tables;
  for (int16_t c = 0; c < all_cycle_count; ++c) tables.emplace_back(all_cycle_periods[c]);
  if (o.output_format == Format::csv) {
    write_csv_rows(report, o, range, person, tables);
    report.finish();
    return;
  }
  const int32_t first = day_number(range.first), last = day_number(range.last);
  DateYMD date = range.first;
  int16_t weekday = weekday_of(date);
  std::string date_cell;
  for (int32_t number = first; number <= last; ++number) {
    const int32_t n = day_count(date, person.birth, o.day_count);
    if (o.output_format == Format::text) {
      date_cell.clear();
      append_date(&date_cell, date);
      report.plain_text(date_cell);
    } else {
      report.date(date);
    }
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
      "table", _("One row a day: date, weekday, day count, the value of each cycle asked for (-1..1) "
               "and the mean of the three primary cycles."));
  sub->add_option("BIRTH", a.birth, _("the birth date (or --person)"));
  sub->add_option("--person", a.person, _("the person of that name in the names archive"))->type_name("NAME");
  sub->add_option("--month", a.month, _("every day of the month of DATE"))->type_name("DATE");
  sub->add_option("--from", a.from, _("the first day"))->type_name("DATE");
  sub->add_option("--to", a.to, _("the last day (at most 200 years after --from)"))->type_name("DATE");
  add_output_options(sub, a.options);
  add_cycle_options(sub, a.options);
  add_archive_option(sub, a.options);
  on_run(sub, [] { run_table(a); });
}

}  // namespace ondara_cli
