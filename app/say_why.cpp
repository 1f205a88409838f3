// Which rule of the date reader refused an entry, in the edition's words.
#include "app/say_why.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/names.h"
#include "engine/dates.h"

// Fills the placeholders from left to right, %s and %d alike, since the values are already text.
// Once the values run out, further placeholders stay as written: "%s: %s" with the one value "A"
// gives "A: %s". Surplus values are ignored.
std::string fill_text(const char* format, std::initializer_list<std::string> values) {
  std::string out;
  const std::string* next = values.begin();
  for (const char* p = format; *p != '\0'; ++p) {
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd') && next != values.end()) {
      out += *next++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

std::string system_error_name(int err) {
#ifdef __GLIBC__
  const char* name = strerrorname_np(err);
  // A number the library has no name for gives null and falls through to the "errno" form.
  if (name != nullptr) return name;
#endif
  std::string number = "errno ";
  number += std::to_string(err);
  return number;
}

// Finds the reason by elimination, so the order of the tests matters; an acceptable entry gives an
// empty text.
std::string why_entry_refused(const char* text, const EditionTexts& texts) {
  char copy[40];
  std::strncpy(copy, text, sizeof copy - 1);
  copy[sizeof copy - 1] = '\0';
  if (classify_entry(copy) != entry_not_acceptable) return "";
  // The date part: after the first comma, or the whole text.
  const char* comma = std::strchr(copy, ',');
  const char* date = comma != nullptr ? comma + 1 : copy;
  if (date[std::strspn(date, " ")] == '\0') return texts.why_entry_no_date;
  // Its fields, split as the date reader splits them (it reads the first 39 characters).
  std::string work(date, std::min<size_t>(std::strlen(date), 39));
  std::vector<std::string> fields;
  // A run of separators counts as one: "15--01-1960" still splits into "15", "01" and "1960".
  for (size_t at = 0; at < work.size();) {
    at = work.find_first_not_of(",/- ", at);
    if (at == std::string::npos) break;
    const size_t end = std::min(work.find_first_of(",/- ", at), work.size());
    fields.push_back(work.substr(at, end - at));
    at = end;
  }
  if (fields.size() != 3) return texts.why_entry_not_a_date;
  const int day = std::atoi(fields[0].c_str());
  const int16_t month = month_from_text(fields[1].c_str());
  const int year = std::atoi(fields[2].c_str());
  // Has to stand before the next test, which would give an unreadable month between a good day and
  // year the general answer.
  if (month == 0 && day != 0 && year != 0) return texts.why_entry_month;
  if (day == 0 || month == 0 || year == 0) return texts.why_entry_not_a_date;
  if (year < 1400 || year > 3000) return texts.why_entry_year;
  if (month < 1 || month > 12) return texts.why_entry_month;
  const DateYMD first = {year, month, 1};
  // Only the day is left to blame: "30-02-1994" passes every test above and gets the month's
  // length, 28.
  return fill_text(texts.why_entry_day, {std::to_string(days_in_month(first))});
}
