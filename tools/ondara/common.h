// What the subcommands of `ondara` share: failures with their exit status, the options every
// subcommand takes, dates, cycles and the people they are about.
//
// A subcommand lives in a file of its own with one registration call, add_NAME_command(app),
// made in main.cpp. It adds its CLI11 subcommand with the shared options below and hands its
// work to on_run; the work runs once the whole command line has been read, and throws a
// Failure for a wrong argument (status 2) or a wrong input or output (status 1).
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/cycles.h"
#include "engine/dates.h"

namespace ondara_cli {

constexpr int kStatusInput = 1;  // input or output: the archive, a person, the file written
constexpr int kStatusUsage = 2;  // the command line itself

// A failure that ends the program: its one-line message (without "ondara: ") and status.
struct Failure {
  int status;
  std::string message;
};
[[noreturn]] void usage_error(const std::string& message);
[[noreturn]] void input_error(const std::string& message);

// Runs run after the command line has been read, when sub is the subcommand chosen.
void on_run(CLI::App* sub, std::function<void()> run);
// Runs the work of the chosen subcommand, and checks that what it printed reached standard
// output (an input_error when not); false when none was chosen.
bool run_chosen();

enum class Format { csv, json, text };
// The outputs' languages (--lang), in the order of editions/names.h's name_language_*.
enum class Language { en, it, de, fr, es, pt_BR };
// --lang's values and the catalogues' names: "en", "it", "de", "fr", "es", "pt_BR".
const char* language_code(Language language);
// A marked message in the language of the output, whatever the locale.
const char* in_language(Language language, const char* message);
// The same for a message with its context (gettext's msgctxt: "column", "heading"...).
const char* in_language(Language language, const char* context, const char* message);
// The singular or plural message for n in the language of the output.
const char* in_language(Language language, const char* singular, const char* plural, unsigned long n);

// The options of the subcommands, each only where it applies.
struct Options {
  std::string format = "csv";
  std::string out;                 // empty: standard output
  std::string cycles = "primary";  // primary, all or a list of names or periods
  std::string count = "calendar";  // the true number of days, as other biorhythm tools count
  std::string lang = "en";
  std::string archive;             // empty: default_archive_path()
  bool comments = false;           // CSV: the notes as "# key: text" lines before the header

  // Read from the texts above by resolve().
  Format output_format = Format::csv;
  Language language = Language::en;
  DayCount day_count = DayCount::calendar;
  std::vector<int16_t> cycle_list;  // cycle numbers 0..6 (engine/critical.h), in order

  // Checks the texts and fills the fields above; a usage_error names a wrong one.
  void resolve();
  // The archive file these options name.
  std::string archive_path() const;
};

// --format and --out.
void add_output_options(CLI::App* sub, Options& options);
// --cycles, --count and --lang.
void add_cycle_options(CLI::App* sub, Options& options);
// --archive.
void add_archive_option(CLI::App* sub, Options& options);

// The text that --count explains in the outputs, in the language asked for.
std::string count_description(DayCount count, Language language = Language::en);
// The count's name in the language asked for: calendar, original; calendario, originale...
const char* count_name(DayCount count, Language language);

// The cycle names in each language, by cycle number 0..6, and the weekday names by weekday
// index (0 Thursday).
const char* cycle_name(int16_t cycle, Language language);
const char* weekday_name(int16_t weekday, Language language);

// A date as a day number (days from 1-1-1970) and back, and as the text the outputs show
// ("1-3-1994").
int32_t day_number(DateYMD date);
DateYMD date_of_day_number(int32_t number);
std::string date_text(DateYMD date);
// The same as ISO 8601 ("1994-03-01"), as the CSV and JSON outputs show it.
std::string iso_date_text(DateYMD date);
int16_t weekday_of(DateYMD date);

// Reads a date argument as the program reads date texts, and also as people type dates:
// ISO 8601 (1960-01-15), dots (15.01.1960), English month names or abbreviations
// (15 May 1994, 15 DEC 1994); a usage_error names the option and lists the forms.
DateYMD read_date(const std::string& option, const std::string& text);
// A name given on the command line checked: a usage_error naming the option when it holds a
// control character (C0, DEL or C1) or bytes that are not UTF-8.
void check_name(const std::string& option, const std::string& name);
// A text as messages show it: control characters and bytes that are not UTF-8 escaped
// (\x1b, \xff), never raw.
std::string shown_text(std::string_view text);
// Today, the system date as the window programs read it (local time).
DateYMD today();

// A range of days, first to last inclusive, checked: last not before first, at most 200 years.
struct DayRange {
  DateYMD first, last;
};
DayRange read_range(const std::string& from, const std::string& to);

// The range from the birth on: days before the birth are no biorhythm days. A range that starts
// before the birth starts at the birth, with a note on standard error; one wholly before it is
// a usage_error.
DayRange from_birth(DayRange range, DateYMD birth);

// One person: the name as written (UTF-8; empty for a birth date alone) and the birth date.
struct Person {
  std::string name;
  std::string birth_text;  // as it stands in the entry or the argument
  DateYMD birth;
};

// The person of a subcommand: a BIRTH argument (named what) or --person NAME looked up in the
// archive, exactly one of them.
Person read_person(const std::string& what, const std::string& birth, const std::string& name,
                   const Options& options);
// Looks NAME up in the archive; an unknown or ambiguous name is an input_error listing the
// near matches.
Person find_person(const std::string& name, const Options& options);

// Every person the archive dialog would show, in its order; the lines it would not show are
// counted in one warning line on standard error.
std::vector<Person> everyone(const Options& options);

}  // namespace ondara_cli
