#include "engine/critical.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/cycles.h"
#include "tests/tools/ondara/model.h"

TEST(is_critical_day, zeros_on_the_day_and_crossings_up_to_the_next_days_count) {
  const struct {
    int32_t count, next, period;
    int16_t critical;
  } cases[] = {
      // One day on: the zero at 2n, or 2n + 1 a multiple of P.
      {0, 1, 23, 1},  {11, 12, 23, 1}, {12, 13, 23, 0}, {10, 11, 23, 0}, {23, 24, 23, 1}, {-12, -11, 23, 1},
      {-11, -10, 23, 0}, {0, 1, 28, 1}, {14, 15, 28, 1}, {7, 8, 28, 0}, {13, 14, 28, 0}, {16, 17, 33, 1},
      {17, 18, 33, 0}, {-17, -16, 33, 1},
      // Two days on (the original count across some turns of the year): every multiple of P
      // above 2n and below 2n' counts, 2n' itself is the next day's zero.
      {10, 12, 23, 1}, {11, 13, 23, 1}, {22, 24, 23, 1}, {21, 23, 23, 0}, {12, 14, 23, 0},
      {13, 15, 28, 1}, {12, 14, 28, 0},
      // No day on (a repeated count): only a zero on the day itself.
      {14, 14, 28, 1},  {13, 13, 28, 0}, {11, 11, 23, 0},
      // The ends of 32 bits.
      {2147483646, 2147483647, 23, 0}, {-2147483647 - 1, -2147483647, 28, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_critical_day(c.count, c.next, c.period), c.critical) << c.count << " " << c.next << " / " << c.period;
  }
}

namespace {

model::Date to_model(DateYMD d) { return model::Date{d.year, d.month, d.day}; }

}  // namespace

// Day by day over three centuries for births of several kinds (a leap day, the first and the
// last day of a year, the range's ends), on both counts: the rule against the signs of the sine.
TEST(is_critical_date, agrees_with_a_model_walking_the_days_on_both_counts) {
  const DateYMD births[] = {{1960, 1, 15}, {1896, 2, 29}, {1400, 1, 1}, {2399, 12, 31}, {1961, 6, 30}};
  for (const DayCount count : {DayCount::original, DayCount::calendar}) {
    const bool calendar = count == DayCount::calendar;
    for (const DateYMD birth : births) {
      DateYMD date = birth;
      const auto first = model::days(to_model(birth));
      for (auto day = first; day < first + std::chrono::days{300 * 365 + 73}; day += std::chrono::days{1}) {
        const model::Date d = model::date(day);
        ASSERT_EQ(model::text(to_model(date)), model::text(d));
        for (int c = 0; c < all_cycle_count; ++c) {
          const bool critical = is_critical_date(birth, date, count, all_cycle_periods[c]) == 1;
          const bool expected = model::critical(d, to_model(birth), calendar, model::kPeriods[c]);
          ASSERT_EQ(critical, expected) << model::text(d) << " born " << birth.day << "-" << birth.month << "-"
                                        << birth.year << " cycle " << c << (calendar ? " calendar" : " original");
        }
        date = next_day(date);
      }
    }
  }
}

TEST(is_critical_date, the_emotional_zero_at_the_turn_of_2027_on_the_original_count) {
  // For 15-1-1960 the original count steps from 24821 on 31-12-2027 to 24823 on 1-1-2028; the
  // emotional value goes from +0.222521 to -0.222521, so it crosses zero in between (at 24822).
  const DateYMD birth{1960, 1, 15}, eve{2027, 12, 31}, new_year{2028, 1, 1};
  ASSERT_EQ(day_count(eve, birth), 24821);
  ASSERT_EQ(day_count(new_year, birth), 24823);
  EXPECT_NEAR(cycle_value(birth, eve, 1), 0.222521, 5e-7);
  EXPECT_NEAR(cycle_value(birth, new_year, 1), -0.222521, 5e-7);
  EXPECT_EQ(is_critical_date(birth, eve, DayCount::original, 28), 1);
  EXPECT_EQ(is_critical_date(birth, new_year, DayCount::original, 28), 0);
  // On the calendar count 31-12-2027 is the zero itself (2 x 24822 = 1773 x 28).
  EXPECT_EQ(calendar_day_count(eve, birth), 24822);
  EXPECT_EQ(is_critical_date(birth, eve, DayCount::calendar, 28), 1);
}

// The value is the one of the remainder taken with fmod, to the bit: the sign of a zero
// included (a negative multiple of the period gives -0.0, which prints as "-0.000000").
TEST(count_cycle_value, equals_the_fmod_remainders_value_to_the_bit) {
  auto by_fmod = [](int32_t n, int32_t period) {
    const double p = period;
    return std::sin(std::fmod(static_cast<double>(n), p) * 6.28318530718 / p);
  };
  std::vector<int32_t> counts = {INT32_MIN, INT32_MIN + 1, -1000000, -1771 * 28, -46, -23, -1, 0,
                                 1, 23, 1771 * 28, 1000001, INT32_MAX - 1, INT32_MAX};
  for (int32_t n = -2000; n <= 2000; ++n) counts.push_back(n);
  for (int32_t period : {23, 28, 33, 38, 43, 48, 53}) {
    for (int32_t n : counts) {
      const double got = count_cycle_value(n, period), want = by_fmod(n, period);
      ASSERT_EQ(got, want) << n << " " << period;
      ASSERT_EQ(std::signbit(got), std::signbit(want)) << n << " " << period;
    }
  }
  EXPECT_TRUE(std::signbit(count_cycle_value(-23, 23)));
  EXPECT_FALSE(std::signbit(count_cycle_value(23, 23)));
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
