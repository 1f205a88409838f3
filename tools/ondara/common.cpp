// The options, dates, cycles and people the subcommands share.
#include "tools/ondara/common.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "archive/location.h"
#include "editions/names.h"
#include "platform/hosts/messages.h"
#include "engine/critical.h"
#include "engine/date_forms.h"
#include "platform/graphics/utf8.h"
#include "tools/ondara/people.h"

namespace ondara_cli {

// Carries what the subcommands have in common: a registry that ties a CLI11 subcommand to its
// work, option texts turned into typed fields, and the reading of dates, ranges and people.
// Registration only stores work through on_run; once the command line is parsed, run_chosen picks
// the parsed subcommand and runs it. CLI11 writes raw texts into Options, and output_format,
// language, day_count and cycle_list hold just their defaults until Options::resolve has run.
// Wrong values leave as a thrown Failure, with status 2 for the command line and 1 for input or
// output, so callers need no error returns.
void usage_error(const std::string& message) { throw Failure{kStatusUsage, message}; }
void input_error(const std::string& message) { throw Failure{kStatusInput, message}; }

namespace {

// The list lives inside the function so that it exists from the first registration on. It keeps
// bare pointers to the subcommands, which the app owns, so the app must still be alive when
// run_chosen asks them whether they were parsed.
std::vector<std::pair<CLI::App*, std::function<void()>>>& works() {
  static std::vector<std::pair<CLI::App*, std::function<void()>>> list;
  return list;
}

// Older words a --cycles list still takes: the Italian mental cycle was "intellettivo" here
// before it took the screen's "mentale".
constexpr struct {
  const char* word;
  int16_t cycle;
} kFormerCycleNames[] = {{"intellettivo", 2}};

namespace chr = std::chrono;

// resolve accepts --lang by walking this list, so a language added to the enum is refused until it
// stands here too. It also needs its own case in language_code, which otherwise answers "en".
constexpr Language kLanguages[] = {Language::en, Language::it, Language::de,
                                   Language::fr, Language::es, Language::pt_BR};
// The enum's value is used directly as the first index into cycle_names and weekday_names, so its
// order must be that of name_language_*. A mismatch at either of these two ends stops the build
// instead of showing names in the wrong language.
static_assert(static_cast<int>(Language::it) == name_language_it &&
              static_cast<int>(Language::pt_BR) == name_language_pt_br);

// One cycle of a --cycles list: a name in any of the languages or a period.
int16_t read_cycle(const std::string& word) {
  // The word must match exactly, including case and spaces, and the period is compared as text:
  // "33" gives cycle 2, "033" gives none. Names of all the languages are tried whatever --lang
  // says, so one list may mix them.
  for (int16_t c = 0; c < all_cycle_count; ++c) {
    if (word == std::to_string(all_cycle_periods[c])) return c;
    for (const auto& names : cycle_names) {
      if (word == names[c]) return c;
    }
  }
  // Former words come last, so a current name wins should the two ever be the same.
  for (const auto& former : kFormerCycleNames) {
    if (word == former.word) return former.cycle;
  }
  usage_error(messages::format(_("--cycles: no such cycle: \"%s\" (physical, emotional, mental, intuitive, "
                                "aesthetic, awareness, spiritual, or their periods 23, 28, 33, 38, 43, 48, 53)"),
                              {word}));
}

}  // namespace

void on_run(CLI::App* sub, std::function<void()> run) { works().emplace_back(sub, std::move(run)); }

bool run_chosen() {
  // The first registered subcommand that was parsed is run, and the search ends there.
  for (auto& [sub, run] : works()) {
    if (sub->parsed()) {
      // A Failure thrown by the work passes straight through, so the flush is checked only after
      // work that returned. Output is buffered: a write may fail only at the flush, while ferror
      // remembers one that failed earlier.
      run();
      // What the work printed reached standard output, or the command failed.
      if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) input_error(_("cannot write to standard output"));
      return true;
    }
  }
  return false;
}

// The texts are checked in a fixed order, format, language, count, cycles, and the first wrong one
// throws, so one message is given even when several are wrong. The fields set before it keep their
// new values.
void Options::resolve() {
  if (format == "csv") {
    output_format = Format::csv;
  } else if (format == "json") {
    output_format = Format::json;
  } else if (format == "text") {
    output_format = Format::text;
  } else {
    usage_error(messages::format(_("--format: \"%s\" is none of csv, json, text"), {format}));
  }
  bool known = false;
  for (const Language l : kLanguages) {
    // The comparison is exact, so "pt_BR" is taken and "pt_br" is refused.
    if (lang == language_code(l)) {
      language = l;
      known = true;
    }
  }
  if (!known) usage_error(messages::format(_("--lang: \"%s\" is none of en, it, de, fr, es, pt_BR"), {lang}));
  if (count == "original") {
    day_count = DayCount::original;
  } else if (count == "calendar") {
    day_count = DayCount::calendar;
  } else {
    usage_error(messages::format(_("--count: \"%s\" is neither original nor calendar"), {count}));
  }
  // Emptied first, so that resolving the same options again does not append the cycles a second
  // time.
  cycle_list.clear();
  if (cycles == "primary") {
    cycle_list = {0, 1, 2};
  } else if (cycles == "all") {
    cycle_list = {0, 1, 2, 3, 4, 5, 6};
  } else {
    // Flags, not a list, so order and repeats in the text do not matter: "43,physical,23" sets
    // flags 4, 0 and 0 again, and cycle_list becomes 0, 4. The array must have room for
    // all_cycle_count cycles.
    bool chosen[7] = {};
    std::string word;
    // The index runs one past the last character so that the end closes a word just as a comma
    // does. An empty text, "23," and "23,,28" all reach the check with an empty word and are
    // refused.
    for (size_t i = 0; i <= cycles.size(); ++i) {
      if (i == cycles.size() || cycles[i] == ',') {
        if (word.empty()) usage_error(messages::format(_("--cycles: an empty name in \"%s\""), {cycles}));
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

namespace {

// An empty FILE names nothing (not the default): an error, as for any wrong value.
const CLI::Validator kNamesAFile(
    [](std::string& value) { return value.empty() ? std::string(_("an empty name names no file")) : std::string(); },
    "", "FILE");

}  // namespace

// CLI11 keeps references to these fields and writes them while parsing, so options must outlive
// the parse; an option not given leaves its default. The format's value is not checked here but in
// resolve, which words the error and sets its status.
void add_output_options(CLI::App* sub, Options& options) {
  sub->add_option("--format", options.format, _("csv (the default), json or text (aligned columns)"));
  sub->add_option("--out", options.out,
                  _("write to FILE instead of standard output (whole or not at all; - is standard "
                    "output)"))
      ->type_name("FILE")
      ->check(kNamesAFile);
  sub->add_flag("--comments", options.comments,
                _("CSV: the notes (what was asked, the count, what a figure means) as \"# key: text\" "
                "lines before the header"));
}

void add_cycle_options(CLI::App* sub, Options& options) {
  sub->add_option("--cycles", options.cycles,
                  _("primary (physical 23, emotional 28, mental 33; the default), all (with "
                  "intuitive 38, aesthetic 43, awareness 48, spiritual 53), or a list such as "
                  "physical,43,spirituale"))
      ->type_name("primary|all|LIST");
  sub->add_option("--count", options.count,
                  _("the day count: calendar (the true number of days, as other biorhythm tools "
                  "count; the default) or original (the window programs': every whole year 365.25 "
                  "days, floored)"))
      ->type_name("original|calendar");
  sub->add_option("--lang", options.lang,
                  _("en (the default), it, de, fr, es or pt_BR: the weekday and cycle names, the text "
                    "format's headings"))
      ->type_name("en|it|de|fr|es|pt_BR");
}

void add_archive_option(CLI::App* sub, Options& options) {
  sub->add_option("--archive", options.archive,
                  _("the names archive (default ./NOMI.RTM, or the user's archive when there is "
                    "none here)"))
      ->type_name("FILE")
      ->check(kNamesAFile);
}

const char* language_code(Language language) {
  switch (language) {
    case Language::it: return "it";
    case Language::de: return "de";
    case Language::fr: return "fr";
    case Language::es: return "es";
    case Language::pt_BR: return "pt_BR";
    // English leaves the switch for the final return, which also gives a value outside the enum an
    // answer.
    case Language::en: break;
  }
  return "en";
}

const char* in_language(Language language, const char* message) {
  return messages::translate_in(language_code(language), message);
}

// The overloads differ by the number of arguments alone: a context adds one text before the
// message, a plural adds a second text and n. Swapping context and message still compiles, but
// looks up the wrong entry.
const char* in_language(Language language, const char* singular, const char* plural, unsigned long n) {
  return messages::translate_plural_in(language_code(language), singular, plural, n);
}

const char* in_language(Language language, const char* context, const char* message) {
  return messages::translate_in(language_code(language), context, message);
}

std::string count_description(DayCount count, Language language) {
  // N_ only marks the literal for extraction; the translation happens in in_language. Both texts
  // must therefore stay literals here.
  return in_language(language, count == DayCount::calendar ? N_("calendar (the true number of days)")
                                                           : N_("original (every whole year 365.25 days, floored)"));
}

const char* count_name(DayCount count, Language language) {
  return in_language(language, "count", count == DayCount::calendar ? NC_("count", "calendar") : NC_("count", "original"));
}

// No bounds are checked: cycle must be 0 to 6, as resolve puts into cycle_list.
const char* cycle_name(int16_t cycle, Language language) { return cycle_names[static_cast<int>(language)][cycle]; }

const char* weekday_name(int16_t weekday, Language language) {
  return weekday_names[static_cast<int>(language)][weekday];
}

// Needs a real calendar date. 1-1-1970 is 0 and 1-3-1994 is 8825. Ranges are compared through
// these numbers, which do not depend on --count.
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
  // Zero padding gives four-digit years a fixed width, so 1-3-1994 becomes "1994-03-01" and the
  // texts sort in date order.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(date.year), static_cast<int>(date.month),
                static_cast<int>(date.day));
  return text;
}

int16_t weekday_of(DateYMD date) {
  // The narrowing to 16 bits loses nothing for the years 1400 to 3000 that date arguments may
  // have.
  return weekday_index(static_cast<int16_t>(date.day), static_cast<int16_t>(date.month),
                       static_cast<int16_t>(date.year));
}

DateYMD read_date(const std::string& option, const std::string& text) {
  int16_t day = 0, month = 0, year = 0;
  // c_str() ends at the first NUL for the reader, so without this test a valid date followed by a
  // NUL and more text would pass as that date.
  const bool readable = text.find('\0') == std::string::npos;
  if (!readable || read_date_form(text.c_str(), &day, &month, &year) == 0) {
    usage_error(messages::format(_("%s: not a date: \"%s\" (dates such as 15-1-1960, 15/1/1960, 15.01.1960, "
                                   "1960-01-15, \"15 GEN 1960\", \"15 May 1994\", \"15 DEC 1994\"; years 1400 to 3000)"),
                                 {option, shown_text(text)}));
  }
  return DateYMD{year, month, day};
}

void check_name(const std::string& option, const std::string& name) {
  const char* const begin = name.data();
  const char* const end = begin + name.size();
  for (const char* p = begin; p < end;) {
    // utf8_next moves p, so the start of the character is kept for the messages. For an "a"
    // followed by the byte FF, at is one past begin and the error says 0xFF at byte 2, counting
    // from 1.
    const char* const at = p;
    uint32_t code = 0;
    if (!platform::utf8_next(&p, end, &code)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(*at));
      usage_error(messages::format(_("%s: the name holds bytes that are not UTF-8 (%s at byte %s)"),
                                   {option, hex, std::to_string(at - begin + 1)}));
    }
    // The test is on the decoded code, not on bytes: É is C3 89 in UTF-8, and its second byte
    // alone would look like a C1 control.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
      usage_error(messages::format(_("%s: \"%s\" holds a control character (%s)"),
                                   {option, shown_text(name), shown_text(std::string_view(at, static_cast<size_t>(p - at)))}));
    }
  }
}

std::string shown_text(std::string_view text) {
  std::string shown;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* const at = p;
    uint32_t code = 0;
    const bool whole = platform::utf8_next(&p, end, &code);
    if (whole && code >= 0x20 && code != 0x7F && (code < 0x80 || code >= 0xA0)) {
      shown.append(at, p);
      continue;
    }
    // A control character's bytes, or one byte that is not UTF-8 (the rest read afresh).
    if (!whole) p = at + 1;
    // Escaping goes byte by byte, so a control character of two bytes gives two escapes: U+0085 is
    // shown as \xc2\x85. The cast keeps a negative char from printing as a long run of f digits.
    for (const char* b = at; b < p; ++b) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(*b));
      shown += escaped;
    }
  }
  return shown;
}

DateYMD today() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // struct tm counts years from 1900 and months from 0, hence the two corrections.
  return DateYMD{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

DayRange read_range(const std::string& from, const std::string& to) {
  const DayRange range{read_date("--from", from), read_date("--to", to)};
  if (day_number(range.last) < day_number(range.first)) {
    usage_error(messages::format(_("--to: %s comes before --from %s"), {date_text(range.last), date_text(range.first)}));
  }
  // 200 years on from the first day (29 February moves to 1 March).
  const DateYMD limit{range.first.year + 200, range.first.month, range.first.day};
  // The limit day itself is still allowed: from 1-1-1900, 1-1-2100 passes and 2-1-2100 does not.
  // From 29-2-2000 the plain sum would be 29-2-2200, a day that year lacks, so the limit becomes
  // 1-3-2200.
  const int32_t limit_number = (limit.month == 2 && limit.day == 29 && !is_leap_year(limit.year))
                                   ? day_number(DateYMD{limit.year, 3, 1})
                                   : day_number(limit);
  if (day_number(range.last) > limit_number) {
    usage_error(messages::format(_("--to: %s is more than 200 years after --from %s"),
                                 {date_text(range.last), date_text(range.first)}));
  }
  return range;
}

// Works on its own copy of the range. With a birth on 15-1-1960, 1-1-1960 to 31-1-1960 becomes
// 15-1 to 31-1; a range ending on the birth keeps that single day. The note goes to standard error
// so that it does not mix with the data.
DayRange from_birth(DayRange range, DateYMD birth) {
  if (day_number(range.last) < day_number(birth)) {
    usage_error(messages::format(_("--to: %s comes before the birth, %s: no biorhythm days"),
                                 {date_text(range.last), date_text(birth)}));
  }
  if (day_number(range.first) < day_number(birth)) {
    std::fprintf(stderr, _("ondara: the days start at the birth, %s, not at %s: the days before it are no biorhythm days\n"),
                 date_text(birth).c_str(), date_text(range.first).c_str());
    range.first = birth;
  }
  return range;
}

// An empty text counts as not given, for both the birth and the name. what is the argument's name
// in the messages, including read_date's. A birth given directly yields a person with an empty
// name, which callers use to choose what to show.
Person read_person(const std::string& what, const std::string& birth, const std::string& name,
                   const Options& options) {
  if (!birth.empty() && !name.empty()) usage_error(messages::format(_("%s: give either a birth date or --person, not both"), {what}));
  if (birth.empty() && name.empty()) usage_error(messages::format(_("%s: give a birth date or --person NAME"), {what}));
  if (!name.empty()) return find_person(name, options);
  return Person{"", birth, read_date(what, birth)};
}

}  // namespace ondara_cli
