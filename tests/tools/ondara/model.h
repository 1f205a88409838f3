// An independent model of the biorhythm's arithmetic for the command-line tests: dates through
// std::chrono, the original count from its definition in whole numbers, critical days from
// the signs of the cycle, values from the sine.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

namespace model {

namespace chr = std::chrono;

struct Date {
  int y, m, d;
};

inline chr::sys_days days(Date x) {
  return chr::sys_days{chr::year{x.y} / chr::month{static_cast<unsigned>(x.m)} / chr::day{static_cast<unsigned>(x.d)}};
}
inline Date date(chr::sys_days s) {
  const chr::year_month_day ymd{s};
  return Date{int{ymd.year()}, static_cast<int>(unsigned{ymd.month()}), static_cast<int>(unsigned{ymd.day()})};
}
inline std::string text(Date x) {
  return std::to_string(x.d) + "-" + std::to_string(x.m) + "-" + std::to_string(x.y);
}
// ISO 8601, as the CSV and JSON outputs write dates.
inline std::string iso(Date x) {
  char t[16];
  std::snprintf(t, sizeof t, "%04d-%02d-%02d", x.y, x.m, x.d);
  return t;
}

// Calendar: the true difference in days.
inline int64_t calendar_count(Date later, Date earlier) { return (days(later) - days(earlier)).count(); }

// Original: the difference of the days of the year, plus every whole year as 365.25 days,
// floored: floor(1461 y / 4) in whole numbers.
inline int64_t original_count(Date later, Date earlier) {
  const auto day_of_year = [](Date x) { return (days(x) - days(Date{x.y, 1, 1})).count(); };
  const int64_t years = later.y - earlier.y;
  const int64_t q = 1461 * years;
  const int64_t whole = q >= 0 ? q / 4 : -((-q + 3) / 4);
  return day_of_year(later) - day_of_year(earlier) + whole;
}

inline int64_t count(Date later, Date earlier, bool calendar) {
  return calendar ? calendar_count(later, earlier) : original_count(later, earlier);
}

inline double value(int64_t n, int period) { return std::sin(2 * std::numbers::pi * static_cast<double>(n) / period); }

// The day after x.
inline Date next(Date x) { return date(days(x) + chr::days{1}); }

// Critical, from the sine: the cycle is at zero on the day of count n, or its sign changes
// between that day and the next (count next). Zeros lie P / 2 >= 11.5 days apart, so a step of
// at most two days holds one at most; a zero on the next day itself is the next day's.
inline bool critical(int64_t n, int64_t next, int period) {
  const double zero = 1e-6;  // no other value comes near: the smallest is sin(pi / 53), 0.059
  const double a = value(n, period), b = value(next, period);
  if (std::fabs(a) < zero) return true;
  return std::fabs(b) >= zero && (a > 0) != (b > 0);
}
// The same for the day d of a person born on birth, on the calendar or the original count.
inline bool critical(Date d, Date birth, bool calendar, int period) {
  return critical(count(d, birth, calendar), count(next(d), birth, calendar), period);
}

constexpr int kPeriods[7] = {23, 28, 33, 38, 43, 48, 53};
constexpr const char* kNames[7] = {"physical", "emotional", "mental", "intuitive", "aesthetic", "awareness", "spiritual"};

}  // namespace model
