/*
 * Checks the day count, the sine values, their mean and the weekday index against fixed tables and
 * against std::chrono's calendar. Dates pass between the engine's type and chrono's through to_ymd
 * and to_days, and the long sweeps step through the days from kFirst to kLast. Expected sines are
 * built from day counts, and whole months are compared with single values, so a wrong count shows
 * up in the later tests too. Argument order differs: day_count takes the later date first, while
 * cycle_value takes the birth date first.
 */
#include "engine/cycles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

namespace chr = std::chrono;

// Half a unit in the sixth decimal, so a value passes when it agrees with an expected number
// rounded to six places.
constexpr double kSixDecimals = 5e-7;
// The literals for March 1994 hold only for this birth date, from which 1 March 1994 is count
// 12463. Another date here means working them out again.
const DateYMD kBirth{1960, 1, 15};

// Chrono's month and day convert to unsigned, which braces refuse to narrow to int32_t without a
// cast.
DateYMD to_ymd(chr::year_month_day d) {
  return DateYMD{int{d.year()}, static_cast<int32_t>(unsigned{d.month()}),
                 static_cast<int32_t>(unsigned{d.day()})};
}

// Chrono applies the Gregorian rules to early years as well, so 1400 has no 29 February here.
chr::sys_days to_days(DateYMD d) {
  return chr::sys_days{chr::year_month_day{chr::year{d.year}, chr::month{static_cast<unsigned>(d.month)},
                                           chr::day{static_cast<unsigned>(d.day)}}};
}

// Both ends belong to the sweeps, which therefore visit 584753 days, one more than the calendar
// difference between the ends.
const chr::sys_days kFirst = to_days(DateYMD{1400, 1, 1});
const chr::sys_days kLast = to_days(DateYMD{3000, 12, 31});

}  // namespace

// The expected counts fit whole years times 365.25, rounded down, plus the difference between the
// days of the year. For 1 March 1994 from 15 January 1960, 34 years make 12418.5, so 12418, and
// day 60 less day 15 adds 45: 12463. Rounding goes towards minus infinity, which is why one year
// back is -366 and not -365.
TEST(day_count, examples) {
  const struct {
    DateYMD later, earlier;
    int32_t count;
  } cases[] = {
      {{1994, 1, 15}, {1960, 1, 15}, 12418},  // calendar 12419
      {{1994, 6, 15}, {1960, 6, 15}, 12417},  // calendar 12418
      {{1959, 12, 31}, {1960, 1, 15}, -16},   // calendar -15
      {{1960, 3, 1}, {1960, 2, 28}, 2},
      {{1961, 3, 1}, {1960, 3, 1}, 364},
      {{1994, 3, 1}, {1960, 1, 15}, 12463},
      {{1994, 3, 31}, {1960, 1, 15}, 12493},
      {{1960, 1, 15}, {1960, 1, 15}, 0},
      {{1960, 1, 14}, {1960, 1, 15}, -1},
      // Whole years: 1 -> 365, 4 -> 1461, 5 -> 1826, -1 -> -366, -4 -> -1461, -5 -> -1827.
      {{1961, 1, 1}, {1960, 1, 1}, 365},
      {{1964, 1, 1}, {1960, 1, 1}, 1461},
      {{1965, 1, 1}, {1960, 1, 1}, 1826},
      {{1959, 1, 1}, {1960, 1, 1}, -366},
      {{1956, 1, 1}, {1960, 1, 1}, -1461},
      {{1955, 1, 1}, {1960, 1, 1}, -1827},
      {{3000, 12, 31}, {1400, 1, 1}, 584764},  // 1600 years of 365.25 days, plus 364; calendar 584752
  };
  for (const auto& c : cases) {
    EXPECT_EQ(day_count(c.later, c.earlier), c.count)
        << c.later.day << '-' << c.later.month << '-' << c.later.year << " from " << c.earlier.day << '-'
        << c.earlier.month << '-' << c.earlier.year;
  }
}

// The rounded quarter days show where the year changes. 31 December 1963 counts 1095 + 350 = 1445
// and the next day 1461 - 14 = 1447, a growth of 2. At the end of 1960 both days count 351, a
// growth of 0.
TEST(day_count, turn_of_the_year) {
  const struct {
    int32_t year;
    int32_t growth;  // from 31-12 of year to 1-1 of the next, for the earlier date 15-1-1960
  } cases[] = {{1963, 2}, {1964, 0}, {1960, 0}, {1965, 1}, {1967, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(day_count({c.year + 1, 1, 1}, kBirth) - day_count({c.year, 12, 31}, kBirth), c.growth) << c.year;
  }
  // For an earlier date in 1961 every turn of the year from 1962 to 2099 adds one day.
  for (const DateYMD earlier : {DateYMD{1961, 1, 1}, DateYMD{1961, 7, 4}, DateYMD{1961, 12, 31}}) {
    // 1961 follows a leap year, so the quarters make a whole day just as a leap year ends: three
    // years give 1095 and four give 1461, and the 366 between them is the length of 1964.
    for (int32_t y = 1962; y < 2099; ++y) {
      ASSERT_EQ(day_count({y + 1, 1, 1}, earlier) - day_count({y, 12, 31}, earlier), 1) << y;
    }
  }
}

TEST(day_count, follows_the_calendar_over_the_valid_range) {
  // The count is within one day of the calendar difference while no century year that is not a
  // leap year lies between the two dates (1901 .. 2099 holds none); each such year can add one
  // more day, since the count takes every fourth year as a leap year.
  const DateYMD earlier_dates[] = {{1901, 1, 1}, {1960, 1, 15}, {1996, 2, 29}, {2000, 12, 31}, {2099, 12, 31},
                                   {1400, 1, 1}, {1700, 3, 1},  {3000, 12, 31}};
  for (const DateYMD earlier : earlier_dates) {
    const chr::sys_days start = to_days(earlier);
    int32_t previous = 0;
    for (chr::sys_days day = kFirst; day <= kLast; day += chr::days{1}) {
      const DateYMD later = to_ymd(chr::year_month_day{day});
      const int32_t count = day_count(later, earlier);
      const auto calendar = static_cast<int32_t>((day - start).count());
      // Century years through y that are not leap years (y is positive here).
      const auto centuries = [](int32_t y) { return y / 100 - y / 400; };
      // Taking one from the lower year makes the span include that year. From 1400 to 3000 this
      // gives 23 - 10 = 13 century years, 1400 and 3000 among them.
      const int32_t skipped = centuries(std::max(later.year, earlier.year)) -
                              centuries(std::min(later.year, earlier.year) - 1);
      // ASSERT ends the test at the first bad day; EXPECT could report a failure for each of the
      // many days that follow.
      ASSERT_LE(std::abs(count - calendar), 1 + skipped)
          << later.day << '-' << later.month << '-' << later.year << " from " << earlier.day << '-'
          << earlier.month << '-' << earlier.year;
      // 1 January is left out because the step there can be 0 or 2, and the first day because
      // previous holds no count yet.
      if (day != kFirst && !(later.month == 1 && later.day == 1)) {
        ASSERT_EQ(count, previous + 1) << later.day << '-' << later.month << '-' << later.year;
      }
      // Stored on 1 January too, so that 2 January is compared with the right day.
      previous = count;
    }
  }
}

TEST(calendar_day_count, is_the_difference_of_the_calendar_days) {
  // The calendar's own day numbers, day by day over the valid range, from dates on both sides.
  for (const DateYMD earlier : {DateYMD{1400, 1, 1}, DateYMD{1960, 1, 15}, DateYMD{2000, 2, 29},
                                DateYMD{2100, 3, 1}, DateYMD{3000, 12, 31}}) {
    const chr::sys_days start = to_days(earlier);
    for (chr::sys_days day = kFirst; day <= kLast; day += chr::days{1}) {
      const DateYMD later = to_ymd(chr::year_month_day{day});
      // No allowance here: this count must equal the calendar difference exactly, and be negative
      // for days before the earlier date.
      ASSERT_EQ(calendar_day_count(later, earlier), static_cast<int32_t>((day - start).count()))
          << later.day << '-' << later.month << '-' << later.year << " from " << earlier.day << '-'
          << earlier.month << '-' << earlier.year;
    }
  }
}

TEST(day_count, by_the_count_asked_for) {
  const struct {
    DateYMD later, earlier;
    int32_t original, calendar;
  } cases[] = {
      {{1994, 1, 15}, {1960, 1, 15}, 12418, 12419},
      {{1994, 6, 15}, {1960, 6, 15}, 12417, 12418},
      {{1959, 12, 31}, {1960, 1, 15}, -16, -15},
      {{1960, 3, 1}, {1960, 2, 28}, 2, 2},
      {{1961, 3, 1}, {1960, 3, 1}, 364, 365},
      {{1960, 1, 15}, {1960, 1, 15}, 0, 0},
      {{3000, 12, 31}, {1400, 1, 1}, 584764, 584752},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(day_count(c.later, c.earlier, DayCount::original), c.original) << c.original;
    // Leaving out the third argument must select the original count.
    EXPECT_EQ(day_count(c.later, c.earlier), c.original) << c.original;
    EXPECT_EQ(day_count(c.later, c.earlier, DayCount::calendar), c.calendar) << c.calendar;
  }
}

TEST(fill_cycle_values, on_the_calendar_count) {
  // From 15-1-1960 the calendar count of 1 March 1994 is 12464, one more than the original.
  const DateYMD march{1994, 3, 9};
  // The arrays start uninitialised; March has 31 days, so every slot is filled before it is read.
  double original[31], calendar[31], plain[31];
  for (int16_t cycle = 0; cycle < 3; ++cycle) {
    fill_cycle_values(cycle, original, kBirth, march, DayCount::original);
    fill_cycle_values(cycle, plain, kBirth, march);
    fill_cycle_values(cycle, calendar, kBirth, march, DayCount::calendar);
    const double period = cycle_periods[cycle];
    for (int d = 0; d < 31; ++d) {
      // Compared bit for bit, since the default and the named original count must give the same
      // result.
      ASSERT_EQ(original[d], plain[d]) << d;
      ASSERT_NEAR(calendar[d], std::sin(2.0 * std::numbers::pi * (12464 + d) / period), 1e-9) << d;
      ASSERT_NEAR(original[d], std::sin(2.0 * std::numbers::pi * (12463 + d) / period), 1e-9) << d;
    }
  }
}

// The values follow from what is left of the count after whole periods. On 1 March the count 12463
// leaves 20 of 23, 3 of 28 and 22 of 33 days; the last is two thirds of a turn, whose sine is
// -0.866025.
TEST(cycle_value, march_1994_for_a_birth_on_15_1_1960) {
  const struct {
    int32_t day;
    double physical, emotional, mental;
  } cases[] = {{1, -0.730836, 0.623490, -0.866025}, {31, 0.887885, 0.900969, -0.458227}};
  for (const auto& c : cases) {
    const DateYMD date{1994, 3, c.day};
    EXPECT_NEAR(cycle_value(kBirth, date, 0), c.physical, kSixDecimals) << c.day;
    EXPECT_NEAR(cycle_value(kBirth, date, 1), c.emotional, kSixDecimals) << c.day;
    EXPECT_NEAR(cycle_value(kBirth, date, 2), c.mental, kSixDecimals) << c.day;
  }
}

TEST(cycle_value, around_the_birth_date) {
  const double before[3] = {-0.269797, -0.222521, -0.189251};
  for (int16_t cycle = 0; cycle < 3; ++cycle) {
    const double on_birth = cycle_value(kBirth, kBirth, cycle);
    EXPECT_EQ(on_birth, 0.0) << cycle;
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(on_birth)) << cycle;  // +0, so it prints as 0.000000
    EXPECT_NEAR(cycle_value(kBirth, {1960, 1, 14}, cycle), before[cycle], kSixDecimals) << cycle;
    // One day before and one day after lie at opposite angles, so their sines differ only in sign.
    EXPECT_NEAR(cycle_value(kBirth, {1960, 1, 16}, cycle), -before[cycle], kSixDecimals) << cycle;
  }
  // An index outside 0 to 2 gives 0.0, which a caller can't tell from a cycle that really stands
  // at zero.
  EXPECT_EQ(cycle_value(kBirth, {1994, 3, 1}, 3), 0.0);   // no such cycle
  EXPECT_EQ(cycle_value(kBirth, {1994, 3, 1}, -1), 0.0);
}

TEST(cycle_value, is_the_sine_of_the_count_over_the_period) {
  // Counts on both sides of the birth date and far from it.
  const DateYMD birth{2000, 6, 10};
  // 3 July 2000 is 23 days after the birth, a whole turn of cycle 0, so the value there returns to
  // about zero.
  for (const DateYMD date : {DateYMD{1400, 1, 1}, DateYMD{1999, 12, 31}, DateYMD{2000, 6, 11},
                             DateYMD{2000, 7, 3}, DateYMD{2500, 2, 28}, DateYMD{3000, 12, 31}}) {
    // The count is taken from day_count itself, so this test judges the sine and leaves the count
    // to the tests above.
    const double n = day_count(date, birth);
    for (int16_t cycle = 0; cycle < 3; ++cycle) {
      const double period = cycle_periods[cycle];
      EXPECT_NEAR(cycle_value(birth, date, cycle), std::sin(2.0 * std::numbers::pi * n / period), 1e-9)
          << n << " days, cycle " << cycle;
    }
  }
  // The loop above reads its periods from this same table and could miss a wrong entry; these
  // lines fix the numbers.
  EXPECT_EQ(cycle_periods[0], 23.0);
  EXPECT_EQ(cycle_periods[1], 28.0);
  EXPECT_EQ(cycle_periods[2], 33.0);
}

TEST(fill_cycle_values, one_value_per_day_of_the_month) {
  const struct {
    int32_t year, month, days;
  } cases[] = {{2000, 2, 29}, {2100, 2, 28}, {1900, 2, 28}, {1994, 3, 31}, {1994, 4, 30}};
  // Lies outside -1 to 1, so no sine can be mistaken for an untouched slot.
  constexpr double kUntouched = 42.0;
  for (const auto& c : cases) {
    for (int16_t cycle = 0; cycle < 3; ++cycle) {
      double values[31];
      for (double& v : values) v = kUntouched;
      // Day 17 must have no effect: slot 0 belongs to the first of the month whatever day is
      // passed.
      fill_cycle_values(cycle, values, kBirth, DateYMD{c.year, c.month, 17});
      for (int32_t d = 1; d <= c.days; ++d) {
        ASSERT_EQ(values[d - 1], cycle_value(kBirth, {c.year, c.month, d}, cycle)) << d;
        ASSERT_LE(std::abs(values[d - 1]), 1.0);
      }
      // Slots past the month's end keep their old contents, so a caller must not read them as
      // values: for February 2100 these are indexes 28 to 30.
      for (int32_t i = c.days; i < 31; ++i) ASSERT_EQ(values[i], kUntouched) << i;
    }
  }
}

TEST(fill_cycle_values, march_1994_ends) {
  double values[31] = {};
  // The last day is passed here and the first day below, yet both calls must fill the array from
  // the first of March.
  fill_cycle_values(0, values, kBirth, {1994, 3, 31});
  EXPECT_NEAR(values[0], -0.730836, kSixDecimals);
  EXPECT_NEAR(values[30], 0.887885, kSixDecimals);
  fill_cycle_values(2, values, kBirth, {1994, 3, 1});
  EXPECT_NEAR(values[0], -0.866025, kSixDecimals);
  EXPECT_NEAR(values[30], -0.458227, kSixDecimals);
  // A null array: nothing is written and the values already there stay.
  fill_cycle_values(1, nullptr, kBirth, {1994, 3, 1});
  // Had cycle 1 been written, this slot would hold 0.623490.
  EXPECT_NEAR(values[0], -0.866025, kSixDecimals);
}

TEST(general_efficiency, is_the_mean_added_left_to_right) {
  // March 1994 for a birth on 15-1-1960: (-0.730836 + 0.623490 - 0.866025) / 3 = -0.324457.
  EXPECT_NEAR(general_efficiency(cycle_value(kBirth, {1994, 3, 1}, 0), cycle_value(kBirth, {1994, 3, 1}, 1),
                                 cycle_value(kBirth, {1994, 3, 1}, 2)),
              -0.324457, kSixDecimals);
  EXPECT_EQ(general_efficiency(0.0, 0.0, 0.0), 0.0);  // the day of birth
  EXPECT_EQ(general_efficiency(1.0, 1.0, 1.0), 1.0);
  EXPECT_EQ(general_efficiency(-1.0, -1.0, -1.0), -1.0);
  // The order of the additions shows in the last bit: 0.1 + 0.2 is 0.30000000000000004 in
  // binary, so the three added left to right make 0.6000000000000001, while 0.2 + 0.3 is exactly
  // 0.5 and 0.1 + 0.5 is 0.6.
  EXPECT_EQ(general_efficiency(0.1, 0.2, 0.3), 0.6000000000000001 / 3.0);
  // Proves that the two expected results differ, without which the line above could not tell one
  // order of addition from the other.
  EXPECT_NE(general_efficiency(0.1, 0.2, 0.3), 0.6 / 3.0);
}

TEST(weekday_index, examples) {
  const struct {
    // Day, month, year: the reverse of DateYMD's order.
    int16_t day, month, year, index;
  } cases[] = {{1, 1, 1981, 0},  {31, 12, 1980, 6}, {1, 3, 1996, 1},  {1, 3, 2000, 6},
               {1, 2, 2000, 5},  {1, 1, 1977, 2},   {1, 1, 1400, 6},  {31, 12, 3000, 6},
               {4, 1, 1981, 3},  {15, 1, 1960, 1},  {1, 3, 1994, 5},  {31, 3, 1994, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(weekday_index(c.day, c.month, c.year), c.index) << c.day << '-' << c.month << '-' << c.year;
  }
}

TEST(weekday_index, is_the_true_weekday_over_the_valid_range) {
  // Index 0 is Thursday; the calendar's weekday numbers Sunday 0 .. Saturday 6.
  for (chr::sys_days day = kFirst; day <= kLast; day += chr::days{1}) {
    const DateYMD date = to_ymd(chr::year_month_day{day});
    // Adding 7 before the subtraction keeps the unsigned value from wrapping below zero. Sunday
    // gives (0 + 7 - 4) % 7 = 3, three days after Thursday.
    const unsigned expected = (chr::weekday{day}.c_encoding() + 7 - chr::Thursday.c_encoding()) % 7;
    ASSERT_EQ(weekday_index(static_cast<int16_t>(date.day), static_cast<int16_t>(date.month),
                            static_cast<int16_t>(date.year)),
              static_cast<int16_t>(expected))
        << date.day << '-' << date.month << '-' << date.year;
  }
}
