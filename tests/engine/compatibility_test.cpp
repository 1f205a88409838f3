/*
 * Checks two percentages computed from a difference in days and a cycle's period, both 100 at
 * whole periods and 0 at half a period. Fixed points come first, then a sweep against formulas
 * written independently here.
 */
#include "engine/compatibility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

TEST(compatibility, at_none_a_quarter_half_and_a_whole_period) {
  // In between the two measures part: 7 days of 28 give 100 * (1 - 14/28) = 50 by phase but 100 *
  // cos(pi/4), about 70.7, by cosine. The sign of the difference must not matter.
  const struct {
    int32_t difference, period;
    double phase, cosine;
  } cases[] = {
      {0, 28, 100, 100},  {7, 28, 50, 100 * std::numbers::sqrt2 / 2},  {14, 28, 0, 0},
      {21, 28, 50, 100 * std::numbers::sqrt2 / 2},  {28, 28, 100, 100},
      {-7, 28, 50, 100 * std::numbers::sqrt2 / 2},  {-14, 28, 0, 0},  {-28, 28, 100, 100},
      {12, 48, 50, 100 * std::numbers::sqrt2 / 2},  {24, 48, 0, 0},  {48, 48, 100, 100},
      {0, 23, 100, 100},  {23, 23, 100, 100},  {230, 23, 100, 100},
      // Half of an odd period is never a whole day: 11 days of 23 is 1/46 short of opposite.
      {11, 23, 100.0 / 23, 100 * std::cos(std::numbers::pi * 11 / 23)},
      {12, 23, 100.0 / 23, 100 * std::fabs(std::cos(std::numbers::pi * 12 / 23))},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(phase_compatibility(c.difference, c.period), c.phase, 1e-9) << c.difference << "/" << c.period;
    EXPECT_NEAR(cosine_compatibility(c.difference, c.period), c.cosine, 1e-9) << c.difference << "/" << c.period;
  }
}

TEST(compatibility, agrees_with_the_distance_on_the_circle) {
  for (int32_t period : {23, 28, 33, 38, 43, 48, 53}) {
    // 37 shares no factor with these periods, so the sweep meets every remainder of each.
    for (int32_t d = -20000; d <= 20000; d += 37) {
      // The distance to the nearest multiple of the period, found by rounding the quotient.
      const double distance = std::fabs(d - period * std::round(static_cast<double>(d) / period));
      // For 17 days of 28 the nearest multiple is 28, the distance 11 and the phase value 100 * (1
      // - 22/28), about 21.4.
      ASSERT_NEAR(phase_compatibility(d, period), 100 * (1 - 2 * distance / period), 1e-9) << d;
      ASSERT_NEAR(cosine_compatibility(d, period), 100 * std::fabs(std::cos(std::numbers::pi * d / period)), 1e-7)
          << d;
      // The bounds have no tolerance, so even a rounding error below 0 fails.
      ASSERT_GE(phase_compatibility(d, period), 0.0);
      ASSERT_LE(phase_compatibility(d, period), 100.0);
    }
  }
}
