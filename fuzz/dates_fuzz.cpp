// Fuzz target: date texts and entry texts as the user may type them.
//
// Checks, for any text: a date that parse_date_text accepts is a valid date that reads back
// the same when written as "%d-%d-%d"; only the first 39 characters count; classify_entry
// returns 0, 1 or 2, removes the leading blanks and agrees with the date part of the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archive/names.h"
#include "engine/dates.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text: the bytes up to the first NUL, as a C string.
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();

  int16_t d = 0, m = 0, y = 0;
  const int16_t ok = parse_date_text(text.c_str(), &d, &m, &y);
  check(ok == 0 || ok == 1, "parse_date_text returns 0 or 1");
  if (ok) {
    check(is_valid_date(d, m, y) == 1, "an accepted date is valid");
    char again[32];
    std::snprintf(again, sizeof again, "%d-%d-%d", d, m, y);
    int16_t d2 = 0, m2 = 0, y2 = 0;
    check(parse_date_text(again, &d2, &m2, &y2) == 1, "a written date reads back");
    check(d2 == d && m2 == m && y2 == y, "a written date reads back unchanged");
  }
  if (text.size() > 39) {
    int16_t d3 = 0, m3 = 0, y3 = 0;
    const std::string head = text.substr(0, 39);
    check(parse_date_text(head.c_str(), &d3, &m3, &y3) == ok, "only 39 characters count");
    if (ok) check(d3 == d && m3 == m && y3 == y, "only 39 characters count");
  }

  // classify_entry works in place on a buffer of the entry's size.
  char entry[40];
  std::strncpy(entry, text.c_str(), sizeof entry - 1);
  entry[sizeof entry - 1] = '\0';
  const std::string before = entry;
  const int16_t kind = classify_entry(entry);
  check(kind >= 0 && kind <= 2, "classify_entry returns 0, 1 or 2");
  check(entry[0] != ' ', "classify_entry removes the leading blanks");
  const size_t blanks = before.find_first_not_of(' ');
  const std::string rest = blanks == std::string::npos ? std::string() : before.substr(blanks);
  check(rest == entry, "classify_entry changes nothing but the leading blanks");
  const char* comma = std::strchr(entry, ',');
  if (kind == 1) check(comma == nullptr, "a date alone has no comma");
  if (kind == 2) check(comma != nullptr, "a named entry has a comma");
  if (kind != 0) {
    const char* date = comma != nullptr ? comma + 1 : entry;
    while (*date == ' ') date++;
    int16_t d4, m4, y4;
    check(parse_date_text(date, &d4, &m4, &y4) == 1, "an accepted entry holds a valid date");
  }
  return 0;
}
