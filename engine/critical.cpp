// Critical days and the secondary cycles.
#include "engine/critical.h"

#include <cstdint>

#include "engine/cycles.h"
#include "engine/dates.h"

const int32_t all_cycle_periods[all_cycle_count] = {23, 28, 33, 38, 43, 48, 53};

namespace {

// The remainder of a by b > 0, 0..b-1 also for a negative a.
int64_t floor_mod(int64_t a, int64_t b) { return ((a % b) + b) % b; }

}  // namespace

int16_t is_critical_day(int32_t count, int32_t next_count, int32_t period) {
  const int64_t twice = 2 * static_cast<int64_t>(count);
  const int64_t rest = floor_mod(twice, period);
  if (rest == 0) return 1;
  // The first multiple of P above 2n, against 2n'.
  return twice + (period - rest) < 2 * static_cast<int64_t>(next_count) ? 1 : 0;
}

int16_t is_critical_date(DateYMD birth, DateYMD date, DayCount count, int32_t period) {
  return is_critical_day(day_count(date, birth, count), day_count(next_day(date), birth, count), period);
}
