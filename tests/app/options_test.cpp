// The window programs' command line: what each option sets, the help and the version, and
// the one-line refusal with status 2 of an unknown option or a bad value.
#include "app/options.h"

#include "app/state.h"
#include "platform/host.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace {

// What one call of read_options left behind: its status (-1 to go on and run the program, 0 or 2
// to end with that status), the options, and the text sent to each stream.
struct Outcome {
  int status;
  ProgramOptions options;
  std::string out, err;
};

// Puts a full program path in front of the arguments, as a shell would, while the tests expect
// messages to name just "ondara_en". The archive starts as "untouched": a successful read replaces
// it even when no archive is given, so finding it afterwards shows that the options were left
// alone.
Outcome read(std::vector<const char*> args) {
  args.insert(args.begin(), "/usr/bin/ondara_en");
  Outcome o;
  o.options.archive = "untouched";
  std::ostringstream out, err;
  o.status = read_options(static_cast<int>(args.size()), args.data(), &o.options, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

TEST(read_options, none_runs_the_program_as_before) {
  const Outcome o = read({});
  EXPECT_EQ(o.status, -1);
  // Empty rather than "untouched": a successful read also sets what the command line does not
  // mention.
  EXPECT_EQ(o.options.archive, "");
  EXPECT_FALSE(o.options.fullscreen);
  EXPECT_EQ(o.options.scale, 0);
  EXPECT_EQ(o.options.count, DayCount::original);
  EXPECT_EQ(o.out + o.err, "");
}

TEST(read_options, each_option_sets_its_field) {
  Outcome o = read({"--archive", "/home/anna/my names.rtm", "--fullscreen", "--scale", "3"});
  ASSERT_EQ(o.status, -1) << o.err;
  EXPECT_EQ(o.options.archive, "/home/anna/my names.rtm");
  EXPECT_TRUE(o.options.fullscreen);
  EXPECT_EQ(o.options.scale, 3);

  // The form with "=" in one argument. Each read starts from a fresh Outcome, so fullscreen is
  // false here although the read before set it.
  o = read({"--scale=1", "--archive=x.rtm"});
  ASSERT_EQ(o.status, -1) << o.err;
  EXPECT_EQ(o.options.scale, 1);
  EXPECT_EQ(o.options.archive, "x.rtm");
  EXPECT_FALSE(o.options.fullscreen);

  // The largest scale taken; 11 is among the refused values below.
  o = read({"--scale", "10"});
  ASSERT_EQ(o.status, -1) << o.err;
  EXPECT_EQ(o.options.scale, 10);

  o = read({"--count", "calendar"});
  ASSERT_EQ(o.status, -1) << o.err;
  EXPECT_EQ(o.options.count, DayCount::calendar);
  // Calendar first, then original: the later value wins even when it is the default.
  o = read({"--count=calendar", "--count=original"});
  ASSERT_EQ(o.status, -1) << o.err;
  EXPECT_EQ(o.options.count, DayCount::original);
}

TEST(ondara_command_line, hands_the_window_settings_and_the_program_to_the_host) {
  const char* args[] = {"ondara_it", "--fullscreen", "--scale", "2", "--count", "calendar",
                        nullptr};
  host::WindowSettings window;
  bool handed_a_program = false;
  // The lambda takes the host's place, so no window opens; it notes what it was handed and never
  // calls entry. Its 7 differs from the statuses 0 and 2 that the command line gives by itself, so
  // a 7 coming back must be the host's. The count of 6 leaves out the closing null pointer.
  const int status = ondara_command_line(
      6, const_cast<char**>(args),
      [&](const host::WindowSettings& asked, const std::function<int()>& entry) {
        window = asked;
        handed_a_program = static_cast<bool>(entry);
        return 7;
      });
  EXPECT_EQ(status, 7) << "the host's status is the program's";
  EXPECT_TRUE(handed_a_program);
  EXPECT_TRUE(window.fullscreen);
  EXPECT_EQ(window.scale, 2);
}

TEST(ondara_command_line, help_and_wrong_options_end_before_the_host_runs_anything) {
  // One case for each early end: help with 0, a refused value with 2. A return of 7 or a set flag
  // would mean that the host had been reached.
  for (const auto& [option, expected] : {std::pair{"--help", 0}, std::pair{"--scale=0", 2}}) {
    const char* args[] = {"ondara_it", option, nullptr};
    bool ran = false;
    const int status = ondara_command_line(
        2, const_cast<char**>(args), [&](const host::WindowSettings&, const std::function<int()>&) {
          ran = true;
          return 7;
        });
    EXPECT_EQ(status, expected) << option;
    EXPECT_FALSE(ran) << option;
  }
}

// The day count is held twice, in the options and as chart_day_count, which must start equal to
// it; a state made without options starts with the original count.
TEST(ProgramState, starts_with_the_options_and_their_day_count) {
  ProgramOptions options;
  options.count = DayCount::calendar;
  options.scale = 2;
  const ProgramState state(options);
  EXPECT_EQ(state.chart_day_count, DayCount::calendar);
  EXPECT_EQ(state.program_options.scale, 2);
  const ProgramState plain;
  EXPECT_EQ(plain.chart_day_count, DayCount::original);
}

// The two forms are mixed on purpose: "--scale 2" followed by "--scale=4" gives 4.
TEST(read_options, option_given_twice_takes_the_last_value) {
  const Outcome o = read({"--archive", "a.rtm", "--scale", "2", "--archive", "b.rtm", "--scale=4"});
  ASSERT_EQ(o.status, -1) << o.err;
  EXPECT_EQ(o.options.archive, "b.rtm");
  EXPECT_EQ(o.options.scale, 4);
}

TEST(read_options, help_lists_every_option_and_ends_with_status_0) {
  for (const char* help : {"--help", "-h"}) {
    const Outcome o = read({help});
    EXPECT_EQ(o.status, 0) << help;
    EXPECT_EQ(o.err, "");
    EXPECT_NE(o.out.find("Usage: ondara_en"), std::string::npos) << o.out;
    for (const char* option : {"--archive FILE", "--fullscreen", "--scale N",
                               "--count original|calendar", "--version"}) {
      EXPECT_NE(o.out.find(option), std::string::npos) << option << " in\n" << o.out;
    }
    EXPECT_EQ(o.options.archive, "untouched") << "the program does not run";
  }
}

TEST(read_options, version_is_the_projects) {
  const Outcome o = read({"--version"});
  EXPECT_EQ(o.status, 0);
  // The version macro must be a string literal, since it is joined to its neighbours at compile
  // time.
  EXPECT_EQ(o.out, "ondara_en " ONDARA_PROJECT_VERSION "\n");
  EXPECT_EQ(o.err, "");
}

TEST(read_options, unknown_option_or_bad_value_is_one_line_and_status_2) {
  // Besides unknown names, the table holds values just outside the range (0 and 11), a wrong
  // letter case ("Calendar"), empty values in both forms, a bare file name, and a good option
  // followed by a bad one, which refuses the whole line.
  const std::vector<std::vector<const char*>> cases = {
      {"--bogus"},       {"-x"},          {"NOMI.RTM"},           {"--archive"},
      {"--scale"},       {"--scale", "0"}, {"--scale", "11"},     {"--scale", "2.5"},
      {"--scale", "two"}, {"--scale=-1"},  {"--fullscreen=no"},   {"--fullscreen", "--bogus"},
      {"--count"},       {"--count", "julian"}, {"--count", "Calendar"}, {"--count="},
      {"--count", "1"},  {"--count", "0"},       {"--archive", ""},      {"--archive="},
  };
  for (const auto& args : cases) {
    const Outcome o = read(args);
    std::string shown;
    for (const char* a : args) shown += std::string(a) + " ";
    EXPECT_EQ(o.status, 2) << shown;
    EXPECT_EQ(o.out, "") << shown;
    EXPECT_EQ(o.err.rfind("ondara_en: ", 0), 0u) << shown << "-> " << o.err;
    // Needed before the next check: with empty text, find gives npos and size() - 1 wraps round to
    // the same value, so the comparison would pass.
    ASSERT_FALSE(o.err.empty());
    // The first line end is also the last character, hence exactly one line.
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << shown << "-> " << o.err;
    EXPECT_EQ(o.options.archive, "untouched") << shown;
  }
}

}  // namespace
