// Day counts, cycle values, their mean and weekdays.
#include "engine/cycles.h"

#include <cmath>
#include <cstdint>

const double cycle_periods[3] = {23.0, 28.0, 33.0};

namespace {

static_assert(year_length == 365.25f && static_cast<double>(year_length) * 4.0 == 1461.0,
              "365.25 is exact in single precision");
static_assert(full_turn > 6.2831853071 && full_turn < 6.2831853072, "the turn is 2 pi");

// The year whose 1 January has weekday index 0 (a Thursday).
constexpr int32_t kEpochYear = 1981;

// Division rounding towards minus infinity, for a positive divisor.
constexpr int32_t floor_div(int32_t a, int32_t b) { return a / b - ((a % b != 0 && a < 0) ? 1 : 0); }
static_assert(floor_div(-1, 4) == -1 && floor_div(-4, 4) == -1 && floor_div(7, 4) == 1);

// The number of leap years among 1..year (negative for years before 1, counting year 0).
constexpr int32_t leap_years_through(int32_t year) {
  return floor_div(year, 4) - floor_div(year, 100) + floor_div(year, 400);
}
static_assert(leap_years_through(2000) - leap_years_through(1980) == 5);  // 1984 .. 2000

}  // namespace

int32_t day_count(DateYMD later, DateYMD earlier) {
  const int64_t a = days_before_month(later) + static_cast<int64_t>(later.day);
  const int64_t b = days_before_month(earlier) + static_cast<int64_t>(earlier.day);
  // In double precision the product is exact for any 32-bit year difference.
  const double years = static_cast<double>(later.year) - static_cast<double>(earlier.year);
  const auto w = static_cast<int64_t>(std::floor(years * static_cast<double>(year_length)));
  return static_cast<int32_t>(a - b + w);
}

namespace {

// The days from 1-1-1970 to the date in the Gregorian calendar (days_from_civil of Howard
// Hinnant's date algorithms), for any 32-bit year whose result fits.
constexpr int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;                                    // 0..399
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // 0..365
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // 0..146096
  return era * 146097 + doe - 719468;
}
static_assert(days_from_civil(1970, 1, 1) == 0 && days_from_civil(2000, 3, 1) == 11017);
static_assert(days_from_civil(1994, 1, 15) - days_from_civil(1960, 1, 15) == 12419);

}  // namespace

int32_t calendar_day_count(DateYMD later, DateYMD earlier) {
  return static_cast<int32_t>(days_from_civil(later.year, later.month, later.day) -
                              days_from_civil(earlier.year, earlier.month, earlier.day));
}

int32_t day_count(DateYMD later, DateYMD earlier, DayCount count) {
  return count == DayCount::calendar ? calendar_day_count(later, earlier) : day_count(later, earlier);
}

double count_cycle_value(int32_t count, int32_t period) {
  const double p = period;
  // The remainder of whole days is exact either way: taken in integers it is fmod's own
  // result, the sign of the count kept (fmod gives -0.0 for a negative multiple), at a
  // fraction of the cost.
  double r;
  if (period > 0) {
    const int32_t m = count % period;
    r = (m == 0 && count < 0) ? -0.0 : static_cast<double>(m);
  } else {
    r = std::fmod(static_cast<double>(count), p);
  }
  return std::sin(r * full_turn / p);
}

namespace {

// The value of cycle 0..2 on the day n days after the birth date.
double value_of_day_count(int32_t count, int16_t cycle) {
  return count_cycle_value(count, static_cast<int32_t>(cycle_periods[cycle]));
}

}  // namespace

double cycle_value(DateYMD birth, DateYMD date, int16_t cycle) {
  if (cycle < 0 || cycle > 2) return 0.0;
  return value_of_day_count(day_count(date, birth), cycle);
}

void fill_cycle_values(int16_t cycle, double* values, DateYMD birth, DateYMD month_date) {
  fill_cycle_values(cycle, values, birth, month_date, DayCount::original);
}

void fill_cycle_values(int16_t cycle, double* values, DateYMD birth, DateYMD month_date,
                       DayCount count) {
  if (values == nullptr) return;
  const int32_t days = days_in_month(month_date);
  if (cycle < 0 || cycle > 2) {
    for (int32_t d = 1; d <= days; ++d) values[d - 1] = 0.0;
    return;
  }
  // Within one month either day count grows by one a day.
  const int32_t first = day_count(DateYMD{month_date.year, month_date.month, 1}, birth, count);
  for (int32_t d = 1; d <= days; ++d) values[d - 1] = value_of_day_count(first + d - 1, cycle);
}

double general_efficiency(double physical, double emotional, double mental) {
  return ((physical + emotional) + mental) / 3.0;
}

int16_t weekday_index(int16_t day, int16_t month, int16_t year) {
  // Days from 1 January of the epoch year to 1 January of this year.
  const int32_t leaps_before_epoch = leap_years_through(kEpochYear - 1);
  const int32_t leaps_before_year = leap_years_through(year - 1);
  int32_t count;
  if (year >= kEpochYear) {
    count = 365 * (year - kEpochYear) + (leaps_before_year - leaps_before_epoch);
  } else {
    count = -(365 * (kEpochYear - year) + (leaps_before_epoch - leaps_before_year));
  }
  count += days_before_month(DateYMD{year, month, day}) + day - 1;
  return static_cast<int16_t>(((count % 7) + 7) % 7);
}
