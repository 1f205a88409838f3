// ondara remind under a session bus of the test's own (dbus-run-session) with a stand-in
// notification service that records each Notify call; and without a service or a bus, where
// the reminder is printed instead.
//
// The days, on the original count (--count original): born 15-1-1960, the original count on 15-1-1994 is 12418 days; 2 x 12418 = 24836
// is a multiple of 28 (emotional at zero) but 24836 is 19 past a multiple of 23 and 20 past
// one of 33, so only the emotional cycle is critical. On 16-1-1994 (12419 days, 2n = 24838)
// none is: 24838 is 21 past a multiple of 23, 2 past one of 28 and 22 past one of 33; nor on
// 14-1-1994 (12417 days, 2n = 24834: 17, 26 and 18 past). 15-1-1994 was a Saturday.
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/command.h"
#include "tests/tools/ondara/run.h"
#include "tests/support/locales.h"

namespace {

namespace fs = std::filesystem;
using test_support::command_output;
using test_support::shell_quoted;

using ondara_test::Folder;

std::string ondara() { return shell_quoted(ONDARA_PATH); }

// Runs the arguments under a fresh session bus with the stand-in service; the calls it
// recorded, what was printed on standard output and the status (the bus itself may say
// things on standard error).
struct Served {
  std::string record;  // the calls as the service wrote them
  std::string printed;
  int status = -1;
  nlohmann::json calls() const { return nlohmann::json::parse(record.empty() ? "null" : record, nullptr, false); }
};
Served served(const Folder& folder, const std::string& env, const std::string& args) {
  const fs::path record = folder.path / "calls.json";
  Served s;
  s.printed = command_output("cd " + shell_quoted(folder.path) + " && " + env + " dbus-run-session -- " +
                                 shell_quoted(ONDARA_NOTIFICATION_SERVICE) + " " + shell_quoted(record) + " -- " +
                                 ondara() + " remind " + args,
                             &s.status);
  std::ifstream in(record);
  s.record.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return s;
}

TEST(remind, one_notification_with_the_days_cycles) {
  Folder folder;
  const Served s = served(folder, "env -u LANGUAGE LC_ALL=C.UTF-8", "15-1-1960 --count original --date 15-1-1994");
  EXPECT_EQ(s.status, 0) << s.printed;
  EXPECT_EQ(s.printed, "");
  ASSERT_TRUE(s.calls().is_array()) << s.printed;
  ASSERT_EQ(s.calls().size(), 1u);
  const nlohmann::json call = s.calls()[0];
  EXPECT_EQ(call["app_name"], "Ondara");
  EXPECT_EQ(call["icon"], "ondara");
  EXPECT_EQ(call["summary"], "Critical days today, 15-1-1994");
  const std::string body = call["body"];
  EXPECT_EQ(body.rfind("15-1-1960: emotional\n", 0), 0u) << body;
  EXPECT_NE(body.find("crosses zero"), std::string::npos) << body;
  EXPECT_EQ(body.find("physical"), std::string::npos) << body;
  EXPECT_EQ(body.find("mental"), std::string::npos) << body;
}

TEST(remind, speaks_the_users_language) {
  ASSERT_FALSE(test_support::locale_folder().empty()) << "localedef failed";
  Folder folder;
  const Served s = served(folder, test_support::locale_env("it_IT"), "15-1-1960 --count original --date 15-1-1994");
  EXPECT_EQ(s.status, 0) << s.printed;
  ASSERT_EQ(s.calls().size(), 1u) << s.printed;
  EXPECT_EQ(s.calls()[0]["summary"], "Giorni critici oggi, 15-1-1994");
  const std::string body = s.calls()[0]["body"];
  EXPECT_EQ(body.rfind("15-1-1960: emotivo\n", 0), 0u) << body;
}

TEST(remind, names_reach_the_service_as_text_not_markup) {
  Folder folder;
  std::ofstream(folder.path / "NOMI.RTM") << "A & B <i>x</i>,15-01-1960\n";
  const Served s = served(folder, "env -u LANGUAGE LC_ALL=C.UTF-8", "--everyone --count original --date 15-1-1994");
  EXPECT_EQ(s.status, 0) << s.printed;
  ASSERT_EQ(s.calls().size(), 1u) << s.printed;
  const std::string body = s.calls()[0]["body"];
  EXPECT_EQ(body.rfind("A &amp; B &lt;i&gt;x&lt;/i&gt;: emotional\n", 0), 0u) << body;
}

TEST(remind, nothing_to_say_sends_nothing) {
  Folder folder;
  Served s = served(folder, "env -u LANGUAGE LC_ALL=C.UTF-8", "15-1-1960 --count original --date 16-1-1994");
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.printed, "No critical days on 16-1-1994.\n");
  EXPECT_EQ(s.calls(), nlohmann::json::array());
  s = served(folder, "env -u LANGUAGE LC_ALL=C.UTF-8", "15-1-1960 --count original --date 16-1-1994 --quiet");
  EXPECT_EQ(s.status, 0);
  EXPECT_EQ(s.printed, "");
  EXPECT_EQ(s.calls(), nlohmann::json::array());
}

TEST(remind, ahead_gathers_the_next_days_in_one_notification) {
  Folder folder;
  const Served s = served(folder, "env -u LANGUAGE LC_ALL=C.UTF-8", "15-1-1960 --count original --date 14-1-1994 --ahead 2");
  EXPECT_EQ(s.status, 0) << s.printed;
  ASSERT_EQ(s.calls().size(), 1u) << s.printed;
  EXPECT_EQ(s.calls()[0]["summary"], "Critical days from 14-1-1994 to 16-1-1994");
  const std::string body = s.calls()[0]["body"];
  EXPECT_NE(body.find("Saturday 15-1-1994, 15-1-1960: emotional\n"), std::string::npos) << body;
  EXPECT_EQ(body.find("16-1-1994"), std::string::npos) << body;
}

TEST(remind, without_a_service_or_a_bus_prints_the_reminder) {
  Folder folder;
  const std::string expected_start = "Critical days today, 15-1-1994\n15-1-1960: emotional\n";
  int status = -1;
  // A bus with nobody answering for notifications.
  std::string printed = command_output("cd " + shell_quoted(folder.path) +
                                           " && env -u LANGUAGE LC_ALL=C.UTF-8 dbus-run-session -- " + ondara() +
                                           " remind 15-1-1960 --count original --date 15-1-1994 2>/dev/null",
                                       &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(printed.rfind(expected_start, 0), 0u) << printed;
  // No bus at all.
  printed = command_output("cd " + shell_quoted(folder.path) +
                               " && env -u LANGUAGE -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 "
                               "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus XDG_RUNTIME_DIR=/nonexistent " +
                               ondara() + " remind 15-1-1960 --count original --date 15-1-1994 2>/dev/null",
                           &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(printed.rfind(expected_start, 0), 0u) << printed;
}

TEST(remind, a_wrong_ahead_is_a_usage_error) {
  int status = -1;
  const std::string said = command_output(ondara() + " remind 15-1-1960 --ahead -1 2>&1 >/dev/null", &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(said.find("--ahead"), std::string::npos) << said;
}

}  // namespace
