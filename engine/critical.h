// Critical days and the secondary cycles, the arithmetic of the command line beside the charts'.
//
// With n the day count of a day and n' that of the next day (the count from the birth date:
// n' is n + 1 on the calendar count, and n, n + 1 or n + 2 on the original count, whose whole
// years are 365.25 days floored), a cycle of period P days is at zero on the day when 2n is a
// multiple of P, and crosses zero before the next day when a multiple of P lies strictly
// between 2n and 2n'; either makes the day a critical day of that cycle. So a zero inside a
// count the original count skips is still marked, once, and one next to a count it repeats is
// marked once too. The rule is worked in integers, so no rounding of a sine decides it.
//
// Usage:
//   is_critical_day(11, 12, 23);   // 1: the physical cycle crosses zero between day 11 and 12
//   is_critical_date({1960, 1, 15}, {2027, 12, 31}, DayCount::original, 28);  // 1
//   all_cycle_periods[4];          // 43, the aesthetic cycle
#pragma once

#include <cstdint>

#include "engine/cycles.h"
#include "engine/dates.h"

// The seven cycles by number: 0 physical 23, 1 emotional 28, 2 mental 33 (the charts' cycles,
// as cycle_periods), then the secondary ones 3 intuitive 38, 4 aesthetic 43, 5 awareness 48,
// 6 spiritual 53 days.
constexpr int16_t all_cycle_count = 7;
extern const int32_t all_cycle_periods[all_cycle_count];

// Returns 1 when a day of count n, followed by a day of count next_count, is a critical day of
// a cycle of P > 0 days (2n a multiple of P, or a multiple of P strictly between 2n and
// 2 next_count), 0 otherwise; any 32-bit counts.
int16_t is_critical_day(int32_t count, int32_t next_count, int32_t period);
// The same for a date of a person born on birth, on the given count: the date's count and the
// next day's.
int16_t is_critical_date(DateYMD birth, DateYMD date, DayCount count, int32_t period);
