// The options, dates, cycles and people the subcommands share.
#include "tools/ondara/common.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "archive/location.h"
#include "engine/critical.h"
#include "tools/ondara/people.h"

namespace ondara_cli {

void usage_error(const std::string& message) { throw Failure{kStatusUsage, message}; }
void input_error(const std::string& message) { throw Failure{kStatusInput, message}; }

namespace {

std::vector<std::pair<CLI::App*, std::function<void()>>>& works() {
  static std::vector<std::pair<CLI::App*, std::function<void()>>> list;
  return list;
}

// The cycle names: English, then Italian.
constexpr const char* kCycleNames[7][2] = {
    {"physical", "fisico"},       {"emotional", "emotivo"},    {"mental", "intellettivo"},
    {"intuitive", "intuitivo"},   {"aesthetic", "estetico"},   {"awareness", "consapevolezza"},
    {"spiritual", "spirituale"},
};
constexpr const char* kWeekdayNames[7][2] = {
    {"Thursday", "giovedì"}, {"Friday", "venerdì"}, {"Saturday", "sabato"}, {"Sunday", "domenica"},
    {"Monday", "lunedì"},    {"Tuesday", "martedì"}, {"Wednesday", "mercoledì"},
};

namespace chr = std::chrono;

// One cycle of a --cycles list: a name in either language or a period.
int16_t read_cycle(const std::string& word) {
  for (int16_t c = 0; c < all_cycle_count; ++c) {
    if (word == kCycleNames[c][0] || word == kCycleNames[c][1] ||
        word == std::to_string(all_cycle_periods[c])) {
      return c;
    }
  }
  usage_error("--cycles: no such cycle: \"" + word +
              "\" (physical, emotional, mental, intuitive, aesthetic, awareness, spiritual, "
              "or their periods 23, 28, 33, 38, 43, 48, 53)");
}

}  // namespace

void on_run(CLI::App* sub, std::function<void()> run) { works().emplace_back(sub, std::move(run)); }

bool run_chosen() {
  for (auto& [sub, run] : works()) {
    if (sub->parsed()) {
      run();
      return true;
    }
  }
  return false;
}

void Options::resolve() {
  if (format == "csv") {
    output_format = Format::csv;
  } else if (format == "json") {
    output_format = Format::json;
  } else if (format == "text") {
    output_format = Format::text;
  } else {
    usage_error("--format: \"" + format + "\" is none of csv, json, text");
  }
  if (lang == "en") {
    language = Language::en;
  } else if (lang == "it") {
    language = Language::it;
  } else {
    usage_error("--lang: \"" + lang + "\" is neither en nor it");
  }
  if (count == "original") {
    day_count = DayCount::original;
  } else if (count == "calendar") {
    day_count = DayCount::calendar;
  } else {
    usage_error("--count: \"" + count + "\" is neither original nor calendar");
  }
  cycle_list.clear();
  if (cycles == "primary") {
    cycle_list = {0, 1, 2};
  } else if (cycles == "all") {
    cycle_list = {0, 1, 2, 3, 4, 5, 6};
  } else {
    bool chosen[7] = {};
    std::string word;
    for (size_t i = 0; i <= cycles.size(); ++i) {
      if (i == cycles.size() || cycles[i] == ',') {
        if (word.empty()) usage_error("--cycles: an empty name in \"" + cycles + "\"");
        chosen[read_cycle(word)] = true;
        word.clear();
      } else {
        word += cycles[i];
      }
    }
    for (int16_t c = 0; c < all_cycle_count; ++c) {
      if (chosen[c]) cycle_list.push_back(c);
    }
  }
}

std::string Options::archive_path() const { return archive.empty() ? default_archive_path() : archive; }

void add_output_options(CLI::App* sub, Options& options) {
  sub->add_option("--format", options.format, "csv (the default), json or text (aligned columns)");
  sub->add_option("--out", options.out,
                  "write to FILE instead of standard output (whole or not at all)")
      ->type_name("FILE");
  sub->add_flag("--comments", options.comments,
                "CSV: the notes (what was asked, the count, what a figure means) as \"# key: text\" "
                "lines before the header");
}

void add_cycle_options(CLI::App* sub, Options& options) {
  sub->add_option("--cycles", options.cycles,
                  "primary (physical 23, emotional 28, mental 33; the default), all (with "
                  "intuitive 38, aesthetic 43, awareness 48, spiritual 53), or a list such as "
                  "physical,43,spirituale")
      ->type_name("primary|all|LIST");
  sub->add_option("--count", options.count,
                  "the day count: calendar (the true number of days, as other biorhythm tools "
                  "count; the default) or original (the window programs': every whole year 365.25 "
                  "days, floored)")
      ->type_name("original|calendar");
  sub->add_option("--lang", options.lang, "en (the default) or it, for weekday and cycle names")
      ->type_name("en|it");
}

void add_archive_option(CLI::App* sub, Options& options) {
  sub->add_option("--archive", options.archive,
                  "the names archive (default ./NOMI.RTM, or the user's archive when there is "
                  "none here)")
      ->type_name("FILE");
}

std::string count_description(DayCount count) {
  return count == DayCount::calendar ? "calendar (the true number of days)"
                                     : "original (every whole year 365.25 days, floored)";
}

const char* cycle_name(int16_t cycle, Language language) {
  return kCycleNames[cycle][language == Language::it ? 1 : 0];
}

const char* weekday_name(int16_t weekday, Language language) {
  return kWeekdayNames[weekday][language == Language::it ? 1 : 0];
}

int32_t day_number(DateYMD date) {
  const chr::year_month_day ymd{chr::year{date.year}, chr::month{static_cast<unsigned>(date.month)},
                                chr::day{static_cast<unsigned>(date.day)}};
  return static_cast<int32_t>(chr::sys_days{ymd}.time_since_epoch().count());
}

DateYMD date_of_day_number(int32_t number) {
  const chr::year_month_day ymd{chr::sys_days{chr::days{number}}};
  return DateYMD{static_cast<int32_t>(int{ymd.year()}), static_cast<int32_t>(unsigned{ymd.month()}),
                 static_cast<int32_t>(unsigned{ymd.day()})};
}

std::string date_text(DateYMD date) {
  char text[24];
  std::snprintf(text, sizeof text, "%d-%d-%d", static_cast<int>(date.day), static_cast<int>(date.month),
                static_cast<int>(date.year));
  return text;
}

std::string iso_date_text(DateYMD date) {
  char text[24];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(date.year), static_cast<int>(date.month),
                static_cast<int>(date.day));
  return text;
}

int16_t weekday_of(DateYMD date) {
  return weekday_index(static_cast<int16_t>(date.day), static_cast<int16_t>(date.month),
                       static_cast<int16_t>(date.year));
}

DateYMD read_date(const std::string& option, const std::string& text) {
  int16_t day = 0, month = 0, year = 0;
  if (text.find('\0') != std::string::npos || parse_date_text(text.c_str(), &day, &month, &year) == 0) {
    usage_error(option + ": not a date: \"" + text + "\" (dates such as 15-1-1960, 15/1/1960, \"15 GEN 1960\", years 1400 to 3000)");
  }
  return DateYMD{year, month, day};
}

DateYMD today() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return DateYMD{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

DayRange read_range(const std::string& from, const std::string& to) {
  const DayRange range{read_date("--from", from), read_date("--to", to)};
  if (day_number(range.last) < day_number(range.first)) {
    usage_error("--to: " + date_text(range.last) + " comes before --from " + date_text(range.first));
  }
  // 200 years on from the first day (29 February moves to 1 March).
  const DateYMD limit{range.first.year + 200, range.first.month, range.first.day};
  const int32_t limit_number = (limit.month == 2 && limit.day == 29 && !is_leap_year(limit.year))
                                   ? day_number(DateYMD{limit.year, 3, 1})
                                   : day_number(limit);
  if (day_number(range.last) > limit_number) {
    usage_error("--to: " + date_text(range.last) + " is more than 200 years after --from " +
                date_text(range.first));
  }
  return range;
}

Person read_person(const std::string& what, const std::string& birth, const std::string& name,
                   const Options& options) {
  if (!birth.empty() && !name.empty()) usage_error(what + ": give either a birth date or --person, not both");
  if (birth.empty() && name.empty()) usage_error(what + ": give a birth date or --person NAME");
  if (!name.empty()) return find_person(name, options);
  return Person{"", birth, read_date(what, birth)};
}

}  // namespace ondara_cli
