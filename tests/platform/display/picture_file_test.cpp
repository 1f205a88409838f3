// Saving a file whole: an existing file is kept unless replacing is asked for, and a failure
// leaves nothing behind in the folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/picture_file.h"
#include "tests/support/read_only_folder.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own. A temporary file left behind by a save therefore
// shows up as one entry too many in files().
class SaveFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X, so it needs a string it can change.
    std::string pattern = (fs::temp_directory_path() / "ondara-save-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The owner gets full rights back first, because entries cannot be removed from a folder
    // without write permission.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Counts direct entries only, with hidden files and subfolders included.
  size_t files() { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
  fs::path dir;
  const std::vector<uint8_t> bytes{'n', 'e', 'w'};
};

}  // namespace

TEST_F(SaveFile, writes_a_new_file) {
  const fs::path p = dir / "a.png";
  EXPECT_EQ(platform::save_file_whole(p.c_str(), bytes, false), 0);
  EXPECT_EQ(read(p), "new");
  EXPECT_EQ(files(), 1u);
}

TEST_F(SaveFile, keeps_an_existing_file_unless_asked_to_replace_it) {
  const fs::path p = dir / "a.png";
  std::ofstream(p) << "old";
  EXPECT_EQ(platform::save_file_whole(p.c_str(), bytes, false), EEXIST);
  EXPECT_EQ(read(p), "old");
  // Still one entry: the refused save left no second file next to the old one.
  EXPECT_EQ(files(), 1u);
  EXPECT_EQ(platform::save_file_whole(p.c_str(), bytes, true), 0);
  EXPECT_EQ(read(p), "new");
  EXPECT_EQ(files(), 1u);
}

TEST_F(SaveFile, a_missing_folder_fails_and_leaves_nothing) {
  const fs::path p = dir / "no" / "a.png";
  EXPECT_EQ(platform::save_file_whole(p.c_str(), bytes, true), ENOENT);
  EXPECT_EQ(files(), 0u);
}

TEST_F(SaveFile, a_folder_that_cannot_be_written_fails_and_leaves_nothing) {
  {
    test_support::ReadOnlyFolder read_only(dir);
    ASSERT_TRUE(read_only.ready()) << read_only.why_not();
    // The expected code comes from the helper object, and both the keeping and the replacing save
    // must report it.
    EXPECT_EQ(platform::save_file_whole((dir / "a.png").c_str(), bytes, false), read_only.error());
    EXPECT_EQ(platform::save_file_whole((dir / "a.png").c_str(), bytes, true), read_only.error());
  }
  EXPECT_EQ(files(), 0u);
}

TEST_F(SaveFile, a_folder_that_is_a_file_fails_and_leaves_nothing) {
  std::ofstream(dir / "plain") << "x";
  // A plain file stands where the path needs a folder, so the error is ENOTDIR and not the ENOENT
  // of a missing folder.
  EXPECT_EQ(platform::save_file_whole((dir / "plain" / "a.png").c_str(), bytes, true), ENOTDIR);
  EXPECT_EQ(read(dir / "plain"), "x");
  EXPECT_EQ(files(), 1u);
}
