// Date texts and the calendar rules.
#include "engine/dates.h"

#include <cstring>

const int16_t month_lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

const char month_names[12][4] = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU",
                                 "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};

namespace {

// Characters read from a date text; the rest is ignored.
constexpr int kTextLimit = 39;
// The characters that separate the fields of a date text.
constexpr char kSeparators[] = ",/- ";
// Past this magnitude a field's number stops growing: any larger value is as far out of the
// signed 16-bit range.
constexpr int32_t kReadCap = 32769;

static_assert(kReadCap > INT16_MAX && -kReadCap < INT16_MIN, "the cap lies outside int16_t");
static_assert(kReadCap < INT32_MAX / 10 - 9, "reading one more digit cannot overflow");

bool is_separator(char c) { return c != '\0' && std::strchr(kSeparators, c) != nullptr; }

// White space as the C library's atoi skips it in the "C" locale.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads a number as atoi does (leading white space, an optional sign, decimal digits up to the
// first other character, 0 without digits), but with the magnitude held at kReadCap, so that a
// value past the signed 16-bit range stays past it. Returns -kReadCap..kReadCap.
int32_t read_number(const char* field) {
  while (is_blank(*field)) ++field;
  bool negative = false;
  if (*field == '+' || *field == '-') {
    negative = *field == '-';
    ++field;
  }
  int32_t value = 0;
  for (; is_digit(*field); ++field) {
    value = value * 10 + (*field - '0');
    if (value > kReadCap) value = kReadCap;
  }
  return negative ? -value : value;
}

bool fits_int16(int32_t value) { return value >= INT16_MIN && value <= INT16_MAX; }

// Reads a day or year field into *out. Returns false when the field is worth 0 or its value does
// not fit in signed 16 bits (*out is then left alone or 0).
bool read_field(const char* field, int16_t* out) {
  const int32_t value = read_number(field);
  if (!fits_int16(value)) return false;
  *out = static_cast<int16_t>(value);
  return value != 0;
}

bool month_in_range(int32_t month) { return month >= 1 && month <= 12; }

}  // namespace

int16_t parse_date_text(const char* text, int16_t* day, int16_t* month, int16_t* year) {
  char work[kTextLimit + 1];
  std::size_t length = 0;
  while (length < static_cast<std::size_t>(kTextLimit) && text[length] != '\0') {
    work[length] = text[length];
    ++length;
  }
  work[length] = '\0';

  // Cut the copy into fields in place and read them in order: day, month, year.
  int fields = 0;
  char* p = work;
  for (;;) {
    while (is_separator(*p)) ++p;
    if (*p == '\0') break;
    char* field = p;
    while (*p != '\0' && !is_separator(*p)) ++p;
    if (*p != '\0') *p++ = '\0';

    switch (fields) {
      case 0:
        if (!read_field(field, day)) return 0;
        break;
      case 1:
        *month = month_from_text(field);
        if (*month == 0) return 0;
        break;
      case 2:
        if (!read_field(field, year)) return 0;
        break;
      default:
        return 0;  // a fourth field
    }
    ++fields;
  }
  if (fields < 3) return 0;
  return is_valid_date(*day, *month, *year);
}

int16_t month_from_text(const char* field) {
  if (is_digit(field[0])) {
    const int32_t value = read_number(field);
    return fits_int16(value) ? static_cast<int16_t>(value) : 0;
  }
  char name[4] = {0, 0, 0, 0};
  for (int i = 0; i < 3 && field[i] != '\0'; ++i) {
    const char c = field[i];
    name[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  for (int16_t m = 0; m < 12; ++m) {
    if (std::strcmp(name, month_names[m]) == 0) return static_cast<int16_t>(m + 1);
  }
  return 0;
}

int16_t is_valid_date(int16_t day, int16_t month, int16_t year) {
  if (year < 1400 || year > 3000) return 0;
  if (!month_in_range(month)) return 0;
  const int32_t length = days_in_month(DateYMD{year, month, day});
  return (day >= 1 && day <= length) ? 1 : 0;
}

int16_t is_leap_year(int32_t year) {
  return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

int32_t days_in_month(DateYMD date) {
  if (!month_in_range(date.month)) return 0;
  const int32_t length = month_lengths[date.month - 1];
  return (date.month == 2 && is_leap_year(date.year)) ? length + 1 : length;
}

int32_t days_before_month(DateYMD date) {
  if (!month_in_range(date.month)) return 0;
  int32_t before = 0;
  for (int32_t m = 1; m < date.month; ++m) before += month_lengths[m - 1];
  return (date.month >= 3 && is_leap_year(date.year)) ? before + 1 : before;
}

DateYMD next_day(DateYMD date) {
  if (++date.day > days_in_month(date)) {
    date.day = 1;
    if (++date.month > 12) {
      date.month = 1;
      ++date.year;
    }
  }
  return date;
}
