#include "engine/date_forms.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FormCase {
  const char* text;
  int16_t result;
  int16_t day, month, year;  // checked only when result is 1
};

TEST(read_date_form, reads_the_programs_forms_and_the_typed_ones) {
  const FormCase cases[] = {
      // The program's own forms, Italian month names included.
      {"15-1-1960", 1, 15, 1, 1960},
      {"15/01/1960", 1, 15, 1, 1960},
      {"15 gen 1960", 1, 15, 1, 1960},
      {"15-GENNAIO-1960", 1, 15, 1, 1960},
      {"2 dic 1971", 1, 2, 12, 1971},
      // ISO 8601, year first.
      {"1960-01-15", 1, 15, 1, 1960},
      {"1960-1-5", 1, 5, 1, 1960},
      {"2000-02-29", 1, 29, 2, 2000},
      // Dots.
      {"15.01.1960", 1, 15, 1, 1960},
      {" 31.12.3000 ", 1, 31, 12, 3000},
      // English month names, whole or three letters, any case; "sept".
      {"15 May 1994", 1, 15, 5, 1994},
      {"15 DEC 1994", 1, 15, 12, 1994},
      {"1 january 2001", 1, 1, 1, 2001},
      {"3 sept 2001", 1, 3, 9, 2001},
      {"3.Sep.2001", 1, 3, 9, 2001},
      // Refused: impossible days, the range's ends, other languages, wrong shapes.
      {"2001-02-30", 0, 0, 0, 0},
      {"1900-02-29", 0, 0, 0, 0},
      {"1399-12-31", 0, 0, 0, 0},
      {"1.1.3001", 0, 0, 0, 0},
      {"15.13.1960", 0, 0, 0, 0},
      {"15 Mayo 1994", 0, 0, 0, 0},
      {"15 Septem 1994", 0, 0, 0, 0},
      {"15 May 94", 0, 0, 0, 0},
      {"1960-01-15-2", 0, 0, 0, 0},
      {"15.01", 0, 0, 0, 0},
      {"x.1.1960", 0, 0, 0, 0},
      {"19600-01-15", 0, 0, 0, 0},
      {"", 0, 0, 0, 0},
  };
  for (const FormCase& c : cases) {
    int16_t day = -1, month = -1, year = -1;
    EXPECT_EQ(read_date_form(c.text, &day, &month, &year), c.result) << '"' << c.text << '"';
    if (c.result == 1) {
      EXPECT_EQ(day, c.day) << c.text;
      EXPECT_EQ(month, c.month) << c.text;
      EXPECT_EQ(year, c.year) << c.text;
    }
  }
}

TEST(read_date_form, refuses_a_null_text) {
  int16_t day = 0, month = 0, year = 0;
  EXPECT_EQ(read_date_form(nullptr, &day, &month, &year), 0);
}

TEST(read_date_form, the_programs_forms_come_first) {
  // "1-2-1960" is the program's day-month-year, never read as anything else; a long text
  // keeps the program's 39-character rule, so what follows the 39th character is not seen.
  int16_t day = 0, month = 0, year = 0;
  ASSERT_EQ(read_date_form("1-2-1960", &day, &month, &year), 1);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(month, 2);
  std::string padded = "15-1-1960";
  padded.append(30, ' ');
  padded += "99";
  ASSERT_EQ(read_date_form(padded.c_str(), &day, &month, &year), 1);
  EXPECT_EQ(year, 1960);
}

}  // namespace
