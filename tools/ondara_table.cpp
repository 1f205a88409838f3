// ondara_table BIRTH MONTH: prints, as CSV, one person's biorhythm for every day of a month.
//
// BIRTH is the birth date, MONTH any date of the wanted month, both as the program reads date
// texts (15-1-1960, 15/1/1960, "15 GEN 1960"). Each row holds the date, its English weekday,
// the day count from the birth date, the physical, emotional and mental values and their mean,
// the value of the general chart (its column is named overall). Status 0 on success, 2 for a wrong argument, 1 when
// standard output cannot be written.
#include <cstdint>
#include <cstdio>

#include "engine/cycles.h"
#include "engine/dates.h"
#include "platform/hosts/messages.h"

namespace {

// English weekday names by weekday index (0 is Thursday).
constexpr const char* kWeekdayNames[7] = {"Thursday", "Friday",  "Saturday", "Sunday",
                                          "Monday",   "Tuesday", "Wednesday"};

constexpr int kStatusWriteFailed = 1;
constexpr int kStatusBadArguments = 2;

// Reads a date argument; on failure says so on standard error, naming the argument.
bool read_date(const char* what, const char* text, DateYMD* date) {
  int16_t day = 0, month = 0, year = 0;
  if (parse_date_text(text, &day, &month, &year) == 0) {
    std::fputs("ondara_table: ", stderr);
    // TRANSLATORS: the first %s is BIRTH or MONTH, the argument's name as the usage line writes it.
    std::fprintf(stderr, _("%s is not a valid date: \"%s\""), what, text);
    std::fputc('\n', stderr);
    return false;
  }
  *date = DateYMD{year, month, day};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The messages in the user's language; the table itself keeps its English format for the
  // scripts that read it.
  messages::follow_locale();
  if (argc != 3) {
    std::fprintf(stderr, "%s\n", _("usage: ondara_table BIRTH MONTH   (dates such as 15-1-1960)"));
    return kStatusBadArguments;
  }
  DateYMD birth{}, month{};
  if (!read_date("BIRTH", argv[1], &birth) || !read_date("MONTH", argv[2], &month)) {
    return kStatusBadArguments;
  }

  double values[3][31];
  for (int16_t cycle = 0; cycle < 3; ++cycle) fill_cycle_values(cycle, values[cycle], birth, month);

  // The general value's column keeps the name "overall" that the scripts reading it know.
  std::printf("date,weekday,count,physical,emotional,mental,overall\n");
  const int32_t days = days_in_month(month);
  for (int32_t d = 1; d <= days; ++d) {
    const DateYMD date{month.year, month.month, d};
    const double physical = values[0][d - 1], emotional = values[1][d - 1], mental = values[2][d - 1];
    const double general = general_efficiency(physical, emotional, mental);
    const int16_t weekday = weekday_index(static_cast<int16_t>(d), static_cast<int16_t>(month.month),
                                          static_cast<int16_t>(month.year));
    std::printf("%d-%d-%d,%s,%d,%.6f,%.6f,%.6f,%.6f\n", static_cast<int>(d), static_cast<int>(month.month),
                static_cast<int>(month.year), kWeekdayNames[weekday],
                static_cast<int>(day_count(date, birth)), physical, emotional, mental, general);
  }

  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "ondara_table: %s\n", _("cannot write the table"));
    return kStatusWriteFailed;
  }
  return 0;
}
