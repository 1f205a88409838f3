// Dates as people type them: the program's forms first, then ISO 8601, dots and English month
// names, each turned into the program's day-month-year text and read by parse_date_text.
#include "engine/date_forms.h"

#include <string>
#include <vector>

#include "engine/dates.h"

namespace {

// English month names: the whole name or its first three letters ("sept" too), any case; 0 for
// none.
int english_month(const std::string& word) {
  static const char* const kMonths[12] = {"january", "february", "march",     "april",   "may",      "june",
                                          "july",    "august",   "september", "october", "november", "december"};
  std::string lower;
  for (const char c : word) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (int m = 0; m < 12; ++m) {
    const std::string name = kMonths[m];
    if (lower == name || lower == name.substr(0, 3) || (m == 8 && lower == "sept")) return m + 1;
  }
  return 0;
}

bool all_digits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The forms beside the program's own as the program's day-month-year text; empty when the
// text is none of them.
std::string typed_form(const std::string& text) {
  std::vector<std::string> fields;
  std::string field;
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : ' ';
    if (c == ' ' || c == '-' || c == '/' || c == ',' || c == '.') {
      if (!field.empty()) fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (fields.size() != 3 || fields[0].size() > 4 || fields[1].size() > 9 || fields[2].size() > 4) return "";
  if (fields[0].size() == 4 && all_digits(fields[0]) && all_digits(fields[1]) && all_digits(fields[2])) {
    std::string day_first = fields[2];  // year first: built step by step
    day_first += '-';
    day_first += fields[1];
    day_first += '-';
    day_first += fields[0];
    return day_first;
  }
  if (!all_digits(fields[0]) || !all_digits(fields[2])) return "";
  int month = 0;
  if (all_digits(fields[1])) {
    for (const char c : fields[1]) month = month * 10 + (c - '0');  // at most 9 digits
  } else {
    month = english_month(fields[1]);
  }
  if (month == 0) return "";
  std::string day_first = fields[0];
  day_first += '-';
  day_first += std::to_string(month);
  day_first += '-';
  day_first += fields[2];
  return day_first;
}

}  // namespace

int16_t read_date_form(const char* text, int16_t* day, int16_t* month, int16_t* year) {
  if (text == nullptr) return 0;
  if (parse_date_text(text, day, month, year) == 1) return 1;
  const std::string typed = typed_form(text);
  if (typed.empty()) return 0;
  return parse_date_text(typed.c_str(), day, month, year);
}
