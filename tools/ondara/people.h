// The names archive as `ondara` reads it: with the program's own reading code (archive/names.h),
// so that the people it finds are those the archive dialog shows, and with the reason for
// every line the program leaves out.
#pragma once

#include <string>
#include <vector>

#include "archive/names.h"
#include "tools/ondara/common.h"

namespace ondara_cli {

// Why a line of the archive file is or is not an entry.
enum class LineOutcome {
  taken,       // an entry of the list
  no_name,     // a date without a name and comma
  no_date,     // nothing after the comma, or no date at all
  wrong_date,  // a date part that is not a valid date
  cut,         // longer than 30 characters, and the 30 kept are no entry
  repeat,      // the same text as an earlier entry
  past_30,     // after the list held 30 entries: not read
};

// One line of the archive file that holds something (blank and comment lines are left out).
struct ArchiveLine {
  long number;          // 1 for the file's first line
  std::string text;     // the kept characters as the program reads them (code page 437), as UTF-8
  LineOutcome outcome;
  // When the line's characters are not read as written (its encoding): the marked English
  // message, in which note_value (a code point, U+20AC) stands for its %s; nullptr when they are.
  const char* note;
  std::string note_value;
  std::string written;  // the kept characters as the file writes them (see written_text)
};

// The names archive as the command read it last (read_archive fills it).
extern NameList name_list;

// The archive file read into name_list (which it empties first) as the program reads it,
// with every line that holds something. An input_error for a file that is missing or not a
// regular file; *reached_limit (when not null) tells whether the data ended at the read limit.
std::vector<ArchiveLine> read_archive(const std::string& path, bool* reached_limit = nullptr);

// Why an outcome other than taken leaves a line out, in a few words (English, marked for the
// catalogues: looked up with _() or in_language()).
const char* outcome_text(LineOutcome outcome);

// The kept characters of a line as the file writes them, for the outputs that carry any
// character: its bytes when they are UTF-8 without control characters, else the code page 437
// reading of what the program kept (a file of the original program, or a line holding
// control bytes, reads as the screens show it). kept is the program's reading of raw, the
// line's bytes without its line end.
std::string written_text(const std::string& raw, const char* kept);

// name_list's entries as people, in the list's order, named as the file writes them (the
// blanks before a comment are not part of the date).
std::vector<Person> listed_people();

// Whether two people are one: the same name (blanks around it and runs of blanks aside) and
// the same birth date, however either is written.
bool same_person(const Person& a, const Person& b);
// The person an entry text "Name,date" names (the date as the program reads it); false when
// it names none.
bool person_of_entry(const std::string& entry, Person* person);

// Code page 437 text (as the archive holds it) as UTF-8, and UTF-8 as code page 437 (false
// when a character has no code page 437 code, or the text is not UTF-8).
std::string utf8_of_cp437(const std::string& text);
bool cp437_of_utf8(const std::string& text, std::string* out);

}  // namespace ondara_cli
