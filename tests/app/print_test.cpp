// The print key on the scripted PC, through the script's `print` command: the setup dialog's
// "file <pcx>" choice saves the screen as ONDARAnn.PCX and .PNG in the current folder, never
// over a file that is there; "printer" hands a one-page landscape PDF of it to a CUPS
// scheduler of the test's own; the screen and the settings stay as they were, and a failure
// only says why.
#include "app/print.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/toolbar.h"
#include "archive/names.h"
#include "charts/charts.h"
#include "platform/display/frame.h"
#include "setup/settings.h"
#include "tests/app/scenario.h"
#include "tests/support/cups_server.h"
#include "tests/support/command.h"
#include "tests/support/read_only_folder.h"

namespace fs = std::filesystem;
using scenario::Frame;

namespace {

// The standard VGA colours, written out here.
constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A chart of Rossi Mario's March 1994 on the screen, drawn through the toolbar.
platform::Script chart_on_screen() {
  platform::Script s;
  scenario::leave_splash(s);
  s.call([] {
    std::strcpy(scenario::program().entry_text, "Rossi Mario,15-1-1960");
    scenario::program().entry_changed = 1;
  });
  s.click(320, 300).wait(200);
  s.call([] {
    std::strcpy(scenario::program().forecast_date_text, "1-3-1994");
    scenario::program().forecast_changed = 1;
    refresh_forecast_display(scenario::program());
  });
  return s.click(100, 442).wait(600);
}

// Opens the setup dialog, picks "file <pcx>" under Print and saves.
platform::Script& choose_file_target(platform::Script& s) {
  return s.click(35, 30).wait(600).click(130, 245).wait(300).click(320, 400).wait(600);
}

// A picture file decoded by ImageMagick into 0xRRGGBB pixels (empty when it cannot).
std::vector<uint32_t> decode(const std::string& path) {
  const std::string raw = path + ".rgb";
  const std::string convert = fs::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
  if (std::system((convert + " " + path + " -depth 8 rgb:" + raw + " 2>/dev/null").c_str()) != 0) return {};
  std::ifstream in(raw, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> out(b.size() / 3);
  for (size_t i = 0; i < out.size(); ++i) out[i] = (b[3 * i] << 16) | (b[3 * i + 1] << 8) | b[3 * i + 2];
  fs::remove(raw);
  return out;
}

// The picture shows the frame: every pixel in the colour of its index.
::testing::AssertionResult shows(const std::vector<uint32_t>& picture, const Frame& frame) {
  if (picture.size() != frame.size()) {
    return ::testing::AssertionFailure() << "picture of " << picture.size() << " pixels";
  }
  for (size_t i = 0; i < frame.size(); ++i) {
    if (picture[i] != kVga[frame[i]]) {
      return ::testing::AssertionFailure() << "pixel (" << i % 640 << "," << i / 640 << ") index "
                                           << int(frame[i]) << " shows " << std::hex << picture[i];
    }
  }
  return ::testing::AssertionSuccess();
}

std::vector<std::string> print_lines(const platform::RunResult& r) {
  std::vector<std::string> out;
  for (const std::string& line : r.log) {
    if (line.rfind("print ", 0) == 0) out.push_back(line);
  }
  return out;
}

std::string run(const std::string& command) { return test_support::command_output(command); }

}  // namespace

TEST(print_screen, file_choice_saves_numbered_pcx_and_png_of_the_screen) {
  platform::Script s = chart_on_screen();
  choose_file_target(s);
  Frame before, after;
  Settings settings_before{};
  std::vector<uint32_t> pcx1, png1, pcx2;
  bool numbered = false;
  scenario::capture(s, &before);
  s.call([&] { settings_before = scenario::program().settings; });
  s.print().print();
  scenario::capture(s, &after);
  s.call([&] {
    numbered = fs::exists("ONDARA01.PCX") && fs::exists("ONDARA01.PNG") &&
               fs::exists("ONDARA02.PCX") && fs::exists("ONDARA02.PNG") && !fs::exists("ONDARA03.PCX");
    pcx1 = decode("ONDARA01.PCX");
    png1 = decode("ONDARA01.PNG");
    pcx2 = decode("ONDARA02.PCX");
  });
  const platform::RunResult r = scenario::run(s);
  ASSERT_FALSE(r.script_error) << r.error;
  EXPECT_EQ(print_lines(r), (std::vector<std::string>{"print ONDARA01.PCX saved", "print ONDARA02.PCX saved"}));
  EXPECT_TRUE(numbered);
  // A chart is on the screen: the physical curve's blue (1) stands in the monthly chart.
  ASSERT_GT(scenario::count_colour(before, 43, 107, 600, 207, 1), 100);
  EXPECT_TRUE(shows(pcx1, before));
  EXPECT_TRUE(shows(png1, before));
  EXPECT_TRUE(shows(pcx2, before));
  EXPECT_EQ(scenario::first_differences(before, after), "");
  EXPECT_EQ(std::memcmp(&settings_before, &scenario::program().settings, sizeof scenario::program().settings), 0);
}

TEST(print_screen, never_writes_over_a_file_that_is_there) {
  platform::Script s;
  scenario::leave_splash(s);
  choose_file_target(s);
  std::string kept;
  bool second = false;
  s.call([] { std::ofstream("ONDARA01.PNG") << "someone's picture"; });
  s.print();
  s.call([&] {
    std::ifstream in("ONDARA01.PNG");
    std::getline(in, kept);
    second = fs::exists("ONDARA02.PCX") && fs::exists("ONDARA02.PNG") && !fs::exists("ONDARA01.PCX");
  });
  const platform::RunResult r = scenario::run(s);
  EXPECT_EQ(print_lines(r), std::vector<std::string>{"print ONDARA02.PCX saved"});
  EXPECT_EQ(kept, "someone's picture");
  EXPECT_TRUE(second);
}

TEST(print_screen, a_folder_that_cannot_be_written_is_reported_and_the_program_goes_on) {
  platform::Script s;
  scenario::leave_splash(s);
  choose_file_target(s);
  std::unique_ptr<test_support::ReadOnlyFolder> read_only;
  std::string why_not;
  s.call([&] {
    read_only = std::make_unique<test_support::ReadOnlyFolder>(".");
    why_not = read_only->why_not();
  });
  s.print();
  s.call([&] { read_only.reset(); });
  s.click(605, 30).wait(600);  // Exit!
  const platform::RunResult r = scenario::run(s);
  EXPECT_EQ(why_not, "");
  EXPECT_EQ(print_lines(r),
            std::vector<std::string>{"print ONDARA01.PCX not saved: the folder cannot be written"});
  EXPECT_FALSE(r.ended_by_script);
  EXPECT_EQ(r.status, 0);
}

TEST(print_screen, printer_choice_sends_a_landscape_page_of_the_screen_to_cups) {
  test_support::CupsServer cups;
  if (!cups.ready()) GTEST_SKIP() << "no CUPS scheduler of our own here: " << cups.why_not();
  platform::Script s = chart_on_screen();  // "printer" is the setting at start
  Frame before, after;
  scenario::capture(s, &before);
  s.print();
  scenario::capture(s, &after);
  const platform::RunResult r = scenario::run(s);
  EXPECT_EQ(print_lines(r), std::vector<std::string>{"print sent to the printer ondara-test"});
  EXPECT_EQ(scenario::first_differences(before, after), "");
  ASSERT_TRUE(cups.wait_for_job()) << "no job arrived at " << cups.job_path();
  const std::string info = run("pdfinfo " + cups.job_path());
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("841.89 x 595.276 pts"), std::string::npos) << info;
  const fs::path images = fs::path(cups.job_path()).parent_path();
  run("pdfimages -png " + cups.job_path() + " " + (images / "picture").string());
  EXPECT_TRUE(shows(decode((images / "picture-000.png").string()), before));
}

TEST(print_screen, no_printer_is_reported_and_the_program_goes_on) {
  test_support::CupsServer cups;
  if (!cups.ready()) GTEST_SKIP() << "no CUPS scheduler of our own here: " << cups.why_not();
  cups.remove_queue();
  platform::Script s;
  scenario::leave_splash(s);
  s.print();
  s.click(605, 30).wait(600);  // Exit!
  const platform::RunResult r = scenario::run(s);
  EXPECT_EQ(print_lines(r),
            std::vector<std::string>{"print not printed: no printer (choose file <pcx> in SetUp)"});
  EXPECT_FALSE(r.ended_by_script);
  EXPECT_EQ(r.status, 0);
}
