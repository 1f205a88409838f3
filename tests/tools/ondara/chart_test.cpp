// ondara chart end to end: the picture equals the replay program's own drawing of the same
// chart (in each edition and on each day count), the sheet reads back, and every bad request
// is one line, status 2 or 1, and no file, even on a full disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/tools/ondara/run.h"
#include "tests/support/command.h"

namespace fs = std::filesystem;
using ondara_test::Folder;
using ondara_test::Result;
using ondara_test::run;

namespace {

const std::string kArchive = std::string(ONDARA_SOURCE_DIR) + "/data/NOMI.RTM";

using test_support::command_output;

// A picture decoded by ImageMagick into RGB bytes.
std::string pixels(const fs::path& picture) {
  const std::string convert = fs::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
  return command_output(convert + " " + picture.string() + " -depth 8 rgb:-");
}

// The documentation's chart (Rossi Mario picked from the sample archive, March 1994 on
// 5-3-1994), drawn by a replay program from the documentation's own script, without the pointer.
std::string reference(const Folder& folder, const std::string& replay, const std::string& count = "") {
  std::string text = ondara_test::read_file(fs::path(ONDARA_SOURCE_DIR) / "docs/chart.script");
  const std::string from = "archive data/NOMI.RTM", shot = "shot docs/chart.png pointer";
  text.replace(text.find(from), from.size(), "archive " + kArchive);
  const fs::path out = folder.path / "reference.png";
  text.replace(text.find(shot), shot.size(), "shot " + out.string());
  ondara_test::write_file(folder.path / "reference.script", text);
  const std::string options = count.empty() ? "" : " --count " + count;
  EXPECT_EQ(std::system((replay + options + " " + (folder.path / "reference.script").string() + " >/dev/null").c_str()), 0);
  std::string p = pixels(out);
  fs::remove(out);
  return p;
}

}  // namespace

TEST(ondara_chart, png_is_the_windows_picture_in_each_edition_and_count) {
  Folder folder;
  struct Case {
    const char* lang;
    const char* replay;
    const char* count;
  };
  for (const Case& c : {Case{"en", ONDARA_REPLAY_EN, "original"}, Case{"it", ONDARA_REPLAY_IT, "original"},
                        Case{"en", ONDARA_REPLAY_EN, "calendar"}}) {
    const std::string want = reference(folder, c.replay, c.count);
    ASSERT_EQ(want.size(), 640u * 480 * 3);
    const Result r = run(folder.path, {"chart", "--person", "Rossi Mario", "--archive", kArchive,
                                       "--month", "5-3-1994", "--lang", c.lang, "--count", c.count,
                                       "--out", "chart.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(pixels(folder.path / "chart.png") == want) << c.lang << " " << c.count;
    fs::remove(folder.path / "chart.png");
  }
  // The calendar count moves the curves: the two pictures differ.
  EXPECT_NE(reference(folder, ONDARA_REPLAY_EN, "calendar"), reference(folder, ONDARA_REPLAY_EN));
  // Without --count the picture is the window's, on the window programs' original count.
  const Result r = run(folder.path, {"chart", "--person", "Rossi Mario", "--archive", kArchive, "--month", "5-3-1994",
                                     "--out", "chart.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(pixels(folder.path / "chart.png") == reference(folder, ONDARA_REPLAY_EN, "original"));
}

TEST(ondara_chart, a_curve_in_its_grids_colour_is_warned_of) {
  Folder folder;
  // On a blue grid a blue physical curve vanishes; a red one does not.
  const Result same = run(folder.path, {"chart", "15-1-1960", "--month", "1-3-1994", "--out", "a.svg", "--colours",
                                        "physical=blue,grid=blue"});
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_NE(same.err.find("warning: --colours: the physical curve has its grid's colour"), std::string::npos) << same.err;
  const Result other = run(folder.path, {"chart", "15-1-1960", "--month", "1-3-1994", "--out", "b.svg", "--colours",
                                         "physical=red,grid=blue"});
  ASSERT_EQ(other.status, 0) << other.err;
  EXPECT_EQ(other.err.find("physical curve"), std::string::npos) << other.err;
}

TEST(ondara_chart, sheet_reads_back_in_italian_on_letter_paper) {
  Folder folder;
  const Result r = run(folder.path, {"chart", "--person", "Rossi Mario", "--archive", kArchive, "--month",
                                     "1-3-1994", "--lang", "it", "--paper", "letter", "--out", "marzo.pdf"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string pdf = (folder.path / "marzo.pdf").string();
  const std::string text = command_output("pdftotext -layout " + pdf + " -");
  // Without --count the sheet counts calendar days, as the rest of ondara, and says so.
  for (const char* want : {"Bioritmo del mese", "Nome: Rossi Mario", "Nato il: 15-1-1960", "Mese: marzo 1994",
                           "Conteggio dei giorni: di calendario"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  }
  EXPECT_NE(command_output("pdfinfo " + pdf).find("612 x 792 pts (letter)"), std::string::npos);
}

TEST(ondara_chart, bad_requests_are_one_line_and_leave_no_file) {
  Folder folder;
  ondara_test::write_file(folder.path / "there.png", "kept");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Case> cases = {
      {{"chart", "15-1-1960", "--month", "1-3-1994", "--out", "c.gif"}, 2},
      {{"chart", "15-1-1960", "--month", "1-3-1994"}, 2},
      {{"chart", "15-1-1960", "--month", "1-3-3001", "--out", "c.png"}, 2},
      {{"chart", "15-1-1960", "--month", "31-2-1994", "--out", "c.png"}, 2},
      {{"chart", "15-1-1960", "--out", "c.png"}, 2},
      {{"chart", "15-1-1960", "--month", "1-3-1994", "--out", "c.png", "--scale", "0"}, 2},
      {{"chart", "15-1-1960", "--month", "1-3-1994", "--out", "c.png", "--grid", "dotted"}, 2},
      {{"chart", "15-1-1960", "--month", "1-3-1994", "--out", "c.png", "--colours", "general=blue"}, 2},
      {{"chart", "15-1-1960", "--month", "1-3-1994", "--out", "c.pdf", "--paper", "a3"}, 2},
      {{"chart", "15-1-1960", "--person", "Rossi Mario", "--month", "1-3-1994", "--out", "c.png"}, 2},
      {{"chart", "15-1-1960", "--month", "1-3-1994", "--out", "there.png"}, 1},
      {{"chart", "15-1-1960", "--month", "1-3-1994", "--out", "no/folder/c.pdf"}, 1},
      {{"chart", "--person", "Nobody", "--archive", kArchive, "--month", "1-3-1994", "--out", "c.png"}, 1},
  };
  for (const Case& c : cases) {
    const Result r = run(folder.path, c.args);
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(r.status, c.status) << joined << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << joined << "\n" << r.err;
    EXPECT_EQ(r.err.rfind("ondara: ", 0), 0u) << r.err;
  }
  // A full disk (a file size limit): status 1 and nothing written.
  for (const char* name : {"full.png", "full.pdf"}) {
    const Result r = run(folder.path, {"chart", "15-1-1960", "--month", "1-3-1994", "--out", name}, 2000);
    EXPECT_EQ(r.status, 1) << name << " " << r.err;
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder.path)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"there.png"});
  EXPECT_EQ(ondara_test::read_file(folder.path / "there.png"), "kept");
  // --force writes over it.
  EXPECT_EQ(run(folder.path, {"chart", "15-1-1960", "--month", "1-3-1994", "--out", "there.png", "--force"}).status, 0);
  EXPECT_EQ(pixels(folder.path / "there.png").size(), 640u * 480 * 3);
}
