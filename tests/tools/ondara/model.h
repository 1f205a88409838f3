// An independent model of the biorhythm's arithmetic for the command-line tests: dates through
// std::chrono, the original count from its definition in whole numbers, critical days from
// the zeros of the cycle, values from the sine.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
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

// Critical: a zero k P / 2 of the cycle lies in [n, n + 1).
inline bool critical(int64_t n, int period) {
  const int64_t twice = 2 * n;
  const int64_t k = twice >= 0 ? (twice + period - 1) / period : -((-twice) / period);  // ceil(2n / P)
  return k * period < twice + 2;
}

constexpr int kPeriods[7] = {23, 28, 33, 38, 43, 48, 53};
constexpr const char* kNames[7] = {"physical", "emotional", "mental", "intuitive", "aesthetic", "awareness", "spiritual"};

}  // namespace model
