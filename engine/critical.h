// Critical days and the secondary cycles, the arithmetic of the command line beside the charts'.
//
// A cycle of period P days is at zero on day n (the day count from the birth date) when 2n is
// a multiple of P, and crosses zero before the next day when a multiple of P lies strictly
// between 2n and 2n + 2; either makes day n a critical day of that cycle. The rule is worked
// in integers, so no rounding of a sine decides it.
//
// Usage:
//   is_critical_day(11, 23);   // 1: the physical cycle crosses zero between day 11 and 12
//   all_cycle_periods[4];      // 43, the aesthetic cycle
//   count_cycle_value(12463, 23);  // cycle_value's figure for day 12463 of the physical cycle
#pragma once

#include <cstdint>

// The seven cycles by number: 0 physical 23, 1 emotional 28, 2 mental 33 (the charts' cycles,
// as cycle_periods), then the secondary ones 3 intuitive 38, 4 aesthetic 43, 5 awareness 48,
// 6 spiritual 53 days.
constexpr int16_t all_cycle_count = 7;
extern const int32_t all_cycle_periods[all_cycle_count];

// Returns sin(2 pi n / P) for day count n and a period of P > 0 days, worked as cycle_value
// works it (the remainder first, the ten-decimal turn), so that for the three primary cycles
// it gives cycle_value's figure to the last bit.
double count_cycle_value(int32_t count, int32_t period);

// Returns 1 when day n is a critical day of a cycle of P > 0 days (2n a multiple of P, or a
// multiple of P strictly between 2n and 2n + 2), 0 otherwise; any 32-bit n.
int16_t is_critical_day(int32_t count, int32_t period);
