// The ondara command line, run as a user runs it, against an independent model of the
// arithmetic (model.h) and with the names archive fixtures below.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/version.h"
#include "tests/tools/ondara/model.h"
#include "tests/support/command.h"
#include "tests/tools/ondara/run.h"

using ondara_test::Folder;
using ondara_test::Result;
using ondara_test::read_file;
using ondara_test::run;
using ondara_test::split;
using ondara_test::write_file;

namespace {

// A small archive: 5 people, a wrong date, a date without a name, a comment, CRLF line ends.
const char kArchive[] =
    "; the family\r\n"
    "Rossi Mario,15-1-1960\r\n"
    "Bianchi Anna,3-7-1972 ; sister\r\n"
    "Moretti Franco,31-2-1962\r\n"
    "18-4-1975\r\n"
    "Zeta Zoe,29-2-1996\r\n"
    "Rossi Mario,2-2-1990\r\n"
    "Anna,1-1-2000\r\n";

}  // namespace

// Runs the same range on both counts and checks it cell by cell. The 1849 days from 20-12-1995 to
// 10-1-2001 cross six turns of the year and the leap days of 1996 and 2000, which are the places
// where the two counts can drift apart by a day.
TEST(ondara_table, counts_and_values_against_the_model_over_years) {
  Folder f;
  for (const bool calendar : {false, true}) {
    // Must stay the same day as the "15-1-1960" passed to the command below; the model counts from
    // this value, the command from the text.
    const model::Date birth{1960, 1, 15};
    const Result r = run(f.path, {"table", "15-1-1960", "--from", "20-12-1995", "--to", "10-1-2001", "--cycles", "all",
                               "--count", calendar ? "calendar" : "original", "--comments"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The note on the count is sought in r.out, because r.lines[0] is expected to be the CSV
    // header even with --comments.
    EXPECT_NE(r.out.find(calendar ? "# count: calendar" : "# count: original"), std::string::npos);
    ASSERT_EQ(r.lines[0], "date,weekday,count,physical,emotional,mental,intuitive,aesthetic,awareness,spiritual,mean");
    auto day = model::days({1995, 12, 20});
    // Header, plus the days between the two ends, plus one since both ends are in the range: 1 +
    // 1848 + 1 = 1850 lines. This also protects the loop below, which takes its bounds from the
    // output and would otherwise accept a table cut short.
    ASSERT_EQ(r.lines.size(), 1 + static_cast<size_t>((model::days({2001, 1, 10}) - day).count()) + 1);
    const char* const weekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // The row index and the day advance together, so row i has to be the day i - 1 after
    // 20-12-1995. A row left out or repeated shows at once as a wrong date in cells[0].
    for (size_t i = 1; i < r.lines.size(); ++i, day += std::chrono::days{1}) {
      const std::vector<std::string> cells = split(r.lines[i]);
      // Date, weekday, count, seven cycles and the mean. It is an ASSERT because the cells are
      // read by fixed index up to 10 further down.
      ASSERT_EQ(cells.size(), 11u) << r.lines[i];
      const model::Date d = model::date(day);
      ASSERT_EQ(cells[0], model::iso(d));
      // c_encoding() gives 0 for Sunday to 6 for Saturday, so the array of names has to start on
      // Sunday.
      ASSERT_EQ(cells[1], weekdays[std::chrono::weekday{day}.c_encoding()]);
      const int64_t n = model::count(d, birth, calendar);
      ASSERT_EQ(cells[2], std::to_string(n)) << r.lines[i];
      double sum = 0;
      for (int c = 0; c < 7; ++c) {
        const double v = model::value(n, model::kPeriods[c]);
        // The cells carry six decimals, so rounding alone may move a value by 5e-7; the extra
        // 0.1e-7 leaves room for floating-point error. A wrong last digit is off by more than that
        // and fails.
        ASSERT_NEAR(std::strtod(cells[3 + c].c_str(), nullptr), v, 5.1e-7) << r.lines[i];
        // The mean covers physical, emotional and mental alone, the first three of kPeriods, even
        // though --cycles all prints seven columns.
        if (c < 3) sum += v;
      }
      // Compared with the mean of the unrounded values, not with the mean of the printed cells.
      // Both are held to the same half unit of the sixth decimal.
      ASSERT_NEAR(std::strtod(cells[10].c_str(), nullptr), sum / 3, 5.1e-7) << r.lines[i];
    }
  }
}

// Counts from 0 (the range starts before the birth: its rows start at the birth), past a leap
// day and across the turns of digits (9 to 10, 99 to 100, 999 to 1000), each row against the model.
TEST(ondara_table, counts_through_zero_and_leap_days_against_the_model) {
  Folder f;
  struct Case {
    model::Date birth, from, to;
  };
  // On the original count the first case meets a day on which the count stands still: from
  // 1-3-2000, both 31-12-2000 (365 - 60) and 1-1-2001 (0 - 60 + 365) give 305. The calendar count
  // goes from 305 to 306 there.
  const Case cases[] = {
      {{2000, 3, 1}, {1997, 2, 20}, {2003, 1, 5}},   // three years either side, 29-2-2000 on the way
      {{1964, 2, 29}, {1963, 12, 25}, {1964, 3, 10}},  // born on a leap day
      {{1999, 12, 31}, {1999, 12, 1}, {2000, 1, 31}},  // a turn of the year right after the birth
  };
  for (const Case& c : cases) {
    for (const bool calendar : {false, true}) {
      const std::string birth = model::text(c.birth);
      const Result r = run(f.path, {"table", birth, "--from", model::text(c.from), "--to", model::text(c.to),
                                    "--cycles", "all", "--count", calendar ? "calendar" : "original"});
      ASSERT_EQ(r.status, 0) << r.err;
      // Each case starts its range before the birth, so the first row expected is the birth
      // itself. In the third case that is 31-12-1999 and not 1-12-1999, which leaves 32 rows up to
      // 31-1-2000.
      auto day = std::max(model::days(c.from), model::days(c.birth));
      ASSERT_EQ(r.lines.size(), 1 + static_cast<size_t>((model::days(c.to) - day).count()) + 1) << birth;
      // Both counts are 0 on the birth, where the difference of the years and that of the days of
      // the year vanish together. If this fails while the size above holds, the rows have the
      // right number but the wrong starting point.
      EXPECT_EQ(split(r.lines[1])[2], "0") << birth;
      for (size_t i = 1; i < r.lines.size(); ++i, day += std::chrono::days{1}) {
        const std::vector<std::string> cells = split(r.lines[i]);
        ASSERT_EQ(cells.size(), 11u) << r.lines[i];
        const model::Date d = model::date(day);
        ASSERT_EQ(cells[0], model::iso(d));
        const int64_t n = model::count(d, c.birth, calendar);
        ASSERT_EQ(cells[2], std::to_string(n)) << birth << ": " << r.lines[i];
        double sum = 0;
        for (int k = 0; k < 7; ++k) {
          const double v = model::value(n, model::kPeriods[k]);
          ASSERT_NEAR(std::strtod(cells[3 + k].c_str(), nullptr), v, 5.1e-7) << birth << ": " << r.lines[i];
          if (k < 3) sum += v;
        }
        // On the first row all seven cycles are at zero, so the mean is 0 as well; after that it
        // follows the first three cycles as in the test above.
        ASSERT_NEAR(std::strtod(cells[10].c_str(), nullptr), sum / 3, 5.1e-7) << birth << ": " << r.lines[i];
      }
    }
  }
}

// ondara counts calendar days unless --count original asks for the window programs' count, and
// says which it used: README's examples.
TEST(ondara_table, the_two_counts_of_the_readme_example) {
  Folder f;
  const Result by_default = run(f.path, {"table", "15-1-1960", "--from", "15-1-1994", "--to", "15-1-1994", "--comments"});
  const Result original = run(f.path, {"table", "15-1-1960", "--from", "15-1-1994", "--to", "15-1-1994", "--count", "original"});
  // One day asked for gives the header and one row. The ASSERT keeps lines[1] below from being
  // read when the command failed and printed nothing.
  ASSERT_EQ(by_default.lines.size(), 2u);
  ASSERT_EQ(original.lines.size(), 2u);
  // 34 years of 365 days are 12410, and nine leap days lie between the two dates, 29-2-1960 to
  // 29-2-1992: 12419.
  EXPECT_EQ(split(by_default.lines[1])[2], "12419");
  EXPECT_NE(by_default.out.find("# count: calendar"), std::string::npos) << by_default.out;
  // The original count takes 34 x 365.25 = 12418.5 and floors it, one day short of the calendar.
  // The dates share the day of the year, so nothing else is added.
  EXPECT_EQ(split(original.lines[1])[2], "12418");
  // As the model counts them.
  EXPECT_EQ(model::original_count({1994, 1, 15}, {1960, 1, 15}), 12418);
  EXPECT_EQ(model::calendar_count({1994, 1, 15}, {1960, 1, 15}), 12419);

  // Rossi Mario's double critical day of January 2027: the 15th on the calendar, the 16th on
  // the original count.
  write_file(f.path / "NOMI.RTM", kArchive);
  // Both cycles are critical together at count 24472. The calendar reaches it on 15-1-2027; the
  // original count has floor(67 x 365.25) = 24471 on that day and reaches 24472 one day later.
  for (const bool calendar : {true, false}) {
    std::vector<std::string> args = {"critical", "--person", "Rossi Mario,15-1-1960", "--from", "1-1-2027", "--to", "20-1-2027"};
    // For the calendar no --count is passed, so this pass also checks that the default of critical
    // is the calendar count.
    if (!calendar) args.insert(args.end(), {"--count", "original"});
    const Result r = run(f.path, args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> doubles;
    for (const std::string& line : r.lines) {
      // The mark is the last column and the date the first. The header passes through the same
      // test and drops out, since its last cell is "mark".
      if (split(line).back() == "double") doubles.push_back(split(line)[0]);
    }
    // The vector must hold exactly one date, so a second double day within 1 to 20 January would
    // fail as much as a missing one.
    EXPECT_EQ(doubles, std::vector<std::string>{calendar ? "2027-01-15" : "2027-01-16"}) << r.out;
  }
}

// The same month in the three formats, with fixed figures in place of the model. The figures pin
// the printed form too: six decimals, the minus sign, the column widths of the text format.
TEST(ondara_table, rows_of_ondara_table_and_the_three_formats) {
  Folder f;
  // The birth is written with the Italian month, and --month is given a day in the middle of
  // March: the day is disregarded and the whole month is printed.
  const Result r = run(f.path, {"table", "15 GEN 1960", "--month", "17/3/1994", "--count", "original"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 32u);
  // Count 12463 leaves 20 on 23, 3 on 28 and 22 on 33, and sin(2 pi 20/23) = -0.730836, sin(2 pi
  // 3/28) = 0.623490, sin(2 pi 22/33) = -0.866025. Their sum over 3 is the last cell, -0.324457.
  EXPECT_EQ(r.lines[1], "1994-03-01,Tuesday,12463,-0.730836,0.623490,-0.866025,-0.324457");
  // rfind(text, 0) == 0 tests that the line starts with the text. It is used across these tests
  // where the rest of a line does not matter; here the mean is left open.
  EXPECT_EQ(r.lines[31].rfind("1994-03-31,Thursday,12493,0.887885,0.900969,-0.458227,", 0), 0u);

  const Result json = run(f.path, {"table", "15-1-1960", "--month", "1-3-1994", "--format", "json", "--lang", "it", "--count", "original"});
  ASSERT_EQ(json.status, 0) << json.err;
  // With --lang it the JSON's values change (the weekday, the cycle's name) while its keys, such
  // as "physical" and "weekday", stay English. Scripts that read the keys therefore work in any
  // language.
  for (const char* part : {"\"count\": \"original\"", "\"weekday\": \"martedì\"", "\"physical\": -0.730836",
                           "\"count\": 12463", "\"name\": \"fisico\"", "\"date\": \"1994-03-01\"",
                           "\"birth\": \"1960-01-15\""}) {
    EXPECT_NE(json.out.find(part), std::string::npos) << part;
  }
  const Result text = run(f.path, {"table", "15-1-1960", "--month", "1-3-1994", "--format", "text", "--count", "original"});
  ASSERT_EQ(text.status, 0);
  // The text format writes dates as d-m-yyyy, unlike the ISO dates of the CSV, and sets the
  // numbers in columns. The blanks in this string are part of what is tested.
  EXPECT_NE(text.out.find("1-3-1994   Tuesday    12463  -0.730836   0.623490  -0.866025  -0.324457"), std::string::npos)
      << text.out;
}

// Builds the full list of expected rows for ten years from the model and then compares line by
// line, so a critical day too many is caught as well as one left out.
TEST(ondara_critical, every_critical_day_against_the_model) {
  Folder f;
  const model::Date birth{1987, 6, 30};
  for (const bool calendar : {false, true}) {
    const Result r = run(f.path, {"critical", "30-6-1987", "--from", "1-1-1990", "--to", "31-12-1999", "--cycles", "all",
                               "--count", calendar ? "calendar" : "original", "--comments"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("2n is a multiple of P"), std::string::npos);  // the rule is stated
    std::vector<std::string> expected;
    // Indexed by the number of cycles critical on the day. Entry 0 is a placeholder that keeps the
    // index equal to the number, as days with no critical cycle get no row.
    const char* const marks[8] = {"", "single", "double", "triple", "quadruple", "quintuple", "sextuple", "septuple"};
    for (auto day = model::days({1990, 1, 1}); day <= model::days({1999, 12, 31}); day += std::chrono::days{1}) {
      const model::Date d = model::date(day);
      const int64_t n = model::count(d, birth, calendar);
      std::string names;
      int k = 0;
      for (int c = 0; c < 7; ++c) {
        // This overload looks at the day and the one after it, because a zero may fall between two
        // days. For the 23-day cycle a zero at 11.5 counts as critical on the day of count 11, not
        // on that of 12.
        if (model::critical(d, birth, calendar, model::kPeriods[c])) {
          // The names are joined in the order of kNames, that is by rising period. The command has
          // to print them in this order for the strings to match.
          names += std::string(names.empty() ? "" : " + ") + model::kNames[c];
          ++k;
        }
      }
      if (k > 0) expected.push_back(model::iso(d) + "," + std::to_string(n) + "," + names + "," + std::to_string(k) + "," + marks[k]);
    }
    ASSERT_EQ(r.lines.size(), expected.size() + 1);
    EXPECT_EQ(r.lines[0], "date,weekday,count,cycles,critical,mark");
    for (size_t i = 0; i < expected.size(); ++i) {
      std::vector<std::string> cells = split(r.lines[i + 1]);
      ASSERT_EQ(cells.size(), 6u);
      // Taking out the weekday moves count, cycles, critical and mark one place to the left, so
      // that cells[0] to cells[4] line up with the five parts of the expected string.
      cells.erase(cells.begin() + 1);  // the weekday, checked by the table's test
      ASSERT_EQ(cells[0] + "," + cells[1] + "," + cells[2] + "," + cells[3] + "," + cells[4], expected[i]);
    }
  }
}

// The zero lies at count 24822 = 886.5 x 28, which no day has. A rule that looks only at the
// counts of the days themselves would miss it.
TEST(ondara_critical, a_zero_inside_a_count_the_original_count_skips) {
  // For 15-1-1960 the original count goes from 24821 on 31-12-2027 to 24823 on 1-1-2028, the
  // emotional value from +0.222521 to -0.222521: 31-12-2027 is its critical day, and only it.
  Folder f;
  // The range is narrow enough to hold one zero of the emotional cycle. The neighbours are 14
  // counts away: 24808 falls on 18-12-2027 and 24836 on 14-1-2028, both outside it.
  const Result r = run(f.path, {"critical", "15-1-1960", "--from", "20-12-2027", "--to", "10-1-2028", "--count", "original",
                                "--cycles", "emotional"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 2u) << r.out;
  EXPECT_EQ(split(r.lines[1])[0], "2027-12-31");
  // In whole numbers: 2n = 49642 and the next day's 2n' = 49646, and the multiple 1773 x 28 =
  // 49644 lies strictly between them.
  EXPECT_EQ(split(r.lines[1])[2], "24821");
}

TEST(ondara_cycles, the_italian_mental_cycle_is_mentale_and_the_former_word_is_taken) {
  Folder f;
  // Ends with the bare option --cycles; the lambda below appends its value. Any further argument
  // has to go before it.
  const std::vector<std::string> base = {"critical", "15-1-1960", "--from", "1-3-1994", "--to", "31-3-1994", "--lang", "it",
                                         "--cycles"};
  // Copies the base arguments on each call, so the runs do not pile up their values.
  auto with = [&](const std::string& cycles) {
    std::vector<std::string> args = base;
    args.push_back(cycles);
    return run(f.path, args);
  };
  // The English word is accepted although the output is Italian, and this run is the yardstick for
  // the other spellings.
  const Result mental = with("mental");
  ASSERT_EQ(mental.status, 0) << mental.err;
  // At least one row below the header, or the loop that follows would pass without having checked
  // anything.
  ASSERT_GT(mental.lines.size(), 1u);
  // Each critical day of the mental cycle names it in Italian as the screen does.
  for (size_t i = 1; i < mental.lines.size(); ++i) EXPECT_EQ(split(mental.lines[i])[3], "mentale") << mental.lines[i];
  // The Italian name, the former Italian word and the period in days must each select the same
  // cycle. Whole outputs are compared, so the name printed is "mentale" whichever word was typed.
  for (const char* word : {"mentale", "intellettivo", "33"}) {
    const Result r = with(word);
    ASSERT_EQ(r.status, 0) << word << ": " << r.err;
    EXPECT_EQ(r.lines, mental.lines) << word;
  }
}

// With --next there is no --to: the command searches forward from --from until it has the days
// asked for. No --count is given either, hence the calendar count in the model.
TEST(ondara_critical, next_double_or_triple_days) {
  Folder f;
  const Result r = run(f.path, {"critical", "15-1-1960", "--next", "4", "--from", "1-3-1994"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 5u);
  // The model's first four days from 1-3-1994 with two or three primary cycles critical.
  auto day = model::days({1994, 3, 1});
  // The day is declared outside the loop and carries on from one find to the next, so the four
  // days come out in order and with none skipped.
  for (size_t i = 1; i <= 4; ++i) {
    for (;; day += std::chrono::days{1}) {
      int k = 0;
      // Each bool adds 0 or 1. Only the three primary cycles count, as no --cycles is passed.
      for (int c = 0; c < 3; ++c) k += model::critical(model::date(day), {1960, 1, 15}, true, model::kPeriods[c]);
      if (k >= 2) break;
    }
    EXPECT_EQ(split(r.lines[i])[0], model::iso(model::date(day)));
    // Steps past the day just found; without it the inner loop would stop on the same day again
    // for the next row.
    day += std::chrono::days{1};
  }
}

// Takes births at distances where the right percentage can be worked out by hand, and checks the
// emotional row under both methods.
TEST(ondara_compare, both_methods_at_none_a_quarter_half_and_a_whole_period) {
  Folder f;
  // On the calendar count the difference of the two counts is the days between the births;
  // the emotional cycle (28 days) has whole quarters.
  const struct {
    const char* second;
    int days;
    // Falls in a straight line from 100 in step to 0 at half a period: 7 days of 28 give 100 x (1
    // - 7/14) = 50.0. A whole period is in step again, so 28 days give 100.0 like 0 days.
    const char* phase;
    // Follows the size of the cosine of half the phase angle: 7 days of 28 give cos(pi x 7/28) =
    // cos 45 degrees = 0.707. At none, a half and a whole period it agrees with the phase method,
    // so the quarter is what tells the two apart.
    const char* cosine;
  } cases[] = {{"1-3-1990", 0, "100.0", "100.0"}, {"22-2-1990", 7, "50.0", "70.7"},
               {"15-2-1990", 14, "0.0", "0.0"},   {"1-2-1990", 28, "100.0", "100.0"}};
  for (const auto& c : cases) {
    for (const char* method : {"phase", "cosine"}) {
      const Result r = run(f.path, {"compare", "1-3-1990", c.second, "--count", "calendar", "--date", "1-1-2000",
                                 "--method", method, "--comments"});
      ASSERT_EQ(r.status, 0) << r.err;
      std::string difference = "# difference: ";
      // The second person is born earlier and has the higher count, so the difference, first minus
      // second, is negative. Zero has to be printed without a sign.
      if (c.days != 0) difference += '-';
      difference += std::to_string(c.days);
      difference += " days";
      EXPECT_NE(r.out.find(difference), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("# meaning: 100% the two cycles in step"), std::string::npos);
      // Header, three primary cycles and the mean. The emotional cycle is thus lines[2], which the
      // next check confirms by its name.
      ASSERT_EQ(r.lines.size(), 5u);
      const std::vector<std::string> emotional = split(r.lines[2]);
      ASSERT_EQ(emotional[0], "emotional");
      // The method is wrapped in a std::string so that == compares the characters and not two
      // pointers.
      EXPECT_EQ(emotional[3], std::string(method) == "phase" ? c.phase : c.cosine) << c.second << " " << method;
    }
  }
}

// The calendar goes through python3-icalendar and comes back as one line per event, which is
// compared with the model. A file that the program writes wrongly but would itself accept does not
// pass this way.
TEST(ondara_calendar, read_back_by_an_independent_icalendar_reader) {
  Folder f;
  const Result r = run(f.path, {"calendar", "15-1-1960", "--from", "1-1-1994", "--to", "31-3-1994", "--name", "Mario",
                             "--out", "mario.ics"});
  ASSERT_EQ(r.status, 0) << r.err;
  // With --out the calendar goes to the file and standard output stays empty.
  EXPECT_EQ(r.out, "");
  const std::string script = f.path / "read.py";
  // Prints day-month-year, length in days, summary and UID, separated by bars. The assert makes
  // the script end with an error if an event lacks DTSTAMP, and the exit status carries that back
  // to the test.
  write_file(script,
             "import sys, icalendar\n"
             "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
             "for e in cal.walk('VEVENT'):\n"
             "    s, t = e.decoded('DTSTART'), e.decoded('DTEND')\n"
             "    assert e.get('DTSTAMP') is not None\n"
             "    print('%d-%d-%d|%d|%s|%s' % (s.day, s.month, s.year, (t - s).days, e.get('SUMMARY'), e.get('UID')))\n");
  const std::string command = "/usr/bin/python3 " + script + " " + (f.path / "mario.ics").string() + " > " +
                              (f.path / "read.txt").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<std::string> events = split(read_file(f.path / "read.txt"), '\n');

  std::vector<std::string> expected;
  // Indexed by the number of critical cycles. A single critical day has no suffix, so entries 0
  // and 1 are both empty.
  const char* const marks[4] = {"", "", " (double)", " (triple)"};
  for (auto day = model::days({1994, 1, 1}); day <= model::days({1994, 3, 31}); day += std::chrono::days{1}) {
    const model::Date d = model::date(day);
    std::string names;
    int k = 0;
    for (int c = 0; c < 3; ++c) {
      if (model::critical(d, {1960, 1, 15}, true, model::kPeriods[c])) {
        names += std::string(names.empty() ? "" : " + ") + model::kNames[c];
        ++k;
      }
    }
    // The 1 is the length in days: DTEND is exclusive in iCalendar, so an all-day event of one day
    // ends on the next date.
    if (k > 0) expected.push_back(model::text(d) + "|1|Mario: critical day: " + names + marks[k]);
  }
  ASSERT_EQ(events.size(), expected.size() + 1);  // the last line's end
  std::set<std::string> uids;
  for (size_t i = 0; i < expected.size(); ++i) {
    // The UID is the last field, so the last bar separates it from the part the model can predict.
    const size_t bar = events[i].rfind('|');
    EXPECT_EQ(events[i].substr(0, bar), expected[i]);
    uids.insert(events[i].substr(bar + 1));
  }
  EXPECT_EQ(uids.size(), expected.size());  // one UID a day

  // The same person and days again: the same UIDs, in the same order.
  const Result again = run(f.path, {"calendar", "15-1-1960", "--from", "1-1-1994", "--to", "31-3-1994", "--name", "Mario"});
  ASSERT_EQ(again.status, 0);
  // The second run writes to standard output. A UID line here is well under the 75 bytes at which
  // iCalendar folds lines, so a plain search finds it whole.
  for (const std::string& uid : uids) EXPECT_NE(again.out.find("UID:" + uid), std::string::npos) << uid;
}

// One archive with faults in it, seen from three sides: the entries taken, the lines refused with
// their reasons, and the persons found by name.
TEST(ondara_archive, list_check_and_person_lookup) {
  Folder f;
  write_file(f.path / "NOMI.RTM", kArchive);
  const Result list = run(f.path, {"archive", "list"});
  ASSERT_EQ(list.status, 0) << list.err;
  // By bytes, capitals first; the two Rossi Mario are two entries.
  const std::vector<std::string> expected = {"number,name,birth", "1,Anna,2000-01-01", "2,Bianchi Anna,1972-07-03",
                                             "3,Rossi Mario,1960-01-15", "4,Rossi Mario,1990-02-02", "5,Zeta Zoe,1996-02-29"};
  EXPECT_EQ(list.lines, expected);

  const Result check = run(f.path, {"archive", "check"});
  // Status 1 tells that lines were not taken; the report itself still goes to standard output in
  // full.
  EXPECT_EQ(check.status, 1);
  const std::vector<std::string> reasons = {"line,text,reason", "4,\"Moretti Franco,31-2-1962\",wrong date",
                                            "5,18-4-1975,a date without a name and comma"};
  EXPECT_EQ(check.lines, reasons);

  // "Anna" is a whole entry of its own, so it is found without being confused with "Bianchi Anna",
  // which contains it.
  const Result anna = run(f.path, {"table", "--person", "Anna", "--month", "1-1-2000"});
  ASSERT_EQ(anna.status, 0) << anna.err;
  EXPECT_EQ(anna.lines[1].rfind("2000-01-01,Saturday,0,", 0), 0u);
  // Two entries share the name Rossi Mario; the birth date after the comma picks the one of 1990,
  // and a count of 0 on 2-2-1990 proves it.
  const Result whole = run(f.path, {"table", "--person", "Rossi Mario,2-2-1990", "--month", "2-2-1990"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.lines[1].rfind("1990-02-02,Friday,0,", 0), 0u);

  // The option is accepted before the word "check" as well as after it, as in the run below.
  const Result good = run(f.path, {"archive", "--archive", "NOMI.RTM", "check"});
  EXPECT_EQ(good.status, 1);
  write_file(f.path / "GOOD.RTM", "Rossi Mario,15-1-1960\n; only a comment\n\n");
  // A comment line and an empty line are no faults: with no line refused the status is 0.
  EXPECT_EQ(run(f.path, {"archive", "check", "--archive", "GOOD.RTM"}).status, 0);
}

// Runs a table of refused commands in one folder and holds each to the same contract: the right
// status, empty standard output, one line on standard error that starts with "ondara: ", and no
// trace left on disk.
TEST(ondara, bad_input_statuses_and_messages) {
  Folder f;
  write_file(f.path / "NOMI.RTM", kArchive);
  // Stands in for an archive in the case "folder is not a regular file"; it has to exist, or the
  // command would report an archive it cannot read instead.
  std::filesystem::create_directory(f.path / "folder");
  const struct {
    std::vector<std::string> args;
    // 2 where the command line itself is wrong, such as a bad date, option or name; 1 where it is
    // well formed but the archive, the person or the output file makes it fail.
    int status;
    const char* message;  // a part of the one line on standard error
  } cases[] = {
      {{"table", "31-2-1994", "--month", "1-3-1994"}, 2, "BIRTH: not a date: \"31-2-1994\""},
      {{"table", "15-1-1960", "--month", "15-FOO-1994"}, 2, "--month: not a date"},
      {{"table", "15-1-1960", "--from", "1-3-1994", "--to", "1-2-1994"}, 2, "--to: 1-2-1994 comes before --from"},
      {{"table", "15-1-1960", "--from", "1-1-1800", "--to", "2-1-2000"}, 2, "more than 200 years"},
      {{"table", "15-1-1960", "--month", "1-3-1994", "--frobnicate"}, 2, "--frobnicate"},
      {{"table", "15-1-1960", "--month", "1-3-1994", "--format", "xml"}, 2, "--format: \"xml\""},
      {{"table", "15-1-1960", "--month", "1-3-1994", "--cycles", "physical,lunar"}, 2, "--cycles: no such cycle: \"lunar\""},
      {{"table", "15-1-1960", "--month", "1-3-1994", "--count", "julian"}, 2, "--count: \"julian\""},
      {{"table", "--month", "1-3-1994"}, 2, "give a birth date or --person"},
      {{"table", "--person", "Rossi Mario", "--month", "1-3-1994"}, 1, "more than one person"},
      {{"table", "--person", "Bianki", "--month", "1-3-1994"}, 1, "near: Bianchi Anna"},
      {{"table", "--person", "Anna", "--month", "1-3-1994", "--archive", "MISSING.RTM"}, 1, "cannot read the names archive MISSING.RTM"},
      {{"table", "--person", "Anna", "--month", "1-3-1994", "--archive", "folder"}, 1, "folder is not a regular file"},
      {{"table", "15-1-1960", "--month", "1-3-1994", "--out", "no/such/folder/t.csv"}, 1, "--out: cannot write no/such/folder/t.csv"},
      {{"compare", "15-1-1960"}, 2, "give two people"},
      {{"compare", "15-1-1960", "1-1-1970", "--method", "sine"}, 2, "--method: \"sine\""},
      {{"critical", "15-1-1960", "--from", "1-3-1994"}, 2, "--to: missing"},
      {{"archive", "add", "Nobody"}, 2, "not a name, a comma and a valid date"},
      {{"archive", "add", "Rossi Mario,15-1-1960"}, 1, "already in NOMI.RTM"},
      {{"archive", "add", "A very long name indeed,1-1-1990"}, 2, "longer than the 30 characters"},
      {{"archive", "add", "Semi;colon,1-1-1990"}, 2, "\";\""},
      {{"calendar", "15-1-1960", "--from", "1-1-2027", "--to", "31-1-2027", "--name", "Bell\x07"}, 2,
       "--name: \"Bell\\x07\" holds a control character (\\x07)"},
      {{"calendar", "15-1-1960", "--from", "1-1-2027", "--to", "31-1-2027", "--name", "A \xFF\xFE"}, 2,
       "--name: the name holds bytes that are not UTF-8 (0xFF at byte 3)"},
      // A typed person: control characters (C0 and C1) and bytes that are not UTF-8 (a
      // surrogate's, an overlong form's) named, control bytes shown escaped.
      {{"table", "--person", "Esc\x1b[31m", "--month", "1-3-1994"}, 2,
       "--person: \"Esc\\x1b[31m\" holds a control character (\\x1b)"},
      {{"critical", "--person", "Rossi\xC2\x9B,15-1-1960", "--from", "1-1-2027", "--to", "2-1-2027"}, 2,
       "--person: \"Rossi\\xc2\\x9b,15-1-1960\" holds a control character (\\xc2\\x9b)"},
      {{"together", "--people", "Anna;Zeta \xED\xA0\x80", "--from", "1-1-2027", "--to", "2-1-2027"}, 2,
       "--person: the name holds bytes that are not UTF-8 (0xED at byte 6)"},
      {{"table", "--person", "Rossi \xC0\xAF", "--month", "1-3-1994"}, 2,
       "--person: the name holds bytes that are not UTF-8 (0xC0 at byte 7)"},
      {{"archive", "add", "Bell\x07,1-1-1990"}, 2, "ENTRY: \"Bell\\x07,1-1-1990\" holds a control character (\\x07)"},
      {{"compare", "15-1-1960", "--person", "Tab\tbed"}, 2, "--person: \"Tab\\x09bed\" holds a control character (\\x09)"},
      {{"nothing"}, 2, "nothing"},
  };
  for (const auto& c : cases) {
    const Result r = run(f.path, c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.message << ": " << r.err;
    // Nothing may reach standard output on a failure, so a script that pipes the output is not
    // handed half a table.
    EXPECT_EQ(r.out, "") << c.message;
    // Status, prefix and message are EXPECTs, so one bad case does not hide the others after it.
    EXPECT_EQ(r.err.rfind("ondara: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The first line break is also the last character, which leaves room for exactly one line. The
    // control-character check below can then leave out that last character.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
    // No control byte but the line's end reaches the terminal.
    EXPECT_TRUE(std::none_of(r.err.begin(), r.err.end() - 1, [](char byte) { return byte >= 0 && byte < 0x20; })) << r.err;
  }
  EXPECT_EQ(read_file(f.path / "NOMI.RTM"), kArchive);  // no refused entry touched the archive
  // Lists the folder's top level. For --out no/such/folder/t.csv this also shows that the missing
  // folders were not created, as "no" would turn up here.
  for (const auto& entry : std::filesystem::directory_iterator(f.path)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "NOMI.RTM" || name == "folder") << name;  // no half file, no leftover
  }
}

// CLI11's own errors come out in our words with the parts they name.
TEST(ondara, command_line_library_errors_name_their_parts) {
  Folder f;
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"critical", "15-1-1960", "--next"}, "ondara: --next: a value (N) is missing"},
      {{"critical", "15-1-1960", "--next", "x"}, "ondara: --next: x cannot be read"},
      {{"table", "15-1-1960", "--month", "1-3-1994", "--frobnicate"}, "ondara: this argument was not expected: --frobnicate"},
      {{"table", "15-1-1960", "--next", "x"}, "ondara: these arguments were not expected: x --next"},
  };
  // The expected text includes the "ondara: " prefix and is compared from the start of the
  // message, so the wording is fixed up to the end of the given text and free after it.
  for (const auto& c : cases) {
    const Result r = run(f.path, c.args);
    EXPECT_EQ(r.status, 2) << c.message << ": " << r.err;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
  }
}

TEST(ondara, help_and_version) {
  Folder f;
  const Result version = run(f.path, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("ondara ") + ONDARA_VERSION + "\n");
  // Each subcommand answers --help with status 0 although its required arguments are missing: help
  // has to be handled before they are checked.
  for (const char* sub : {"table", "critical", "compare", "calendar", "archive", "today", "together"}) {
    const Result help = run(f.path, {sub, "--help"});
    EXPECT_EQ(help.status, 0) << sub;
    EXPECT_NE(help.out.find(std::string("ondara ") + sub), std::string::npos) << help.out;
  }
  // The help of critical has to state its rule for a zero between two days, with n the count of
  // the day and n' that of the next.
  EXPECT_NE(run(f.path, {"critical", "--help"}).out.find("strictly between 2n and 2n'"), std::string::npos);
}

TEST(ondara_archive, add_keeps_every_other_byte) {
  Folder f;
  // CRLF line ends, no line end after the last line, then a Ctrl-Z and bytes after it.
  const std::string old = "\xEF\xBB\xBFRossi Mario,15-1-1960\r\n; comment\r\nBianchi Anna,3-7-1972\x1A junk";
  write_file(f.path / "NOMI.RTM", old);
  // The new line goes in front of the Ctrl-Z, which ends the text of the archive. Bianchi Anna's
  // line had no line end, so it gets one first, and CRLF is used as in the rest of the file.
  const Result r = run(f.path, {"archive", "add", "Gialli Ugo,9-9-1999"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(f.path / "NOMI.RTM"),
            "\xEF\xBB\xBFRossi Mario,15-1-1960\r\n; comment\r\nBianchi Anna,3-7-1972\r\nGialli Ugo,9-9-1999\r\n\x1A junk");
  // Header and three entries: the byte order mark does not spoil the first name, and the bytes
  // after Ctrl-Z are not read as a line.
  const Result list = run(f.path, {"archive", "list"});
  EXPECT_EQ(list.lines.size(), 4u);

  // Through a symbolic link: the file it points to gets the line, the link stays a link.
  std::filesystem::create_directory(f.path / "data");
  // This file ends its lines with a bare LF, so the entry added has to end the same way, in
  // contrast to the CRLF file above.
  write_file(f.path / "data/REAL.RTM", "Rossi Mario,15-1-1960\n");
  // The target is relative and is resolved from the folder of the link, not from the link's name.
  // Here both lead to data/REAL.RTM under the test folder.
  std::filesystem::create_symlink("data/REAL.RTM", f.path / "LINK.RTM");
  ASSERT_EQ(run(f.path, {"archive", "add", "Gialli Ugo,9-9-1999", "--archive", "LINK.RTM"}).status, 0);
  // Replacing the link's own path with a new file would leave a plain file here and the real
  // archive unchanged; this line and the next catch both.
  EXPECT_TRUE(std::filesystem::is_symlink(f.path / "LINK.RTM"));
  EXPECT_EQ(read_file(f.path / "data/REAL.RTM"), "Rossi Mario,15-1-1960\nGialli Ugo,9-9-1999\n");

  // A full archive of 30 refuses a 31st.
  std::string thirty;
  // Thirty valid entries, exactly the limit, so that one more is refused for the number and not
  // for a fault in a line.
  for (int i = 0; i < 30; ++i) thirty += "Person " + std::to_string(i) + ",1-1-1990\n";
  write_file(f.path / "FULL.RTM", thirty);
  const Result full = run(f.path, {"archive", "add", "Late,1-1-1990", "--archive", "FULL.RTM"});
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("is full"), std::string::npos) << full.err;
  // The refusal must come before anything is written.
  EXPECT_EQ(read_file(f.path / "FULL.RTM"), thirty);
}

// Limits the size of files the command may write, which makes the write break off part-way. The
// old contents survive only if the new ones are written elsewhere and put in place once complete.
TEST(ondara_archive, add_on_a_full_disk_leaves_the_old_file_whole) {
  Folder f;
  std::string old;
  // Twenty entries, below the limit of 30, so the add fails for want of room on disk and not
  // because the archive is full.
  for (int i = 0; i < 20; ++i) old += "Person " + std::to_string(i) + ",1-1-1990\n";
  write_file(f.path / "NOMI.RTM", old);
  // Files may not grow past the old file's size: writing the new one fails part-way, as it
  // does when the disk is full.
  const Result r = run(f.path, {"archive", "add", "Gialli Ugo,9-9-1999"}, static_cast<long>(old.size()) + 4);
  // The limit leaves 4 bytes over the old size while the new line needs 20 ("Gialli Ugo,9-9-1999"
  // and its line end), so the write cannot finish.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the archive is unchanged"), std::string::npos) << r.err;
  EXPECT_EQ(read_file(f.path / "NOMI.RTM"), old);
  size_t files = 0;
  // Each comparison adds 0 or 1. The files .out and .err are passed over, as they belong to the
  // running of the command and not to the archive.
  for (const auto& entry : std::filesystem::directory_iterator(f.path)) files += entry.path().filename() != ".out" && entry.path().filename() != ".err";
  EXPECT_EQ(files, 1u);  // no temporary file left behind
  // The same for a table written with --out over an older one.
  write_file(f.path / "t.csv", "old table\n");
  // Nine years of daily rows are more than 3000 lines, far over the 1000 bytes allowed, so this
  // write breaks off as well.
  const Result table = run(f.path, {"table", "15-1-1960", "--from", "1-1-1990", "--to", "1-1-1999", "--out", "t.csv"}, 1000);
  EXPECT_EQ(table.status, 1);
  EXPECT_NE(table.err.find("--out: cannot write t.csv"), std::string::npos) << table.err;
  // The older table is still there in full: a failed --out must not cost the user the file it was
  // meant to replace.
  EXPECT_EQ(read_file(f.path / "t.csv"), "old table\n");
}

// With no --archive and no NOMI.RTM in the working folder, the command falls back to the archive
// under the user's data folder. Only "home" is made beforehand, so the folders below it are the
// command's to create.
TEST(ondara_archive, add_without_archive_writes_the_users_archive) {
  Folder f;
  std::filesystem::create_directories(f.path / "home");
  std::filesystem::create_directories(f.path / "work");
  // Changes the environment of the test process itself, from which the command inherits it.
  // Nothing puts it back, so later tests in the same process see this HOME too.
  setenv("HOME", (f.path / "home").c_str(), 1);
  // If XDG_DATA_HOME were set on the machine, the data folder would be looked for there and not
  // under HOME, and the test would touch a real user's files.
  unsetenv("XDG_DATA_HOME");
  const Result r = run(f.path / "work", {"archive", "add", "Gialli Ugo,9-9-1999"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(f.path / "home/.local/share/ondara/NOMI.RTM"), "Gialli Ugo,9-9-1999\n");
  const Result list = run(f.path / "work", {"archive", "list"});  // found there again
  // The header and the one entry, read from another run with the same working folder: add and list
  // agree on where the archive is.
  EXPECT_EQ(list.lines.size(), 2u);
}

namespace {

// 31 people born on the first of successive months from January 1960, with a wrong line
// third: the dialog shows the first 30 (sorted by name), never the 31st.
std::string big_archive(std::vector<std::pair<std::string, model::Date>>* shown) {
  std::string data;
  for (int i = 0; i < 31; ++i) {
    // Gives PA0 to PA9, PB0 to PB9, PC0 to PC9 and, for i = 30, PD0. The names rise with i, so the
    // order of writing is also the order by name and shown needs no sorting.
    const std::string name = std::string("P") + static_cast<char>('A' + i / 10) + static_cast<char>('0' + i % 10);
    // Twelve months to a year: i = 11 is 1-12-1960, i = 12 is 1-1-1961 and i = 30 is 1-7-1962.
    const model::Date birth{1960 + i / 12, 1 + i % 12, 1};
    data += name + "," + model::text(birth) + "\n";
    if (i == 1) data += "Wrong Line,30-2-1970\n";
    // The 31st person goes into the file but not into shown, which holds what the commands are
    // expected to list.
    if (i < 30) shown->emplace_back(name, birth);
  }
  return data;
}

}  // namespace

// Checks the warning on standard error and the rows on standard output apart: lines left out do
// not make the command fail, so the status is 0.
TEST(ondara_today, everyone_sorted_by_the_mean_with_the_left_out_lines_named) {
  Folder f;
  std::vector<std::pair<std::string, model::Date>> shown;
  write_file(f.path / "NOMI.RTM", big_archive(&shown));
  const Result r = run(f.path, {"today", "--date", "1-3-1994"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The wrong date and the 31st person, named again one by one in the two checks that follow.
  EXPECT_NE(r.err.find("2 lines left out"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("1 wrong date"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("1 over 30"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);
  ASSERT_EQ(r.lines.size(), 31u);
  EXPECT_EQ(r.lines[0], "name,birth,count,physical,emotional,mental,mean,critical");
  std::map<std::string, double> means;
  // Above any possible mean, since a sine is at most 1, so the first row passes the order check.
  double previous = 2;
  for (size_t i = 1; i < r.lines.size(); ++i) {
    const std::vector<std::string> cells = split(r.lines[i]);
    ASSERT_EQ(cells.size(), 8u) << r.lines[i];
    // The rows come sorted by the mean, so the birth is looked up by name. The ASSERT that follows
    // keeps the end iterator from being dereferenced.
    const auto it = std::find_if(shown.begin(), shown.end(), [&](const auto& p) { return p.first == cells[0]; });
    ASSERT_NE(it, shown.end()) << cells[0];
    const int64_t n = model::calendar_count({1994, 3, 1}, it->second);
    EXPECT_EQ(cells[2], std::to_string(n));
    double sum = 0;
    std::string critical;
    for (int c = 0; c < 3; ++c) {
      sum += model::value(n, model::kPeriods[c]);
      if (model::critical({1994, 3, 1}, it->second, true, model::kPeriods[c])) critical += std::string(critical.empty() ? "" : " + ") + model::kNames[c];
    }
    const double mean = std::strtod(cells[6].c_str(), nullptr);
    EXPECT_NEAR(mean, sum / 3, 5.1e-7) << cells[0];
    // The cell is empty when no cycle is critical, which the empty string built here matches.
    EXPECT_EQ(cells[7], critical) << cells[0];
    // Equal means are allowed next to each other; the order among them is not fixed by this test.
    EXPECT_LE(mean, previous) << "best first";
    previous = mean;
    means[cells[0]] = mean;
  }
  // The map has one key a name, so 30 keys in 30 rows show that nobody is listed twice.
  EXPECT_EQ(means.size(), 30u);
  // --sort name: the archive dialog's order.
  const Result by_name = run(f.path, {"today", "--date", "1-3-1994", "--sort", "name"});
  ASSERT_EQ(by_name.lines.size(), 31u);
  for (size_t i = 1; i < by_name.lines.size(); ++i) EXPECT_EQ(split(by_name.lines[i])[0], shown[i - 1].first);
}

TEST(ondara_critical, everyone_one_row_a_person_and_day) {
  Folder f;
  std::vector<std::pair<std::string, model::Date>> shown;
  write_file(f.path / "NOMI.RTM", big_archive(&shown));
  const Result r = run(f.path, {"critical", "--everyone", "--from", "1-1-2000", "--to", "31-1-2000"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> expected;
  // Persons outside, days inside: the rows are expected grouped by person, and by date within
  // each.
  for (const auto& [name, birth] : shown) {
    for (auto day = model::days({2000, 1, 1}); day <= model::days({2000, 1, 31}); day += std::chrono::days{1}) {
      int k = 0;
      for (int c = 0; c < 3; ++c) k += model::critical(model::date(day), birth, true, model::kPeriods[c]);
      if (k > 0) expected.push_back(name + "," + model::iso(birth) + "," + model::iso(model::date(day)));
    }
  }
  ASSERT_EQ(r.lines.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) {
    // Name, birth and date identify a row. The cycles themselves are compared with the model in
    // the test of a single person.
    const std::vector<std::string> cells = split(r.lines[i + 1]);
    EXPECT_EQ(cells[0] + "," + cells[1] + "," + cells[2], expected[i]);
  }
  // The same as one calendar, each event naming its person.
  const Result cal = run(f.path, {"calendar", "--everyone", "--from", "1-1-2000", "--to", "31-1-2000"});
  ASSERT_EQ(cal.status, 0) << cal.err;
  size_t events = 0;
  // Counts the events by their opening line; starting again at at + 1 avoids finding the same one
  // for ever.
  for (size_t at = cal.out.find("BEGIN:VEVENT"); at != std::string::npos; at = cal.out.find("BEGIN:VEVENT", at + 1)) ++events;
  // Two people critical on the same day stay two events, so the number equals that of the rows of
  // critical.
  EXPECT_EQ(events, expected.size());
  EXPECT_NE(cal.out.find("SUMMARY:PA0: critical day:"), std::string::npos);
  EXPECT_EQ(cal.out.find("PD0"), std::string::npos);  // the 31st is not read
}

// Builds both kinds of row from the model, day by day. A person not yet born counts neither as
// good nor as critical, so the number of people in play changes in the middle of the range.
TEST(ondara_together, good_and_critical_days_against_the_model) {
  Folder f;
  write_file(f.path / "NOMI.RTM", kArchive);
  const std::vector<std::pair<std::string, model::Date>> people = {
      {"Anna", {2000, 1, 1}}, {"Bianchi Anna", {1972, 7, 3}}, {"Zeta Zoe", {1996, 2, 29}}};
  // Anna is born within the range (1-1-2000), and the original count steps by 0 or 2 days
  // across the turns of the years.
  for (const auto& [calendar, min] : {std::pair{true, 0}, std::pair{true, 2}, std::pair{false, 0}, std::pair{false, 1}}) {
    std::vector<std::string> args = {"together", "--people", "Anna;Bianchi Anna;Zeta Zoe", "--from", "1-7-1999", "--to", "30-6-2001"};
    if (!calendar) args.insert(args.end(), {"--count", "original"});
    // A min of 0 stands for "option not passed", where a good day needs all three people; the
    // command is not given a 0.
    if (min > 0) {
      args.push_back("--min");
      args.push_back(std::to_string(min));
    }
    const Result r = run(f.path, args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> expected;
    for (auto day = model::days({1999, 7, 1}); day <= model::days({2001, 6, 30}); day += std::chrono::days{1}) {
      const model::Date d = model::date(day);
      std::string good, critical;
      int goods = 0, criticals = 0;
      for (const auto& [name, birth] : people) {
        if (model::days(d) < model::days(birth)) continue;  // not born yet
        const int64_t n = model::count(d, birth, calendar);
        bool all_above = true, any_critical = false;
        for (int c = 0; c < 3; ++c) {
          // At a zero of the cycle the computed sine can come out as a tiny positive number, which
          // must not pass for "above zero". The margin is harmless: the smallest true value of
          // these three cycles is sin(pi / 33), about 0.095.
          all_above = all_above && model::value(n, model::kPeriods[c]) > 1e-12;
          any_critical = any_critical || model::critical(d, birth, calendar, model::kPeriods[c]);
        }
        // goods++ yields the old number, so the separator is left out before the first name and
        // put before the later ones, while the number is kept for the row.
        if (all_above) good += std::string(goods++ ? "; " : "") + name;
        if (any_critical) critical += std::string(criticals++ ? "; " : "") + name;
      }
      // By default the threshold is 3, the number of people asked for and not of those born.
      // Before 1-1-2000, with Anna not yet born, there can be no good day unless --min lowers it.
      if (goods >= (min == 0 ? 3 : min)) expected.push_back(model::iso(d) + ",good," + std::to_string(goods) + "," + good);
      // Critical rows need two people whatever --min says, and follow the good row of the same
      // date.
      if (criticals >= 2) expected.push_back(model::iso(d) + ",critical," + std::to_string(criticals) + "," + critical);
    }
    ASSERT_EQ(r.lines.size(), expected.size() + 1) << calendar << " " << min;
    for (size_t i = 0; i < expected.size(); ++i) {
      std::vector<std::string> cells = split(r.lines[i + 1]);
      ASSERT_EQ(cells.size(), 5u);
      std::string who = cells[4];
      if (cells[2] == "critical") {  // "Name: cycles; Name: cycles" -> the names
        std::string names;
        for (const std::string& part : split(who, ';')) {
          // Splitting at the semicolon leaves the blank after it at the head of each part but the
          // first.
          const std::string p = part[0] == ' ' ? part.substr(1) : part;
          names += std::string(names.empty() ? "" : "; ") + p.substr(0, p.find(':'));
        }
        who = names;
      }
      EXPECT_EQ(cells[0] + "," + cells[2] + "," + cells[3] + "," + who, expected[i]);
    }
  }
  const Result unknown = run(f.path, {"together", "--people", "Anna;Nobody", "--from", "1-1-2001", "--to", "2-1-2001"});
  // One unknown name fails the whole command, although Anna is in the archive.
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("no \"Nobody\""), std::string::npos);
}

// Every cycle, --min 1, the people in the order asked (not the list's), a name holding quotes,
// and the original count across two turns of the year: each CSV line (the who cell quoted as
// RFC 4180 asks) and each JSON row (read by nlohmann-json) against the model.
TEST(ondara_together, every_cycle_as_csv_and_json_with_a_quoted_name_against_the_model) {
  Folder f;
  write_file(f.path / "NOMI.RTM", "Bianchi Anna,3-7-1972\nAnna \"Nina\" Rossi,1-1-2000\nZeta Zoe,29-2-1996\n");
  const std::vector<std::pair<std::string, model::Date>> people = {
      {"Zeta Zoe", {1996, 2, 29}}, {"Anna \"Nina\" Rossi", {2000, 1, 1}}, {"Bianchi Anna", {1972, 7, 3}}};
  const char* const weekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  struct Row {
    std::string date, weekday, kind;
    int how_many;
    std::string who;
  };
  std::vector<Row> expected;
  for (auto day = model::days({1999, 12, 1}); day <= model::days({2001, 1, 31}); day += std::chrono::days{1}) {
    const model::Date d = model::date(day);
    const std::string weekday = weekdays[std::chrono::weekday{day}.c_encoding()];
    // A day can give up to two rows, one of each kind, so both are filled side by side and added
    // only if enough people are in them.
    Row good{model::iso(d), weekday, "good", 0, ""}, critical{model::iso(d), weekday, "critical", 0, ""};
    for (const auto& [name, birth] : people) {
      if (model::days(d) < model::days(birth)) continue;  // not born yet
      const int64_t n = model::count(d, birth, false);
      bool all_above = true;
      // Good days are judged by the three primary cycles even with --cycles all, while the
      // critical loop below runs over all seven.
      for (int c = 0; c < 3; ++c) all_above = all_above && model::value(n, model::kPeriods[c]) > 1e-12;
      std::string cycles;
      for (int c = 0; c < 7; ++c) {
        if (!model::critical(d, birth, false, model::kPeriods[c])) continue;
        if (!cycles.empty()) cycles += " + ";
        cycles += model::kNames[c];
      }
      if (all_above) {
        if (good.how_many++ > 0) good.who += "; ";
        good.who += name;
      }
      if (!cycles.empty()) {
        // The critical cell names the cycles after each person: "Name: cycle + cycle; Name:
        // cycle". The good cell holds bare names.
        if (critical.how_many++ > 0) critical.who += "; ";
        critical.who += name;
        critical.who += ": ";
        critical.who += cycles;
      }
    }
    if (good.how_many >= 1) expected.push_back(good);
    // --min 1 lowers the threshold of the good rows alone; a critical row still needs two people.
    if (critical.how_many >= 2) expected.push_back(critical);
  }
  const std::vector<std::string> args = {"together", "--people", "Zeta Zoe;Anna \"Nina\" Rossi;Bianchi Anna",
                                         "--from", "1-12-1999", "--to", "31-1-2001", "--count", "original",
                                         "--cycles", "all", "--min", "1"};
  const Result csv = run(f.path, args);
  ASSERT_EQ(csv.status, 0) << csv.err;
  ASSERT_EQ(csv.lines.size(), expected.size() + 1);
  EXPECT_EQ(csv.lines[0], "date,weekday,kind,people,who");
  size_t quoted = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    const Row& e = expected[i];
    std::string who = e.who;
    // Quotes are what forces quoting here. The semicolons, colons and blanks of the other cells
    // need none, so those cells are expected bare.
    if (who.find('"') != std::string::npos) {
      std::string doubled = "\"";
      for (char c : who) {
        // A quote inside the cell is written twice and the whole cell put between quotes, so Anna
        // "Nina" Rossi becomes "Anna ""Nina"" Rossi".
        if (c == '"') doubled += '"';
        doubled += c;
      }
      who = doubled + "\"";
      ++quoted;
    }
    EXPECT_EQ(csv.lines[i + 1], e.date + "," + e.weekday + "," + e.kind + "," + std::to_string(e.how_many) + "," + who);
  }
  EXPECT_GT(quoted, 10u);  // the quoted name is in many rows, and so are the rows without it
  EXPECT_LT(quoted, expected.size());
  // The same file read by Python's csv module: the cells as the model has them, the quotes
  // of the name undone.
  write_file(f.path / "together.csv", csv.out);
  write_file(f.path / "read.py",
             "import csv, json, sys\n"
             "print(json.dumps(list(csv.reader(open(sys.argv[1], newline='')))))\n");
  int read_status = 0;
  const std::string read = test_support::command_output(
      "/usr/bin/python3 " + test_support::shell_quoted(f.path / "read.py") + " " +
          test_support::shell_quoted(f.path / "together.csv") + " 2>&1",
      &read_status);
  // The script's standard error is joined to its output, so a failure shows Python's own message
  // here.
  ASSERT_EQ(read_status, 0) << read;
  const nlohmann::json cells = nlohmann::json::parse(read);
  ASSERT_EQ(cells.size(), expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) {
    const Row& e = expected[i];
    // The csv module gives each cell as text, so the number of people is compared as a string.
    // Index i + 1 passes over the header.
    EXPECT_EQ(cells[i + 1], nlohmann::json({e.date, e.weekday, e.kind, std::to_string(e.how_many), e.who})) << i;
  }

  std::vector<std::string> as_json = args;
  as_json.insert(as_json.end(), {"--format", "json"});
  const Result json = run(f.path, as_json);
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json document = nlohmann::json::parse(json.out);
  ASSERT_EQ(document["rows"].size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const nlohmann::json& row = document["rows"][i];
    const Row& e = expected[i];
    EXPECT_EQ(row["date"], e.date);
    EXPECT_EQ(row["weekday"], e.weekday);
    EXPECT_EQ(row["kind"], e.kind);
    // In the JSON the number of people is a number, unlike in the CSV, and is compared with an
    // int.
    EXPECT_EQ(row["people"], e.how_many);
    EXPECT_EQ(row["who"], e.who);
  }
}

TEST(ondara_archive, check_names_every_reason) {
  Folder f;
  write_file(f.path / "NOMI.RTM",
             "Caf\xC3\xA9 Anna,1-1-1990\n"             // UTF-8 for a character code page 437 has: as written
             "Euro \xE2\x82\xAC,1-1-1991\n"            // U+20AC: no code page 437 character
             "Old \x82" "cole,1-1-1992\n"              // code page 437 bytes, not UTF-8
             "Caf\xC3\xA9 Anna,1-1-1990\n"             // a repeat
             "Nome,\n"                                 // no date
             "A name of twenty-six chars,1-1-1990\n"   // cut at 30: the date is cut
             "Due,30-2-1990 ; wrong\n");
  const Result r = run(f.path, {"archive", "check", "--comments"});
  EXPECT_EQ(r.status, 1);
  const std::vector<std::string> expected = {
      "line,text,reason",
      "2,\"Euro \xCE\x93\xC3\xA9\xC2\xBC,1-1-1991\",taken; U+20AC has no code page 437 character: its bytes are read one by one",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): the hex escape ends the first literal
      "3,\"Old \xC3\xA9" "cole,1-1-1992\",taken; not UTF-8: its bytes are read as code page 437",
      "4,\"Caf\xC3\xA9 Anna,1-1-1990\",the same as an earlier line",
      "5,\"Nome,\",no date",
      "6,\"A name of twenty-six chars,1-1\",longer than 30 characters: the 30 kept are no entry",
      "7,\"Due,30-2-1990 \",wrong date"};
  EXPECT_EQ(r.lines, expected);
  EXPECT_NE(r.out.find("# taken: 3 lines"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("4 lines of NOMI.RTM not taken"), std::string::npos) << r.err;
}

// Names as the archive writes them: the outputs that carry any character carry the UTF-8 of
// the file as written (a character code page 437 lacks too), and the bytes of the original
// program's files, which are not UTF-8, read as code page 437. The calendar's UIDs, a 64-bit
// FNV-1a of "NAME\nD-M-YYYY" after the day (worked out here with Python), stay as they were
// for every name that code page 437 holds, in either kind of file, so that calendars imported
// before update rather than duplicate.
TEST(ondara_names, archive_names_as_written_in_list_calendar_and_sheet) {
  Folder f;
  write_file(f.path / "NOMI.RTM",
             "Euro \xE2\x82\xAC Man,15-1-1960\n"             // UTF-8 of U+20AC, which code page 437 lacks
             "M\xC3\xBC" "ller J\xC3\xBC" "rgen,2-2-1970\n"  // UTF-8 of characters code page 437 has
             "Old \x82" "cole,3-3-1980\n"                    // code page 437 bytes, not UTF-8
             "Rossi Mario,15-1-1960\n"
             "Euro \xE2\x82\xAC Man,15-01-1960 ; again\n");  // the first person again
  write_file(f.path / "OLD.RTM", "M\x81ller J\x81rgen,2-2-1970\nOld \x82" "cole,3-3-1980\nRossi Mario,15-1-1960\n");
  // The names as UTF-8, the form expected in the outputs whether the archive held them as UTF-8 or
  // as code page 437. The literals are split after a hex escape where a following letter would be
  // read as part of it.
  const std::string euro = "Euro \xE2\x82\xAC Man", muller = "M\xC3\xBCller J\xC3\xBCrgen", ecole = "Old \xC3\xA9" "cole";
  // The hash depends on the name and birth date alone, so one table serves both archives: the same
  // person has the same UID in either kind of file.
  const std::map<std::string, std::string> hashes = {{euro, "8f8ced5383e1581d"},
                                                     {muller, "06f80fb386896c9c"},
                                                     {ecole, "ce129053114344ad"},
                                                     {"Rossi Mario", "76f4462baf55e6f2"}};

  const std::string json = test_support::command_output(
      "cd " + test_support::shell_quoted(f.path) + " && '" ONDARA_PATH "' archive list --format json | jq -r '.rows[].name'");
  // archive list shows both entries of the first person, as it lists the file. The calendar below
  // joins them into one.
  EXPECT_EQ(json, euro + "\n" + euro + "\n" + muller + "\n" + ecole + "\nRossi Mario\n");

  write_file(f.path / "read.py",
             "import sys, icalendar\n"
             "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
             "for e in cal.walk('VEVENT'):\n"
             "    print(str(e.get('SUMMARY')).split(': critical day')[0] + '|' + str(e.get('UID')))\n");
  for (const char* archive : {"NOMI.RTM", "OLD.RTM"}) {
    const Result r = run(f.path, {"calendar", "--everyone", "--archive", archive, "--from", "1-1-2027", "--to",
                                  "31-1-2027", "--out", "all.ics"});
    ASSERT_EQ(r.status, 0) << r.err;
    if (std::string(archive) == "NOMI.RTM") {
      EXPECT_NE(r.err.find("lines 1, 5 are one person, " + euro + ", 15-1-1960: listed once"), std::string::npos) << r.err;
    }
    const std::string read = test_support::command_output(
        "PYTHONIOENCODING=utf-8 /usr/bin/python3 " + test_support::shell_quoted(f.path / "read.py") + " " +
        test_support::shell_quoted(f.path / "all.ics"));
    std::map<std::string, std::set<std::string>> uids;  // by name
    for (const std::string& event : split(read, '\n')) {
      if (event.empty()) continue;
      const size_t bar = event.find('|');
      // A set for each name, as one person has several events in the month, with one UID a day.
      uids[event.substr(0, bar)].insert(event.substr(bar + 1));
    }
    // NOMI.RTM holds four different people, OLD.RTM lacks the one whose name code page 437 cannot
    // write.
    EXPECT_EQ(uids.size(), std::string(archive) == "NOMI.RTM" ? 4u : 3u) << read;
    for (const auto& [name, its] : uids) {
      ASSERT_TRUE(hashes.count(name)) << archive << ": " << name;
      for (const std::string& uid : its) {
        // The first 8 characters of a UID are the day as yyyymmdd and differ between events. What
        // follows is the person's hash and must be the same in all of them.
        EXPECT_EQ(uid.substr(8), "-" + hashes.at(name) + "@ondara") << archive << ": " << name;
      }
    }
    // Rossi Mario's double critical day of January 2027, the 15th on the calendar count.
    EXPECT_TRUE(uids["Rossi Mario"].count("20270115-76f4462baf55e6f2@ondara")) << read;
  }

  const Result sheet = run(f.path, {"chart", "--person", euro + ",15-1-1960", "--month", "1-3-1994", "--out", "e.pdf"});
  ASSERT_EQ(sheet.status, 0) << sheet.err;
  const std::string text = test_support::command_output("pdftotext " + test_support::shell_quoted(f.path / "e.pdf") + " -");
  // The sheet prints U+20AC as itself: the name is not passed through code page 437 on its way to
  // the PDF.
  EXPECT_NE(text.find("Name: " + euro + "\n"), std::string::npos) << text;
}

// Each add reads the archive and writes it back whole, so without a lock two of them could start
// from the same contents and the later one would wipe out the other's line.
TEST(ondara_archive, adds_at_the_same_time_lose_no_entry) {
  Folder f;
  write_file(f.path / "NOMI.RTM", "Rossi Mario,15-1-1960\n");
  // Ten adds started together, each from a process of its own.
  std::string command = "cd '" + f.path.string() + "' && for i in 0 1 2 3 4 5 6 7 8 9; do '" ONDARA_PATH
                        "' archive add \"Person $i,1-1-1990\" >/dev/null & done; wait";
  // Says only that the shell ran: wait without arguments returns 0 even if one of the adds failed.
  // The entries themselves are checked below.
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string data = read_file(f.path / "NOMI.RTM");
  for (int i = 0; i < 10; ++i) {
    EXPECT_NE(data.find("Person " + std::to_string(i) + ",1-1-1990\n"), std::string::npos) << i << "\n" << data;
  }
  // The header, Rossi Mario and the ten added, so no entry was written twice either.
  EXPECT_EQ(run(f.path, {"archive", "list"}).lines.size(), 12u);
}

// What the machine formats hold, as readers that nobody here wrote read them without options:
// pandas and Python's csv module for CSV (the header, the rows, the dates as dates), jq for
// JSON (ISO dates, null where a cell has no value).
TEST(ondara_formats, csv_and_json_read_back_by_pandas_csv_and_jq) {
  Folder f;
  write_file(f.path / "NOMI.RTM", kArchive);
  const struct {
    std::vector<std::string> args;
    const char* columns;     // the header as pandas reads it
    // 0 means that the number is not fixed here; the two readers must still agree on it.
    size_t rows;
    // Compared as a prefix, so "1994-03-" accepts any day of the month and an empty string accepts
    // anything, for the tables that have no date column.
    const char* first_date;  // the first row's "date" (or "birth") as pandas reads it, yyyy-mm-dd
  } cases[] = {
      {{"table", "15-1-1960", "--month", "1-3-1994"}, "date|weekday|count|physical|emotional|mental|mean", 31, "1994-03-01"},
      {{"critical", "15-1-1960", "--from", "1-3-1994", "--to", "31-3-1994"},
       "date|weekday|count|cycles|critical|mark", 0, "1994-03-"},
      {{"compare", "15-1-1960", "2-12-1971", "--date", "1-3-1994"}, "cycle|period|offset|compatibility", 4, ""},
      {{"today", "--date", "1-3-1994", "--sort", "name"}, "name|birth|count|physical|emotional|mental|mean|critical", 5,
       "2000-01-01"},
      {{"archive", "list"}, "number|name|birth", 5, "2000-01-01"},
      {{"archive", "check"}, "line|text|reason", 2, ""},
      {{"together", "--everyone", "--from", "1-3-1994", "--to", "31-3-1994", "--min", "1"},
       "date|weekday|kind|people|who", 0, "1994-03-"},
  };
  const std::string script = (f.path / "read.py").string();
  // Reads the file twice, with pandas and with the csv module, and stops with an error if the
  // headers differ or a row has another number of cells. Then it prints the columns, both row
  // counts and the first date on one line.
  write_file(script,
             "import csv, sys, pandas\n"
             "df = pandas.read_csv(sys.argv[1])\n"
             "rows = list(csv.reader(open(sys.argv[1], newline='')))\n"
             "assert rows[0] == list(df.columns), (rows[0], list(df.columns))\n"
             "assert all(len(r) == len(rows[0]) for r in rows), rows\n"
             "key = 'date' if 'date' in df.columns else 'birth' if 'birth' in df.columns else None\n"
             "first = pandas.to_datetime(df[key]).iloc[0].strftime('%Y-%m-%d') if key and len(df) else ''\n"
             "print('%s %d %d %s' % ('|'.join(df.columns), len(df), len(rows) - 1, first))\n");
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--out", "out.csv"});
    const Result r = run(f.path, args);
    // archive check ends with 1 on this archive because of its two faulty lines, and still writes
    // its report.
    ASSERT_TRUE(r.status == 0 || c.args[1] == "check") << r.err;
    const std::string first = read_file(f.path / "out.csv");
    // pandas takes the first line for the header, so a note there would spoil the columns.
    EXPECT_NE(first[0], '#') << "no comment lines without --comments";
    int status = 0;
    const std::string read = test_support::command_output(
        "/usr/bin/python3 " + script + " " + test_support::shell_quoted(f.path / "out.csv") + " 2>&1", &status);
    ASSERT_EQ(status, 0) << c.args[0] << ": " << read;
    std::istringstream words(read);
    std::string columns, date;
    size_t pandas_rows = 0, csv_rows = 0;
    // The column names hold no blanks, so each field is one word. Where the script prints no date,
    // the last read fails and leaves date empty.
    words >> columns >> pandas_rows >> csv_rows >> date;
    EXPECT_EQ(columns, c.columns) << c.args[0];
    if (c.rows > 0) {
      EXPECT_EQ(pandas_rows, c.rows) << c.args[0];
    }
    EXPECT_EQ(csv_rows, pandas_rows) << c.args[0];
    EXPECT_EQ(date.rfind(c.first_date, 0), 0u) << c.args[0] << ": " << date;
  }

  // --comments: the notes before the header, as "# key: text" lines.
  const Result comments = run(f.path, {"table", "15-1-1960", "--month", "1-3-1994", "--comments"});
  ASSERT_EQ(comments.status, 0) << comments.err;
  // Notes go in only on request, and the first of them names the command.
  EXPECT_EQ(comments.out.rfind("# command: ondara table\n", 0), 0u) << comments.out;
  EXPECT_NE(comments.out.find("# birth: 1960-01-15\n"), std::string::npos) << comments.out;

  // JSON through jq: the dates, and null (never "") where the mean row has no period.
  const struct {
    std::vector<std::string> args;
    // In the compare case the periods 23, 28 and 33 add up to 84 because jq's add passes over
    // null. The fourth row is the mean, whose period and offset have to be null themselves.
    const char* filter;
    const char* expected;
  } json_cases[] = {
      {{"table", "15-1-1960", "--month", "1-3-1994"}, "[.birth, .from, .to, .rows[0].date, .rows[30].date]",
       "[\"1960-01-15\",\"1994-03-01\",\"1994-03-31\",\"1994-03-01\",\"1994-03-31\"]"},
      {{"compare", "15-1-1960", "2-12-1971", "--date", "1-3-1994"}, "[([.rows[].period] | add), .rows[3].period, .rows[3].offset, .date]",
       "[84,null,null,\"1994-03-01\"]"},
      {{"today", "--date", "1-3-1994", "--sort", "name"}, "[.rows[0].birth, .date]", "[\"2000-01-01\",\"1994-03-01\"]"},
      {{"archive", "list"}, "[.rows[].birth]",
       "[\"2000-01-01\",\"1972-07-03\",\"1960-01-15\",\"1990-02-02\",\"1996-02-29\"]"},
  };
  for (const auto& c : json_cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "json", "--out", "out.json"});
    ASSERT_EQ(run(f.path, args).status, 0) << c.args[0];
    int status = 0;
    const std::string read = test_support::command_output(
        "jq -c '" + std::string(c.filter) + "' " + test_support::shell_quoted(f.path / "out.json") + " 2>&1", &status);
    EXPECT_EQ(status, 0) << read;
    // With -c jq prints the array on one line, so the whole output can be compared, line end
    // included.
    EXPECT_EQ(read, std::string(c.expected) + "\n") << c.args[0];
  }
}

// Dates as people type them, beside the program's own forms: each gives the same rows.
TEST(ondara_dates, iso_dots_and_english_months_read_as_the_same_day) {
  Folder f;
  // The program's own form of the date gives the reference output; the other spellings have to
  // reproduce it byte for byte.
  const Result own = run(f.path, {"table", "15-1-1960", "--month", "1-5-1994"});
  ASSERT_EQ(own.status, 0) << own.err;
  for (const char* birth : {"1960-01-15", "15.01.1960", "15.1.1960", "15 Jan 1960", "15 JANUARY 1960", "15 gen 1960",
                            "15/01/1960"}) {
    const Result r = run(f.path, {"table", birth, "--month", "1-5-1994"});
    EXPECT_EQ(r.status, 0) << birth << ": " << r.err;
    EXPECT_EQ(r.out, own.out) << birth;
  }
  const struct {
    const char* month;
    const char* first_row_date;
  } months[] = {{"15 May 1994", "1994-05-01"}, {"15 DEC 1994", "1994-12-01"}, {"1994-02-28", "1994-02-01"},
                {"3 September 1994", "1994-09-01"}, {"3 Sept 1994", "1994-09-01"}, {"29.02.1996", "1996-02-01"}};
  for (const auto& m : months) {
    const Result r = run(f.path, {"table", "15-1-1960", "--month", m.month});
    ASSERT_EQ(r.status, 0) << m.month << ": " << r.err;
    ASSERT_GE(r.lines.size(), 2u);
    // The day typed in --month does not matter, even 29.02.1996: the table starts on the first of
    // that month.
    EXPECT_EQ(split(r.lines[1])[0], m.first_row_date) << m.month;
  }
  // Still refused, with the forms that are read.
  for (const char* bad : {"1960-13-01", "15 Foo 1960", "15.01.60", "29.02.1995", "1960-01-15-2", "May 15 1994"}) {
    // Month 13, an unknown month name, a year of two digits, 29 February in a common year, a part
    // too many and the month put first are each refused, not guessed at.
    const Result r = run(f.path, {"table", bad, "--month", "1-5-1994"});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("not a date"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1960-01-15, \"15 GEN 1960\", \"15 May 1994\""), std::string::npos) << r.err;
  }
}

// Days before the birth are not biorhythm days.
TEST(ondara_dates, a_range_before_the_birth_starts_at_the_birth) {
  Folder f;
  const Result table = run(f.path, {"table", "15-1-1960", "--from", "1-1-1960", "--to", "20-1-1960"});
  ASSERT_EQ(table.status, 0) << table.err;
  ASSERT_EQ(table.lines.size(), 7u);  // the header and 15 to 20 January
  EXPECT_EQ(table.lines[1].rfind("1960-01-15,Friday,0,", 0), 0u) << table.lines[1];
  // The shortened range is no error: the status stays 0 and one line on standard error says where
  // the rows start.
  EXPECT_NE(table.err.find("start at the birth, 15-1-1960"), std::string::npos) << table.err;
  EXPECT_EQ(table.err.find('\n'), table.err.size() - 1) << table.err;

  const Result critical = run(f.path, {"critical", "15-1-1960", "--from", "1-12-1959", "--to", "31-1-1960"});
  ASSERT_EQ(critical.status, 0) << critical.err;
  // No count below 0 may appear, which is what a day before the birth would give.
  for (size_t i = 1; i < critical.lines.size(); ++i) EXPECT_GE(std::stoi(split(critical.lines[i])[2]), 0) << critical.lines[i];
  EXPECT_EQ(split(critical.lines.at(1))[0], "1960-01-15");  // the birth: every cycle at zero

  for (const char* command : {"table", "critical", "calendar"}) {
    // A range that ends before the birth leaves nothing to print, so it is refused with status 2
    // instead of being shortened to an empty one.
    const Result before = run(f.path, {command, "15-1-1960", "--from", "1-1-1950", "--to", "14-1-1960"});
    EXPECT_EQ(before.status, 2) << command;
    EXPECT_EQ(before.out, "") << command;
    EXPECT_NE(before.err.find("--to: 14-1-1960 comes before the birth, 15-1-1960"), std::string::npos) << before.err;
  }
  // Everyone: each person's days from their own birth.
  write_file(f.path / "NOMI.RTM", "Early,1-1-1959\nLate,20-1-1960\n");
  const Result everyone = run(f.path, {"critical", "--everyone", "--from", "1-1-1960", "--to", "31-1-1960"});
  ASSERT_EQ(everyone.status, 0) << everyone.err;
  for (size_t i = 1; i < everyone.lines.size(); ++i) {
    const std::vector<std::string> cells = split(everyone.lines[i]);
    if (cells[0] == "Late") {
      // ISO dates have fixed width and run from year to day, so comparing them as strings compares
      // them as dates.
      EXPECT_GE(cells[2], "1960-01-20") << everyone.lines[i];
    }
  }
  // Late's first row is the day of birth itself, where the cycles start from zero. It also shows
  // that the loop above had a row of Late to check.
  EXPECT_NE(everyone.out.find("Late,1960-01-20,1960-01-20,"), std::string::npos) << everyone.out;
}

// What the output says is what it did.
TEST(ondara, outputs_say_what_they_did) {
  Folder f;
  write_file(f.path / "NOMI.RTM", kArchive);
  // compare's mean is that of the three primary cycles whatever --cycles asks for: 7 days
  // apart, phase 100 x (1 - 14/23), 50 and 100 x (1 - 14/33), whose mean is 48.9.
  const Result compare = run(f.path, {"compare", "1-3-1990", "22-2-1990", "--date", "1-1-2000", "--cycles", "emotional",
                                      "--comments"});
  ASSERT_EQ(compare.status, 0) << compare.err;
  ASSERT_EQ(compare.lines.size(), 3u);
  // The offset is the difference of -7 days brought into the period, 28 - 7 = 21. The shorter way
  // round is still 7 days, a quarter of the period, hence 50.0.
  EXPECT_EQ(compare.lines[1], "emotional,28,21,50.0");
  EXPECT_EQ(compare.lines[2], "mean,,,48.9");
  EXPECT_NE(compare.out.find("# mean: the mean of physical, emotional and mental"), std::string::npos) << compare.out;
  // Either order of a birth date and --person, and the usage line's names.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"compare", "--person", "Anna", "1-1-1970"}, {"compare", "1-1-1970", "--person", "Anna"}}) {
    const Result r = run(f.path, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines.size(), 5u) << r.out;
  }
  const Result help = run(f.path, {"compare", "--help"});
  EXPECT_NE(help.out.find("[BIRTH1] [BIRTH2]"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("(0x)"), std::string::npos) << help.out;

  // --next: 0 asks for nothing; a search that ends before N days are found says how many.
  const Result zero = run(f.path, {"critical", "15-1-1960", "--next", "0"});
  EXPECT_EQ(zero.status, 2);
  EXPECT_NE(zero.err.find("--next: at least 1"), std::string::npos) << zero.err;
  const Result bounded = run(f.path, {"critical", "15-1-1960", "--next", "3", "--cycles", "physical", "--from", "1-1-2990"});
  EXPECT_EQ(bounded.status, 0) << bounded.err;
  // Only the header: the search looks for days with two or more cycles critical and has just one
  // to look at. It ends at the last day counted and is no failure.
  EXPECT_EQ(bounded.lines.size(), 1u);  // one cycle is never critical twice on a day
  EXPECT_NE(bounded.err.find("found 0, up to 31-12-3000, the last day the program counts"), std::string::npos) << bounded.err;

  // together with no such day says so.
  const Result together = run(f.path, {"together", "--people", "Anna", "--from", "1-1-2000", "--to", "1-1-2000"});
  EXPECT_EQ(together.status, 0) << together.err;
  EXPECT_EQ(together.lines.size(), 1u);  // on the birth every cycle is at zero, not above it
  EXPECT_NE(together.err.find("together: no good day for 1 of the 1"), std::string::npos) << together.err;

  // Italian outputs name the count in Italian, and the text format's headings.
  const Result it = run(f.path, {"table", "15-1-1960", "--month", "1-3-1994", "--lang", "it", "--format", "text"});
  EXPECT_NE(it.out.find("conteggio: calendario"), std::string::npos) << it.out;
  EXPECT_NE(it.out.find("nascita: 15-1-1960"), std::string::npos) << it.out;
  const Result ics = run(f.path, {"calendar", "15-1-1960", "--from", "1-3-1994", "--to", "31-3-1994", "--lang", "it",
                                  "--count", "original"});
  std::string unfolded = ics.out;  // long lines are folded: a line break and a blank
  // Takes out the three characters of each fold, CR, LF and the blank, since a fold may fall in
  // the middle of the words sought.
  for (size_t at; (at = unfolded.find("\r\n ")) != std::string::npos;) unfolded.erase(at, 3);
  EXPECT_NE(unfolded.find("conteggio originale."), std::string::npos) << unfolded;
  const Result check = run(f.path, {"archive", "check", "--lang", "it", "--format", "text"});
  EXPECT_NE(check.out.find("riga"), std::string::npos) << check.out;
  // So do the notes on characters not read as written: their code point put in.
  write_file(f.path / "EURO.RTM", "Euro \xE2\x82\xAC,1-1-1991\nOld \x82" "cole,1-1-1992\n");
  const Result notes = run(f.path, {"archive", "check", "--archive", "EURO.RTM", "--lang", "it"});
  // Both lines are taken, with a note on how they were read, so the status is 0 even though the
  // report has rows.
  EXPECT_EQ(notes.status, 0) << notes.err;
  EXPECT_NE(notes.out.find("U+20AC non ha un carattere nella code page 437: i suoi byte si leggono uno per uno"),
            std::string::npos)
      << notes.out;
  EXPECT_NE(notes.out.find("non è UTF-8: i suoi byte si leggono come code page 437"), std::string::npos) << notes.out;

  // --colors is --colours.
  const Result colors = run(f.path, {"chart", "15-1-1960", "--month", "1-3-1994", "--out", "c.png", "--colors", "general=blue"});
  EXPECT_EQ(colors.status, 2);
  // The other spelling is accepted as an option; its value is what is refused, and the message
  // names the option as --colours.
  EXPECT_NE(colors.err.find("--colours: "), std::string::npos) << colors.err;

  // An archive of exactly 1 MiB is read whole; one byte more is not.
  std::string mib = "Rossi Mario,15-1-1960\n";
  // Fills up with one long comment line: the first line, the semicolons and the final line end
  // make exactly 1048576 bytes. As a comment it adds no fault to the report, so only the size can
  // change the status.
  mib += std::string(1048576 - mib.size() - 1, ';') + "\n";
  write_file(f.path / "MIB.RTM", mib);
  EXPECT_EQ(run(f.path, {"archive", "check", "--archive", "MIB.RTM"}).status, 0);
  write_file(f.path / "MIB.RTM", mib + ";");
  EXPECT_EQ(run(f.path, {"archive", "check", "--archive", "MIB.RTM"}).status, 1);
}

TEST(ondara_archive, a_missing_users_archive_suggests_archive_add) {
  Folder f;
  std::filesystem::create_directories(f.path / "home");
  // An empty home without an archive, and none in the working folder either, so the command finds
  // nothing to read and must say how to make one.
  setenv("HOME", (f.path / "home").c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  const Result r = run(f.path, {"today"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ondara archive add \"Name,dd-mm-yyyy\" makes it"), std::string::npos) << r.err;
}

// One person once: the same name and birth date however either is written.
TEST(ondara_archive, one_person_once_however_written) {
  Folder f;
  const std::string archive =
      "Rossi Mario,15-01-1960\n"       // line 1
      "Bianchi Anna,3-7-1972 ; sister\n"
      "Rossi  Mario ,15/1/1960\n"      // line 3: the same person, other blanks and separators
      "Rossi Mario,15 gen 1960 ; again\n"  // line 4: and again
      "Rossi Mario,2-2-1990\n";        // another Rossi Mario
  write_file(f.path / "NOMI.RTM", archive);
  // Blanks around the comma and leading zeros do not make another person: name and date are
  // compared as read, so each of these is refused as already there.
  for (const char* entry : {"Rossi Mario,15-1-1960", "Rossi Mario , 15-01-1960", "Bianchi Anna,03-07-1972"}) {
    const Result add = run(f.path, {"archive", "add", entry});
    EXPECT_EQ(add.status, 1) << entry;
    EXPECT_NE(add.err.find("is already in NOMI.RTM"), std::string::npos) << add.err;
  }
  // A refused add leaves the file as it was, and the repeats already in it are not tidied up.
  EXPECT_EQ(read_file(f.path / "NOMI.RTM"), archive);

  // The whole-archive commands list the person once and name the lines.
  const Result today = run(f.path, {"today", "--date", "1-3-1994", "--sort", "name"});
  ASSERT_EQ(today.status, 0) << today.err;
  ASSERT_EQ(today.lines.size(), 4u) << today.out;  // Bianchi Anna, Rossi Mario twice (two births)
  EXPECT_NE(today.err.find("lines 1, 3, 4 are one person, Rossi Mario, 15-1-1960: listed once"), std::string::npos)
      << today.err;
  // No calendar holds one UID twice.
  const Result cal = run(f.path, {"calendar", "--everyone", "--from", "1-1-2027", "--to", "31-12-2027"});
  ASSERT_EQ(cal.status, 0) << cal.err;
  std::set<std::string> uids;
  size_t events = 0;
  for (size_t at = cal.out.find("\nUID:"); at != std::string::npos; at = cal.out.find("\nUID:", at + 1), ++events) {
    // Takes the text from the break before "UID:" to the end of that line. The search for the end
    // starts at at + 1, or it would stop at the break it began with.
    uids.insert(cal.out.substr(at, cal.out.find('\n', at + 1) - at));
  }
  EXPECT_GT(events, 0u);
  // As many different UIDs as events: repeats of one person in the archive do not turn into
  // repeated events.
  EXPECT_EQ(uids.size(), events);

  // --person: the date as read, not its text; a name unique ignoring case.
  const struct {
    const char* person;
    int status;
    const char* first_row;
  } lookups[] = {{"Rossi Mario,15-1-1960", 0, "1960-01-15,"}, {"Rossi Mario,1960-01-15", 0, "1960-01-15,"},
                 {"Rossi Mario,2-2-1990", 0, "1990-02-02,"},  {"bianchi anna", 0, "1972-07-03,"},
                 {"Bianchi Anna,3-7-1972", 0, "1972-07-03,"}, {"rossi mario", 1, ""},
                 {"Rossi Mario", 1, ""}};
  for (const auto& l : lookups) {
    // The range starts before both births, so the table begins on the birth of the person found,
    // and its first date tells which of them was picked.
    const Result t = run(f.path, {"table", "--person", l.person, "--from", "1-1-1950", "--to", "1-1-2000"});
    EXPECT_EQ(t.status, l.status) << l.person << ": " << t.err;
    if (l.status == 0) {
      ASSERT_GE(t.lines.size(), 2u) << l.person;
      EXPECT_EQ(t.lines[1].rfind(l.first_row, 0), 0u) << l.person << ": " << t.lines[1];
    } else {
      // The name alone fits two people with different births, in either case of letters, and is
      // refused instead of taking the first.
      EXPECT_NE(t.err.find("more than one person"), std::string::npos) << t.err;
    }
  }
}
