// The checked date: month lengths, leap years and the D-M-YYYY text.
#include "platform/hosts/today.h"

#include <gtest/gtest.h>

namespace {

// Cases sit on both sides of each limit. 2000 is a leap year because 400 divides it, 1900 is not
// because only 100 does, and years run from 1 to 9999.
TEST(valid_date, month_lengths_and_leap_years) {
  struct Case {
    int day, month, year;
    bool valid;
  };
  const Case cases[] = {
      {31, 1, 2000, true},  {31, 4, 2000, false}, {30, 4, 2000, true},  {31, 6, 1994, false},
      {31, 9, 1994, false}, {31, 11, 1994, false}, {31, 12, 1994, true}, {29, 2, 2000, true},
      {29, 2, 1900, false}, {29, 2, 1996, true},  {29, 2, 1994, false}, {28, 2, 1994, true},
      {0, 1, 2000, false},  {1, 0, 2000, false},  {1, 13, 2000, false}, {1, 1, 0, false},
      {1, 1, 1, true},      {31, 12, 9999, true}, {1, 1, 10000, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::valid_date(c.day, c.month, c.year), c.valid)
        << c.day << "-" << c.month << "-" << c.year;
  }
}

TEST(parse_date, reads_only_whole_valid_dates) {
  SystemDate d{};
  ASSERT_TRUE(platform::parse_date("5-3-1994", &d));
  EXPECT_EQ(d.day, 5);
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.year, 1994);
  // Leading zeros are taken and the number stays decimal: "0333" is the year 333, not an octal
  // value.
  ASSERT_TRUE(platform::parse_date("01-02-0333", &d));
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.year, 333);
  // The web page took 31 April as a date before it went through this check.
  const char* wrong[] = {"31-4-2000", "29-2-1900", "1-13-2000", "1.1.2000", "1-1",  "1-1-2000-",
                         "-1-2000",   "1--2000",   "+1-1-2000", " 1-1-2000", "a-1-2000", "",
                         "1-1-2000 ", "1-1-99999", "0x1-1-2000"};
  for (const char* text : wrong) {
    // 7-7-7 is a date that no refused text spells, so a day still at 7 shows that a failed parse
    // left the caller's value alone, even where the first number had been readable, as in
    // "31-4-2000".
    SystemDate untouched{7, 7, 7};
    EXPECT_FALSE(platform::parse_date(text, &untouched)) << text;
    EXPECT_EQ(untouched.day, 7) << text;
  }
}

}  // namespace
