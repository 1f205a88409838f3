#include "engine/critical.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/cycles.h"

namespace {

// Integer division rounding up, for a positive divisor.
int64_t ceil_div(int64_t a, int64_t b) { return a >= 0 ? (a + b - 1) / b : -((-a) / b); }

// The model: the cycle is zero at the times k P / 2; day n is critical when one of them lies in
// [n, n + 1), the zero at n + 1 belonging to the next day.
bool model_critical(int64_t n, int64_t period) {
  const int64_t k = ceil_div(2 * n, period);  // the first zero at or after n
  return k * period < 2 * n + 2;
}

}  // namespace

TEST(is_critical_day, agrees_with_the_zeros_of_the_cycle_over_many_periods) {
  for (int32_t period = 1; period <= 60; ++period) {
    int criticals = 0;
    for (int32_t n = -3000; n < 3000; ++n) {
      const bool critical = is_critical_day(n, period) == 1;
      ASSERT_EQ(critical, model_critical(n, period)) << "day " << n << " period " << period;
      criticals += critical;
    }
    // The zeros k P / 2 in [-3000, 3000) are those with -6000 <= k P < 6000; from two days a
    // period on, each falls on a day of its own.
    const int zeros = (6000 + period - 1) / period + 6000 / period;
    EXPECT_EQ(criticals, period == 1 ? 6000 : zeros) << period;
  }
}

TEST(is_critical_day, examples_of_the_three_cycles) {
  const struct {
    int32_t count, period;
    int16_t critical;
  } cases[] = {
      {0, 23, 1},  {11, 23, 1}, {12, 23, 0}, {10, 23, 0}, {23, 23, 1}, {-12, 23, 1}, {-11, 23, 0},
      {0, 28, 1},  {14, 28, 1}, {7, 28, 0},  {13, 28, 0}, {-14, 28, 1},
      {16, 33, 1}, {33, 33, 1}, {17, 33, 0}, {-17, 33, 1},
      {2147483647, 23, 0}, {-2147483647 - 1, 28, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_critical_day(c.count, c.period), c.critical) << c.count << " / " << c.period;
  }
  // Far from the zeros, a critical day is one whose sine changes sign or is zero before the
  // next day.
  for (int32_t period : {23, 28, 33, 38, 43, 48, 53}) {
    for (int32_t n = 0; n < 2000; ++n) {
      const double a = std::sin(2 * std::numbers::pi * n / period);
      const double b = std::sin(2 * std::numbers::pi * (n + 1) / period);
      if (std::fabs(a) > 1e-9 && std::fabs(b) > 1e-9) {
        ASSERT_EQ(is_critical_day(n, period) == 1, (a > 0) != (b > 0)) << n << " / " << period;
      }
    }
  }
}

TEST(count_cycle_value, is_cycle_value_for_the_primary_cycles) {
  const DateYMD birth{1960, 1, 15};
  for (int32_t d = 1; d <= 31; ++d) {
    const DateYMD date{1994, 3, d};
    for (int16_t cycle = 0; cycle < 3; ++cycle) {
      ASSERT_EQ(count_cycle_value(day_count(date, birth), all_cycle_periods[cycle]),
                cycle_value(birth, date, cycle));
    }
  }
  const int32_t periods[7] = {23, 28, 33, 38, 43, 48, 53};
  for (int i = 0; i < all_cycle_count; ++i) EXPECT_EQ(all_cycle_periods[i], periods[i]);
  for (int32_t period : periods) {
    for (int32_t n = -500; n < 500; n += 7) {
      EXPECT_NEAR(count_cycle_value(n, period), std::sin(2 * std::numbers::pi * n / period), 1e-9);
    }
  }
}
