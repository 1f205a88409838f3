// Critical days and the secondary cycles.
#include "engine/critical.h"

#include <cmath>
#include <cstdint>

#include "engine/cycles.h"

const int32_t all_cycle_periods[all_cycle_count] = {23, 28, 33, 38, 43, 48, 53};

namespace {

// The remainder of a by b > 0, 0..b-1 also for a negative a.
int64_t floor_mod(int64_t a, int64_t b) { return ((a % b) + b) % b; }

}  // namespace

double count_cycle_value(int32_t count, int32_t period) {
  const double p = period;
  const double r = std::fmod(static_cast<double>(count), p);
  return std::sin(r * full_turn / p);
}

int16_t is_critical_day(int32_t count, int32_t period) {
  // The only integer strictly between 2n and 2n + 2 is 2n + 1.
  const int64_t twice = 2 * static_cast<int64_t>(count);
  return (floor_mod(twice, period) == 0 || floor_mod(twice + 1, period) == 0) ? 1 : 0;
}
