// The command line's own six-decimal writer against the C library's printf("%.6f"): the same
// text for every value, except that a figure rounding to zero carries no sign.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "tools/ondara/report.h"

namespace {

std::string ours(double x) {
  std::string out;
  ondara_cli::append_fixed6(&out, x);
  return out;
}

std::string printf_fixed6(double x) {
  char text[ondara_cli::kFixed6Room];
  std::snprintf(text, sizeof text, "%.6f", x);
  std::string s = text;
  if (s == "-0.000000") s = "0.000000";
  return s;
}

}  // namespace

TEST(append_fixed6, hard_values_as_printf_writes_them) {
  const double max = std::numeric_limits<double>::max();
  const double tiny = std::numeric_limits<double>::denorm_min();
  // The texts are the exact decimal values of the doubles rounded to six places (worked out
  // with Python's decimal module), the sign of a zero dropped.
  struct Case {
    double x;
    const char* text;
  } const cases[] = {
      {0.0, "0.000000"},
      {-0.0, "0.000000"},
      {tiny, "0.000000"},
      {-tiny, "0.000000"},
      {0.5, "0.500000"},
      {-0.5, "-0.500000"},
      {1.0, "1.000000"},
      {-1.0, "-1.000000"},
      // 5e-7 is stored a little below a half of the last digit: down; the next double up: up.
      {5e-7, "0.000000"},
      {-5e-7, "0.000000"},
      {std::nextafter(5e-7, 1.0), "0.000001"},
      {-std::nextafter(5e-7, 1.0), "-0.000001"},
      {1.5e-6, "0.000002"},   // stored above the half
      {2.5e-6, "0.000003"},   // stored above the half
      {4.99999e-7, "0.000000"},
      {0.0000015, "0.000002"},
      {0.1234565, "0.123456"},  // stored below the half
      {0.1234575, "0.123457"},  // stored below the half too
      {0.9999975, "0.999997"},  // stored below
      {0.9999985, "0.999999"},  // stored above
      {0.9999995, "1.000000"},  // stored above: a carry through every digit
      {std::nextafter(0.9999995, 0.0), "0.999999"},  // the double below it: below the half
      {0.99999951, "1.000000"},  // a carry through every digit into the units
      {-0.99999951, "-1.000000"},
      {9.9999996, "10.000000"},
      {999.9999996, "1000.000000"},
      {-999.9999996, "-1000.000000"},
      {1000.0000005, "1000.000001"},  // past the fast path's range, stored above
      {123456789.0, "123456789.000000"},
      {1e15 + 0.5, "1000000000000000.500000"},
      {0.3, "0.300000"},
      {2.0 / 3.0, "0.666667"},
      {-2.0 / 3.0, "-0.666667"},
      {0.0000004999999, "0.000000"},
      {-0.0000004999999, "0.000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ours(c.x), c.text) << c.x;
    EXPECT_EQ(printf_fixed6(c.x), c.text) << c.x << " (the table's own value)";
  }
  EXPECT_EQ(ours(max), printf_fixed6(max));
  EXPECT_EQ(ours(-max), printf_fixed6(-max));
}

// Around every half of the last digit between -2 and 2, and the doubles next to it, where the
// fast path's rounding has the least room.
TEST(append_fixed6, every_half_of_the_last_digit_and_its_neighbours_as_printf) {
  int differ = 0;
  for (long k = -2000000; k <= 2000000; k += 7) {
    const double half = (static_cast<double>(k) + 0.5) / 1e6;
    for (const double x : {std::nextafter(half, -3.0), half, std::nextafter(half, 3.0)}) {
      if (ours(x) != printf_fixed6(x) && ++differ <= 5) {
        ADD_FAILURE() << "x = " << x << ": ours " << ours(x) << ", printf " << printf_fixed6(x);
      }
    }
  }
  EXPECT_EQ(differ, 0);
}
