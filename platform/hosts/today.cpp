// The checked date: month lengths with the Gregorian leap rule, and the D-M-YYYY reader.
#include "platform/hosts/today.h"

#include <charconv>

namespace platform {
namespace {

int days_in_month(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// A decimal number making up all of text; false when text is empty or holds anything else.
bool whole_number(std::string_view text, int* out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, *out);
  return ec == std::errc() && p == end && *out >= 0;
}

}  // namespace

bool valid_date(int day, int month, int year) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= days_in_month(month, year);
}

bool parse_date(std::string_view text, SystemDate* out) {
  const size_t a = text.find('-');
  if (a == std::string_view::npos) return false;
  const size_t b = text.find('-', a + 1);
  if (b == std::string_view::npos) return false;
  int day, month, year;
  if (!whole_number(text.substr(0, a), &day) || !whole_number(text.substr(a + 1, b - a - 1), &month) ||
      !whole_number(text.substr(b + 1), &year) || !valid_date(day, month, year)) {
    return false;
  }
  *out = SystemDate{day, month, year};
  return true;
}

}  // namespace platform
