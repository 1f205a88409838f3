// ondara calendar --alarm: each event carries a display alarm, read back with python3-icalendar;
// HH:MM is that time on the day itself (a trigger after the all-day event's start), -PnD that
// many days before it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/command.h"
#include "tests/tools/ondara/run.h"

namespace {

namespace fs = std::filesystem;
using test_support::command_output;
using test_support::shell_quoted;

using ondara_test::Folder;

// For each event of the file: its day, and for each alarm its action, its trigger as a signed
// number of minutes from the event's start (with what it is related to) and its description.
const char* const kReader =
    "import sys, icalendar\n"
    "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
    "for e in cal.walk('VEVENT'):\n"
    "    s = e.decoded('DTSTART')\n"
    "    for a in e.walk('VALARM'):\n"
    "        t = a['TRIGGER']\n"
    "        minutes = int(t.dt.total_seconds() // 60)\n"
    "        related = t.params.get('RELATED', 'START')\n"
    "        print('%d-%d-%d %s %d %s %s' % (s.day, s.month, s.year, a['ACTION'], minutes, related,\n"
    "                                       a['DESCRIPTION'] == e['SUMMARY']))\n";

std::string alarms(const Folder& f, const std::string& alarm) {
  int status = -1;
  const fs::path ics = f.path / "c.ics";
  command_output(shell_quoted(ONDARA_PATH) + " calendar 15-1-1960 --count original --from 14-1-1994 --to 16-1-1994 --cycles emotional "
                     "--alarm " + alarm + " --out " + shell_quoted(ics),
                 &status);
  EXPECT_EQ(status, 0) << alarm;
  std::ofstream(f.path / "read.py") << kReader;
  return command_output("/usr/bin/python3 " + shell_quoted(f.path / "read.py") + " " + shell_quoted(ics) + " 2>&1");
}

TEST(calendar_alarm, each_event_reminds_at_the_time_asked) {
  Folder f;
  // On the original count 15-1-1994 is the one emotional critical day of the range (12418
  // days, 24836 = 887 x 28).
  struct Case {
    const char* alarm;
    const char* expected;
  };
  const Case cases[] = {
      {"08:30", "15-1-1994 DISPLAY 510 START True\n"},      // 8 h 30 min after the day's start
      {"00:00", "15-1-1994 DISPLAY 0 START True\n"},
      {"23:59", "15-1-1994 DISPLAY 1439 START True\n"},
      {"-P1D", "15-1-1994 DISPLAY -1440 START True\n"},     // the day before, at midnight
      {"-P7D", "15-1-1994 DISPLAY -10080 START True\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(alarms(f, c.alarm), c.expected) << c.alarm;
}

TEST(calendar_alarm, without_alarm_no_valarm) {
  Folder f;
  int status = -1;
  const std::string ics = command_output(shell_quoted(ONDARA_PATH) + " calendar 15-1-1960 --from 1-1-1994 --to 31-1-1994", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(ics.find("BEGIN:VEVENT"), std::string::npos);
  EXPECT_EQ(ics.find("VALARM"), std::string::npos);
}

TEST(calendar_alarm, a_wrong_alarm_is_a_usage_error) {
  for (const char* alarm : {"24:00", "8:30", "08:60", "-P0D", "-P1W", "-PD", "-P400D", "P1D", "08:30x", "tomorrow"}) {
    int status = -1;
    const std::string said = command_output(shell_quoted(ONDARA_PATH) + " calendar 15-1-1960 --from 1-1-1994 --to "
                                            "31-1-1994 --alarm=" + alarm + " 2>&1 >/dev/null",
                                            &status);
    EXPECT_EQ(status, 2) << alarm;
    EXPECT_NE(said.find("--alarm"), std::string::npos) << alarm << ": " << said;
  }
}

}  // namespace
