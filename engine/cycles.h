// The arithmetic of the biorhythm: the day count from a birth date, the physical (23 days),
// emotional (28 days) and mental (33 days) cycle values, a month of values, their mean (the
// general efficiency), and the weekday.
//
// Usage:
//   const DateYMD birth = {1960, 1, 15}, day = {1994, 3, 1};
//   int32_t n = day_count(day, birth);          // 12463
//   double physical = cycle_value(birth, day, 0);  // -0.730836...
//   double month[31];
//   fill_cycle_values(1, month, birth, day);   // the emotional values of March 1994
//   double mean = general_efficiency(physical, cycle_value(birth, day, 1), cycle_value(birth, day, 2));
//
// The day count takes every whole year between the two dates as 365.25 days, floored, so it
// may be one day short of (or, across the turn of a year, one day beyond) the calendar
// difference; the charts use this count. The calendar count, the true number of days between
// the two dates, is there for those who ask for it (DayCount::calendar):
//   day_count({1994, 1, 15}, {1960, 1, 15}, DayCount::original);  // 12418
//   day_count({1994, 1, 15}, {1960, 1, 15}, DayCount::calendar);  // 12419
#pragma once

#include <cstdint>

#include "engine/dates.h"

// The period of each cycle in days, by cycle number: 0 physical, 1 emotional, 2 mental.
extern const double cycle_periods[3];
// One full turn of a cycle, the ten-decimal value of 2 pi the cycles are computed with.
constexpr double full_turn = 6.28318530718;
// The length of a year in the day count, single precision (exactly 365.25).
constexpr float year_length = 365.25f;

// Returns the days from earlier to later: the difference of their days of the year plus the
// year difference times 365.25 taken down towards minus infinity; negative when later comes
// first. Months 1..12; the result must fit in 32 bits (it does for years 1400..3000).
int32_t day_count(DateYMD later, DateYMD earlier);
// How the days from a birth date are counted.
enum class DayCount : int16_t {
  original,  // every whole year 365.25 days, floored: day_count, the charts' count
  calendar,  // the true number of days between the two dates
};

// Returns the true number of days from earlier to later in the Gregorian calendar, negative
// when later comes first. Months 1..12 and days 1..31; any years of 16 bits.
int32_t calendar_day_count(DateYMD later, DateYMD earlier);
// Returns the days from earlier to later by the given count: day_count for original,
// calendar_day_count for calendar.
int32_t day_count(DateYMD later, DateYMD earlier, DayCount count);
// Returns sin(2 pi n / P) for day count n and a period of P > 0 days: the remainder of n by P
// first (fmod, with the sign of n), then times the ten-decimal turn, divided by P. Every cycle
// value of the program, the charts', the tables' and the critical days', is worked by it.
double count_cycle_value(int32_t count, int32_t period);
// Returns sin(2 pi n / P), -1..1, for cycle 0..2 of period P and n = day_count(date, birth):
// 0 on the birth date. Returns 0 for a cycle number outside 0..2.
double cycle_value(DateYMD birth, DateYMD date, int16_t cycle);
// Writes the cycle's value for each day 1..N of month_date's month (N its length) into
// values[0..N-1]; the day of month_date plays no part and values[N..30] are left alone.
// Does nothing when values is null.
void fill_cycle_values(int16_t cycle, double* values, DateYMD birth, DateYMD month_date);
// The same on the given day count (original: the same as the call above).
void fill_cycle_values(int16_t cycle, double* values, DateYMD birth, DateYMD month_date,
                       DayCount count);
// Returns the general efficiency of a day, the mean of its three cycle values:
// ((physical + emotional) + mental) / 3, added in that order in double precision, so the charts
// and the tables give the same figure to the last bit. -1..1 for values in -1..1.
double general_efficiency(double physical, double emotional, double mental);
// Returns the weekday of a valid date, 0..6: 0 Thursday, 1 Friday, 2 Saturday, 3 Sunday,
// 4 Monday, 5 Tuesday, 6 Wednesday (1-1-1981 is 0). Correct for any year of 16 bits.
int16_t weekday_index(int16_t day, int16_t month, int16_t year);
