// The setup's "Archive" switch set to personal, in a program that keeps the user's choices (as
// the window programs do): the user's archive read on Save and written when the list takes a
// typed person, the choices kept between runs and forgotten with "nomi.rtm" again; with the
// default settings nothing is written anywhere. HOME and the XDG folders are the test's own.
#include <gtest/gtest.h>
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

#include "archive/names.h"
#include "platform/hosts/title_message.h"
#include "setup/settings.h"
#include "tests/app/scenario.h"
#include "tests/support/saved_environment.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSetupX = 35, kSetupY = 30;
constexpr int kSwitchX = 130, kArchiveFileY = 350, kPersonalY = 365;
constexpr int kSaveX = 320, kSetupButtonY = 400;

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Every file under a folder, as paths relative to it.
std::vector<std::string> files_under(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_directory()) out.push_back(fs::relative(e.path(), dir).string());
  }
  return out;
}

// The setup dialog: the Archive switch to personal or to the names archive file, then Save.
platform::Script& save_archive_choice(platform::Script& s, int y) {
  return s.click(kSetupX, kSetupY).wait(600).click(kSwitchX, y).wait(300).click(kSaveX, kSetupButtonY).wait(600);
}

// Hands the main loop an entry, as the archive dialog's entry line would.
platform::Script& hand_entry(platform::Script& s, const char* entry) {
  s.call([entry] {
    std::strcpy(scenario::program().entry_text, entry);
    scenario::program().entry_changed = 1;
  });
  return s.click(320, 300).wait(200);
}

// The list's entries, in order.
std::vector<std::string> listed() {
  const NameList& list = scenario::program().name_list;
  return std::vector<std::string>(list.entries, list.entries + list.count);
}

// The kept file of the default choices with the personal archive, as the program writes it.
constexpr const char* kKeptDefaultsPersonal =
    "ondara-settings 1\n"
    "grid_style 1\n"
    "print_target 1\n"
    "music 1\n"
    "archive_source 0\n"
    "physical_colour 1 0\n"
    "emotional_colour 4 0\n"
    "mental_colour 2 0\n"
    "general_colour 0 1\n"
    "biorhythm_grid_colour 1 1\n"
    "general_grid_colour 4 1\n";

class PersonalArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/ondara_personal_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    root_ = dir;
    home_ = root_ / "home";
    fs::create_directories(home_);
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    // The names archive file of the "nomi.rtm" choice, outside home.
    names_file_ = root_ / "names" / "NOMI.RTM";
    write(names_file_, "Verdi Luca,3-3-1980\n");
    options_.archive = names_file_.string();
    options_.keep_choices = true;
    platform::take_why();
  }
  void TearDown() override {
    fs::remove_all(root_);
  }
  fs::path user_archive() const { return home_ / ".local/share/ondara/NOMI.RTM"; }
  fs::path kept_file() const { return home_ / ".config/ondara/settings"; }

  fs::path root_, home_, names_file_;
  ProgramOptions options_;
  // Put back when the test ends.
  test_support::SavedEnvironment saved_{"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
};

}  // namespace

// Save with "personal": the choices are kept, the list is the user's archive, and a typed
// person joins that file exactly when the list takes it.
TEST_F(PersonalArchive, save_reads_the_users_archive_and_a_typed_person_joins_it) {
  write(user_archive(), "Bianchi Anna,2-2-1970\n");
  static std::vector<std::string> at_start, after_save, after_add;
  static std::string file_after_add, file_after_repeat, file_after_date_alone;
  const fs::path archive = user_archive();
  platform::Script s;
  scenario::leave_splash(s);
  s.call([] { at_start = listed(); });
  save_archive_choice(s, kPersonalY);
  s.call([] { after_save = listed(); });
  hand_entry(s, "Rossi Mario,15-1-1960");
  s.call([archive] {
    after_add = listed();
    file_after_add = read(archive);
  });
  hand_entry(s, "Rossi Mario,15-1-1960");  // byte-equal: the list and the file keep one
  s.call([archive] { file_after_repeat = read(archive); });
  hand_entry(s, "1-2-1990");  // a date alone joins no list
  s.call([archive] { file_after_date_alone = read(archive); });
  scenario::run(s, options_);
  EXPECT_EQ(at_start, std::vector<std::string>{"Verdi Luca,3-3-1980"});
  EXPECT_EQ(after_save, std::vector<std::string>{"Bianchi Anna,2-2-1970"});
  EXPECT_EQ(after_add, (std::vector<std::string>{"Bianchi Anna,2-2-1970", "Rossi Mario,15-1-1960"}));
  EXPECT_EQ(file_after_add, "Bianchi Anna,2-2-1970\nRossi Mario,15-1-1960\n");
  EXPECT_EQ(file_after_repeat, file_after_add);
  EXPECT_EQ(file_after_date_alone, file_after_add);
  EXPECT_EQ(read(kept_file()), kKeptDefaultsPersonal);
  EXPECT_EQ(read(names_file_), "Verdi Luca,3-3-1980\n");
}

// A full personal list takes no one more: the file is not written, and the title says why.
TEST_F(PersonalArchive, a_full_list_writes_nothing) {
  std::string thirty;
  for (int i = 0; i < 30; ++i) thirty += "Person " + std::to_string(10 + i) + ",1-1-1960\r\n";
  write(user_archive(), thirty);
  static std::string said;
  platform::Script s;
  scenario::leave_splash(s);
  save_archive_choice(s, kPersonalY);
  s.call([] { platform::take_why(); });
  hand_entry(s, "Rossi Mario,15-1-1960");
  s.call([] { said = platform::take_why(); });
  scenario::run(s, options_);
  EXPECT_EQ(said, "not added to the archive: it holds 30 people, the most it can");
  EXPECT_EQ(read(user_archive()), thirty);
}

// The next run starts with the kept choices and the user's archive; "nomi.rtm" saved again
// removes the kept file, reads the names archive file again and writes no archive after that.
TEST_F(PersonalArchive, the_next_run_starts_personal_and_nomi_rtm_again_forgets_it) {
  std::string kept = kKeptDefaultsPersonal;
  kept.replace(kept.find("grid_style 1"), 12, "grid_style 0");
  write(kept_file(), kept);
  write(user_archive(), "Bianchi Anna,2-2-1970\n");
  static Settings at_start;
  static std::vector<std::string> listed_at_start, after_save;
  static bool kept_after_save = true;
  const fs::path kept_path = kept_file();
  platform::Script s;
  scenario::leave_splash(s);
  s.call([] {
    at_start = scenario::program().settings;
    listed_at_start = listed();
  });
  save_archive_choice(s, kArchiveFileY);
  s.call([kept_path] {
    after_save = listed();
    kept_after_save = fs::exists(kept_path);
  });
  hand_entry(s, "Rossi Mario,15-1-1960");
  scenario::run(s, options_);
  EXPECT_EQ(at_start.grid_style, 0);
  EXPECT_EQ(at_start.archive_source, 0);
  EXPECT_EQ(listed_at_start, std::vector<std::string>{"Bianchi Anna,2-2-1970"});
  EXPECT_FALSE(kept_after_save);
  EXPECT_EQ(after_save, std::vector<std::string>{"Verdi Luca,3-3-1980"});
  EXPECT_EQ(read(user_archive()), "Bianchi Anna,2-2-1970\n");
  EXPECT_EQ(read(names_file_), "Verdi Luca,3-3-1980\n");

  // And the run after that is the program with its defaults.
  static Settings third;
  platform::Script again;
  scenario::leave_splash(again);
  again.call([] { third = scenario::program().settings; });
  scenario::run(again, options_);
  EXPECT_EQ(std::memcmp(&third, &default_settings, sizeof third), 0);
}

// Where only ~/NOMI.RTM exists, that is the user's archive: read on Save and written there.
TEST_F(PersonalArchive, the_old_place_in_home_is_the_users_archive_where_only_it_exists) {
  write(home_ / "NOMI.RTM", "Bianchi Anna,2-2-1970");  // its last line without a line end
  static std::vector<std::string> after_save;
  platform::Script s;
  scenario::leave_splash(s);
  save_archive_choice(s, kPersonalY);
  s.call([] { after_save = listed(); });
  hand_entry(s, "Rossi Mario,15-1-1960");
  scenario::run(s, options_);
  EXPECT_EQ(after_save, std::vector<std::string>{"Bianchi Anna,2-2-1970"});
  EXPECT_EQ(read(home_ / "NOMI.RTM"), "Bianchi Anna,2-2-1970\nRossi Mario,15-1-1960\n");
  EXPECT_FALSE(fs::exists(user_archive()));
}

// With the default choices nothing is written, at home or in the program's folder, whatever is
// typed or saved; a broken kept file is ignored (the defaults, the names archive file) and left
// as it is.
TEST_F(PersonalArchive, default_choices_and_a_broken_kept_file_write_nothing) {
  for (const bool broken : {false, true}) {
    if (broken) write(kept_file(), "ondara-settings 1\ngrid_style 7\n");
    const std::vector<std::string> home_before = files_under(home_);
    static std::vector<std::string> listed_at_start, in_folder;
    static Settings at_start;
    platform::Script s;
    scenario::leave_splash(s);
    s.call([] {
      at_start = scenario::program().settings;
      listed_at_start = listed();
    });
    hand_entry(s, "Rossi Mario,15-1-1960");
    save_archive_choice(s, kArchiveFileY);
    hand_entry(s, "Neri Carla,4-4-1984");
    s.call([] { in_folder = files_under("."); });
    scenario::run(s, options_);
    EXPECT_EQ(std::memcmp(&at_start, &default_settings, sizeof at_start), 0) << broken;
    EXPECT_EQ(listed_at_start, std::vector<std::string>{"Verdi Luca,3-3-1980"}) << broken;
    EXPECT_EQ(files_under(home_), home_before) << broken;
    EXPECT_EQ(in_folder, std::vector<std::string>{}) << broken;
    EXPECT_EQ(read(names_file_), "Verdi Luca,3-3-1980\n") << broken;
  }
  EXPECT_EQ(read(kept_file()), "ondara-settings 1\ngrid_style 7\n");
}
