// ondara today: every person of the names archive on one day, best mean first.
#include <algorithm>
#include <string>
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

// Builds a one-day table with a row for each person that everyone() returns. The command's options
// are parsed into one shared argument object, which run_today reads once the subcommand runs. It
// first computes all the rows, then sorts them if asked, and only then opens the output and writes
// notes, column heads and cells in that order. The chosen cycles decide which values and critical
// days are shown, not what goes into the mean.
struct TodayArguments {
  Options options;
  std::string date, sort = "mean";
};

struct Row {
  Person person;
  int32_t count;
  // Kept as its own count because the original count can step by 0, 1 or 2 from 31 December to 1
  // January, so count + 1 would not do.
  int32_t next_count;  // the next day's
  // Indexed by cycle number, not by place in the chosen list, so all_cycle_count must not exceed
  // 7.
  double values[7];
  double mean;
};

void run_today(TodayArguments& a) {
  Options& o = a.options;
  o.resolve();
  if (a.sort != "mean" && a.sort != "name") usage_error(messages::format(_("--sort: \"%s\" is neither mean nor name"), {a.sort}));
  const DateYMD day = a.date.empty() ? today() : read_date("--date", a.date);
  std::vector<Row> rows;
  for (const Person& p : everyone(o)) {
    Row row{p, day_count(day, p.birth, o.day_count), day_count(next_day(day), p.birth, o.day_count), {}, 0};
    // Every cycle is computed, since the mean needs cycles 0, 1 and 2 even when --cycles leaves
    // them out.
    for (int16_t c = 0; c < all_cycle_count; ++c) row.values[c] = count_cycle_value(row.count, all_cycle_periods[c]);
    row.mean = general_efficiency(row.values[0], row.values[1], row.values[2]);
    rows.push_back(row);
  }
  if (a.sort == "mean") {
    // Equal means keep the order of everyone(): 50, 80, 50 becomes 80, then the two 50s as they
    // stood. Sorting by name relies on that same order and moves nothing.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) { return x.mean > y.mean; });
  }

  Output out(o.out, o.archive_path());
  Report report(out, o, "today");
  report.note("archive", o.archive_path());
  report.note("date", day);
  report.note("count", o.count, count_description(o.day_count, o.language));
  report.note("cycles", cycle_names(o.cycle_list, o.language));
  report.note("sort", in_language(o.language, a.sort == "mean"
                                                  ? N_("by the mean of physical, emotional and mental, best first")
                                                  : N_("by name, as the archive dialog shows them")));
  std::vector<Column> columns = {column(NC_("column", "name"), o.language),
                                 column(NC_("column", "birth"), o.language),
                                 column(NC_("column", "count"), o.language)};
  for (int16_t c : o.cycle_list) columns.push_back({cycle_name(c, Language::en), cycle_name(c, o.language)});
  columns.push_back(column(NC_("column", "mean"), o.language));
  columns.push_back(column(NC_("column", "critical"), o.language));
  report.columns(columns);
  // The cells must follow the order of the columns above, with one value per chosen cycle between
  // count and mean.
  for (const Row& row : rows) {
    report.text(row.person.name);
    report.date(row.person.birth);
    report.integer(row.count);
    for (int16_t c : o.cycle_list) report.value(row.values[c]);
    report.value(row.mean);
    report.text(cycle_names(critical_cycles(row.count, row.next_count, o.cycle_list), o.language));
    report.end_row();
  }
  report.finish();
}

}  // namespace

void add_today_command(CLI::App& app) {
  // Static because the options write into it during parsing, after this function has returned.
  static TodayArguments a;
  CLI::App* sub = app.add_subcommand("today", _("Every person of the names archive on one day: the cycles, their mean "
                                              "and which are critical, best mean first."));
  sub->add_option("--date", a.date, _("the day (default today, the system date)"))->type_name("DATE");
  sub->add_option("--sort", a.sort, _("mean (the default: best first) or name (the archive's order)"))->type_name("mean|name");
  add_output_options(sub, a.options);
  add_cycle_options(sub, a.options);
  add_archive_option(sub, a.options);
  on_run(sub, [] { run_today(a); });
}

}  // namespace ondara_cli
