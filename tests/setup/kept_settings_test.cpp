// The setup's choices kept between runs: the file's place by the freedesktop rules, what a
// kept file gives back, and every file the rules do not take ignored whole.
#include "setup/kept_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/saved_environment.h"

namespace fs = std::filesystem;

namespace {

// HOME and the XDG folders of the test's own, put back afterwards.
class KeptSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/ondara_kept_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    setenv("HOME", root_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    fs::remove_all(root_);
  }
  std::string file() const { return root_ + "/.config/ondara/settings"; }
  void write(const std::string& text) const {
    fs::create_directories(root_ + "/.config/ondara");
    std::ofstream(file(), std::ios::binary) << text;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string root_;
  test_support::SavedEnvironment saved_{"HOME", "XDG_CONFIG_HOME"};  // put back when the test ends
};

// A kept file of every field, personal, with the millimetre grid, silent music, a light green
// physical curve and a black general curve.
constexpr const char* kKept =
    "ondara-settings 1\n"
    "grid_style 0\n"
    "print_target 1\n"
    "music 0\n"
    "archive_source 0\n"
    "physical_colour 2 1\n"
    "emotional_colour 4 0\n"
    "mental_colour 2 0\n"
    "general_colour 0 0\n"
    "biorhythm_grid_colour 1 1\n"
    "general_grid_colour 4 1\n";

}  // namespace

TEST_F(KeptSettings, the_place_follows_xdg_config_home_else_home) {
  EXPECT_EQ(kept_settings_path(), root_ + "/.config/ondara/settings");
  setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
  EXPECT_EQ(kept_settings_path(), "/somewhere/config/ondara/settings");
  setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
  EXPECT_EQ(kept_settings_path(), root_ + "/.config/ondara/settings");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  EXPECT_EQ(kept_settings_path(), "");
  Settings s = default_settings;
  EXPECT_FALSE(read_kept_settings(&s));
  EXPECT_EQ(keep_settings(s), ENOENT);
  EXPECT_EQ(forget_kept_settings(), 0);
}

TEST_F(KeptSettings, kept_choices_are_written_and_read_back) {
  Settings s = default_settings;
  s.grid_style = 0;
  s.music = 0;
  s.archive_source = 0;
  s.physical_colour = {2, 1};
  s.general_colour = {0, 0};
  ASSERT_EQ(keep_settings(s), 0);  // the folders made on the way
  EXPECT_EQ(read(file()), kKept);
  Settings back = default_settings;
  ASSERT_TRUE(read_kept_settings(&back));
  EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);
  EXPECT_EQ(forget_kept_settings(), 0);
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(forget_kept_settings(), 0);  // nothing kept: nothing to do
}

// Whatever the dialog could not have written is not taken: the defaults stay, and nothing
// is thrown or crashes.
TEST_F(KeptSettings, a_broken_or_foreign_file_is_ignored_whole) {
  const std::string kept = kKept;
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = kept;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"another header", replaced("ondara-settings 1", "ondara-settings 2")},
      {"no header", kept.substr(kept.find('\n') + 1)},
      {"cut short", kept.substr(0, kept.size() / 2)},
      {"a switch of 2", replaced("music 0", "music 2")},
      {"a negative switch", replaced("music 0", "music -1")},
      {"a field twice", kept + "music 1\n"},
      {"an unknown field", kept + "volume 3\n"},
      {"a blue general curve, which the dialog cannot give", replaced("general_colour 0 0", "general_colour 1 0")},
      {"a black physical curve", replaced("physical_colour 2 1", "physical_colour 0 1")},
      {"a black grid", replaced("general_grid_colour 4 1", "general_grid_colour 0 1")},
      {"light 2", replaced("physical_colour 2 1", "physical_colour 2 2")},
      {"a colour without its light", replaced("physical_colour 2 1", "physical_colour 2")},
      {"a word too many", replaced("music 0", "music 0 0")},
      {"a number with a sign", replaced("music 0", "music +0")},
      {"the names archive file's choice", replaced("archive_source 0", "archive_source 1")},
      {"binary bytes", std::string("\x7f" "ELF\0\0\x01", 7)},
      {"too large", kept + std::string(5000, '\n')},
  };
  for (const Case& c : cases) {
    write(c.text);
    Settings s = default_settings;
    EXPECT_FALSE(read_kept_settings(&s)) << c.what;
    EXPECT_EQ(std::memcmp(&s, &default_settings, sizeof s), 0) << c.what;
  }
  // Not a regular file: a folder, and a FIFO (never waited for).
  fs::remove(file());
  fs::create_directories(file());
  Settings s = default_settings;
  EXPECT_FALSE(read_kept_settings(&s));
  fs::remove(file());
  ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
  EXPECT_FALSE(read_kept_settings(&s));
}
