/*
 * Checks how a typed date is split, read and accepted, and the month and leap-year rules that
 * decide whether a day exists. Tables of texts go through expect_parse, which compares the result
 * and, for an accepted text, the three numbers. The smaller functions are then tested alone, and
 * the last tests set both the rules and the parser against std::chrono's calendar. Results are 1
 * for yes and 0 for no.
 */
#include "engine/dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

struct ParseCase {
  // A std::string rather than a literal, because some tests build their texts to an exact length.
  std::string text;
  int16_t result;
  int16_t day, month, year;  // checked only when result is 1
};

void expect_parse(const ParseCase& c) {
  // Starting from -1, which no accepted date contains, exposes a parser that reports success
  // without storing a number.
  int16_t day = -1, month = -1, year = -1;
  // EXPECT lets the rest of the table run after a failure. The text is printed because the
  // reported line is this one for every case.
  EXPECT_EQ(parse_date_text(c.text.c_str(), &day, &month, &year), c.result) << '"' << c.text << '"';
  if (c.result == 1) {
    EXPECT_EQ(day, c.day) << c.text;
    EXPECT_EQ(month, c.month) << c.text;
    EXPECT_EQ(year, c.year) << c.text;
  }
}

namespace chr = std::chrono;

// Also builds days that don't exist, such as 30 February, so that ok() can judge them.
chr::year_month_day ymd(int y, unsigned m, unsigned d) {
  return chr::year_month_day{chr::year{y}, chr::month{m}, chr::day{d}};
}

}  // namespace

// Blanks, hyphens, slashes and commas separate fields; a run of them counts as one, and those at
// either end are skipped.
TEST(parse_date_text, accepted_forms) {
  const ParseCase cases[] = {
      {"15-01-1960", 1, 15, 1, 1960},
      {"15/1/1960", 1, 15, 1, 1960},
      {"15,1,1960", 1, 15, 1, 1960},
      {"15 gen 1960", 1, 15, 1, 1960},
      {"15 GEN 1960", 1, 15, 1, 1960},
      {"15-GENNAIO-1960", 1, 15, 1, 1960},
      {"  15 -- 1 -- 1960  ", 1, 15, 1, 1960},
      {",/15/-/1/-/1960-,", 1, 15, 1, 1960},
      {"15-1-1960abc", 1, 15, 1, 1960},      // characters after the digits are ignored
      {"15th-3rd-1994", 1, 15, 3, 1994},
      {"+15-1-1960", 1, 15, 1, 1960},        // a sign, as atoi reads it
      {"\t15-1-1960", 1, 15, 1, 1960},       // leading white space inside the first field
      {"1-1-1400", 1, 1, 1, 1400},
      {"31-12-3000", 1, 31, 12, 3000},
      {"29-2-1996", 1, 29, 2, 1996},
      {"29-2-2000", 1, 29, 2, 2000},
      {"29-2-1600", 1, 29, 2, 1600},
      {"1 dic 1994", 1, 1, 12, 1994},
      {"31-Ago-1994", 1, 31, 8, 1994},
      {"5 set 2000", 1, 5, 9, 2000},
  };
  for (const auto& c : cases) expect_parse(c);
}

// These fail for different reasons: the number of fields, a field that gives no usable number, or
// a day that doesn't exist or lies outside 1400 to 3000.
TEST(parse_date_text, refused_texts) {
  const ParseCase cases[] = {
      {"15-JAN-1960", 0, 0, 0, 0},  // no English month names
      {"15-13-1960", 0, 0, 0, 0},
      {"15-1", 0, 0, 0, 0},
      {"15", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
      {" - / ", 0, 0, 0, 0},
      {"15-1-1960-2", 0, 0, 0, 0},  // a fourth field
      {"0-1-1960", 0, 0, 0, 0},
      {"x-1-1960", 0, 0, 0, 0},
      {"15-1-0", 0, 0, 0, 0},
      {"15-0-1960", 0, 0, 0, 0},
      {"15-GE-1960", 0, 0, 0, 0},   // fewer than three letters name no month
      {"15-1-60", 0, 0, 0, 0},
      {"1960-01-15", 0, 0, 0, 0},
      {"31-12-1399", 0, 0, 0, 0},
      {"1-1-3001", 0, 0, 0, 0},
      {"29-2-1994", 0, 0, 0, 0},
      {"29-2-1900", 0, 0, 0, 0},
      {"29-2-2100", 0, 0, 0, 0},
      {"31-4-1994", 0, 0, 0, 0},
  };
  for (const auto& c : cases) expect_parse(c);
}

TEST(parse_date_text, reads_only_the_first_39_characters) {
  std::string text = "15-1-1960";
  // Nine characters of date and 30 blanks fill the limit, so the added 99 starts at character 40.
  text.resize(39, ' ');
  expect_parse({text + "99", 1, 15, 1, 1960});
  // One character earlier the extra field is seen and makes a fourth field.
  std::string seen = "15-1-1960";
  // Now the first 9 is character 39 and the second falls outside, which is enough for a fourth
  // field.
  seen.resize(38, ' ');
  expect_parse({seen + "99", 0, 0, 0, 0});
  // A year cut by the limit: "1-1-" then blanks, with the year's first digit as character 39.
  std::string cut = "1-1-";
  cut.resize(38, ' ');
  expect_parse({cut + "1960", 0, 0, 0, 0});  // the year reads as 1
  // 35 characters and the four digits make exactly 39, so the whole year is read.
  expect_parse({cut.substr(0, 35) + "1960", 1, 1, 1, 1960});
}

// Cut to 16 bits, 67496 would become 1960 and pass as a year; the cases near 2^32 do the same for
// 32 bits. The value decides and not the number of digits, as the zero-padded cases show.
TEST(parse_date_text, numbers_past_16_bits_never_wrap_into_a_date) {
  const ParseCase cases[] = {
      {"15-1-67496", 0, 0, 0, 0},        // 65536 + 1960
      {"65551-1-1960", 0, 0, 0, 0},      // 65536 + 15
      {"15-65537-1960", 0, 0, 0, 0},     // 65536 + 1
      {"15-1-4294969256", 0, 0, 0, 0},   // 2^32 + 1960
      {"4294967311-1-1960", 0, 0, 0, 0}, // 2^32 + 15
      {"15-1-99999999999999999999999999", 0, 0, 0, 0},
      {"15-1-000000000000000000000001960", 1, 15, 1, 1960},  // leading zeros are no overflow
      {"000000000000015-00000001-1960", 1, 15, 1, 1960},
  };
  for (const auto& c : cases) expect_parse(c);
}

// The month is not held to 1 to 12 here: 13 comes back as 13, and the parser refuses 15-13-1960 as
// a whole. A field must start with its digit or name, so "+3" and " 3" give 0, although the day
// field accepts a sign or a tab. Numbers above 32767 give 0 as well.
TEST(month_from_text, numbers_and_names) {
  const struct {
    const char* field;
    int16_t month;
  } cases[] = {
      {"03", 3},     {"3rd", 3},    {"13", 13},   {"0", 0},      {"gen", 1},   {"Gen", 1},
      {"GENNAIO", 1}, {"feb", 2},   {"MAR", 3},   {"apr", 4},    {"mag", 5},   {"giu", 6},
      {"lug", 7},    {"ago", 8},    {"set", 9},   {"ott", 10},   {"nov", 11},  {"dic", 12},
      {"jan", 0},    {"GE", 0},     {"", 0},      {"x", 0},      {" 3", 0},    {"+3", 0},
      {"32767", 32767}, {"32768", 0}, {"65537", 0}, {"4294967297", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(month_from_text(c.field), c.month) << '"' << c.field << '"';
}

TEST(is_valid_date, range_months_and_days) {
  const struct {
    // Day, month, year, then the expected result.
    int16_t day, month, year, valid;
  } cases[] = {
      {1, 1, 1400, 1},   {31, 12, 3000, 1}, {31, 12, 1399, 0}, {1, 1, 3001, 0},
      {15, 0, 1960, 0},  {15, 13, 1960, 0}, {0, 1, 1960, 0},   {-1, 1, 1960, 0},
      {32, 1, 1960, 0},  {31, 1, 1960, 1},  {30, 4, 1994, 1},  {31, 4, 1994, 0},
      {29, 2, 1996, 1},  {29, 2, 2000, 1},  {29, 2, 1600, 1},  {30, 2, 2000, 0},
      {29, 2, 1994, 0},  {29, 2, 1900, 0},  {29, 2, 2100, 0},  {15, 1, -1960, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_date(c.day, c.month, c.year), c.valid) << c.day << '-' << c.month << '-' << c.year;
  }
}

// The rule must also hold for zero and negative years: -400 is a leap year and -100 is not.
TEST(is_leap_year, rules) {
  const struct {
    int32_t year;
    int16_t leap;
  } cases[] = {{1996, 1}, {2000, 1}, {2400, 1}, {1600, 1}, {1900, 0}, {2100, 0},
               {1994, 0}, {1400, 0}, {3000, 0}, {2996, 1}, {0, 1},    {-4, 1},
               {-100, 0}, {-400, 1}};
  for (const auto& c : cases) EXPECT_EQ(is_leap_year(c.year), c.leap) << c.year;
}

TEST(days_in_month, lengths) {
  const struct {
    int32_t year, month, length;
  } cases[] = {{2000, 2, 29}, {2100, 2, 28}, {1900, 2, 28}, {1996, 2, 29}, {1994, 2, 28},
               {1994, 1, 31}, {1994, 4, 30}, {1400, 12, 31}, {3000, 12, 31}, {1994, 0, 0},
               {1994, 13, 0}};
  for (const auto& c : cases) {
    // Day 99 shows that the day is ignored; a month outside 1 to 12 has length 0.
    EXPECT_EQ(days_in_month(DateYMD{c.year, c.month, 99}), c.length) << c.month << '/' << c.year;
  }
}

TEST(days_before_month, sums) {
  const struct {
    int32_t year, month, before;
  } cases[] = {{1994, 1, 0},   {1996, 1, 0},  {1994, 2, 31},  {1996, 2, 31},
               {1994, 3, 59},  {1996, 3, 60}, {1994, 12, 334}, {2000, 12, 335},
               {1900, 3, 59},  {1994, 0, 0},  {1994, 13, 0}};
  for (const auto& c : cases) {
    // 0 is the answer both for January and for a month that doesn't exist, so a caller can't use
    // it to detect a bad month.
    EXPECT_EQ(days_before_month(DateYMD{c.year, c.month, 17}), c.before) << c.month << '/' << c.year;
  }
}

TEST(days_in_month, agrees_with_the_calendar_over_the_valid_range) {
  for (int y = 1400; y <= 3000; ++y) {
    EXPECT_EQ(is_leap_year(y), chr::year{y}.is_leap() ? 1 : 0) << y;
    for (unsigned m = 1; m <= 12; ++m) {
      const auto last = chr::year_month_day_last{chr::year{y}, chr::month_day_last{chr::month{m}}};
      const DateYMD date{y, static_cast<int32_t>(m), 1};
      ASSERT_EQ(days_in_month(date), static_cast<int32_t>(unsigned{last.day()})) << m << '/' << y;
      // Subtracting the two day numbers gives the days before the month, 60 for March 1996 (31 +
      // 29).
      const auto before = chr::sys_days{ymd(y, m, 1)} - chr::sys_days{ymd(y, 1, 1)};
      ASSERT_EQ(days_before_month(date), before.count()) << m << '/' << y;
    }
  }
}

TEST(parse_date_text, agrees_with_the_calendar_for_every_day_of_a_leap_cycle) {
  // Every day number 0..32 of every month across 1999 .. 2001 (2000 a leap year), and the
  // range's own edge years.
  for (int y : {1400, 1999, 2000, 2001, 3000}) {
    for (unsigned m = 1; m <= 12; ++m) {
      for (unsigned d = 0; d <= 32; ++d) {
        const std::string text = std::to_string(d) + "/" + std::to_string(m) + "/" + std::to_string(y);
        int16_t day = 0, month = 0, year = 0;
        // ok() knows nothing of the range 1400 to 3000, but all five years lie within it, so it
        // alone decides.
        const int16_t expected = ymd(y, m, d).ok() ? 1 : 0;
        ASSERT_EQ(parse_date_text(text.c_str(), &day, &month, &year), expected) << text;
      }
    }
  }
}
