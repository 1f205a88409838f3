// The run's own folder: made, entered, left and removed with what it holds; the archive read
// for a run.
#include "platform/hosts/script/run_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/hosts/script/script_host.h"

namespace fs = std::filesystem;

namespace {

// mkdtemp writes the folder's final name over the X's, so the pattern has to be a writable array
// and not a string literal. The caller removes the folder.
fs::path make_dir() {
  char pattern[] = "/tmp/ondara_run_folder_test.XXXXXX";
  const char* dir = mkdtemp(pattern);
  EXPECT_NE(dir, nullptr);
  return dir ? fs::path(dir) : fs::temp_directory_path();
}

TEST(read_archive, takes_only_a_regular_file_and_as_much_as_the_program_reads) {
  const fs::path dir = make_dir();
  // The unnamed stream is destroyed at the end of its statement, so the file is flushed and closed
  // before anything reads it.
  std::ofstream(dir / "small", std::ios::binary) << "Rossi Mario,15-1-1960\r\n";
  std::ofstream(dir / "large", std::ios::binary)
      << std::string(platform::kArchiveCopyLimit + 10, 'x');
  fs::create_directory(dir / "folder");
  // Opening a fifo for reading blocks until a writer appears, and none ever does here.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* why;
    size_t size;
  };
  // An empty `why` means success. "large" is 10 bytes over the limit and is cut to the limit
  // without an error.
  const Case cases[] = {
      {"small", "", 23},
      {"large", "", platform::kArchiveCopyLimit},
      {"missing", "no such file", 0},
      {"folder", "not a regular file", 0},
      {"fifo", "not a regular file", 0},  // never opened: it would hold the run up
  };
  for (const Case& c : cases) {
    std::string data;
    EXPECT_EQ(platform::read_archive(dir / c.name, &data), c.why) << c.name;
    EXPECT_EQ(data.size(), c.size) << c.name;
  }
  std::string data;
  ASSERT_EQ(platform::read_archive(dir / "small", &data), "");
  EXPECT_EQ(data, "Rossi Mario,15-1-1960\r\n") << "byte for byte";
  fs::remove_all(dir);
}

TEST(RunFolder, is_entered_and_then_removed_with_what_it_holds) {
  // The test never enters `back` itself, so finding it as the current folder afterwards shows that
  // RunFolder goes to the folder it was given.
  const fs::path back = make_dir();
  fs::path made;
  {
    // The inner block ends this object's life, and its destructor does the leaving and the
    // removing checked below.
    platform::RunFolder folder(back);
    std::string error;
    ASSERT_TRUE(folder.enter(&error)) << error;
    made = folder.path();
    EXPECT_EQ(fs::current_path(), made);
    EXPECT_EQ(made.parent_path(), fs::temp_directory_path());
    EXPECT_EQ(made.filename().string().rfind("ondara-run-", 0), 0u) << made;
    // Relative names land in the run's folder because it was entered. The nested folder shows that
    // removal goes deeper than one level.
    std::ofstream("NOMI.RTM") << "x";
    fs::create_directories("inner/deeper");
    std::ofstream("inner/deeper/ONDARA01.PCX") << "y";
  }
  EXPECT_EQ(fs::current_path(), back);
  EXPECT_FALSE(fs::exists(made));
  fs::remove_all(back);
}

TEST(remove_entries, removes_the_files_and_empty_folders_of_the_folder_open_as_the_descriptor) {
  // What a run leaves in its folder is files (the archive copy, what `print` wrote); a folder
  // inside is removed once it is empty, one that still holds something stays.
  const fs::path dir = make_dir();
  std::ofstream(dir / "a") << "1";
  // A name with a leading dot must go too, although a shell's `*` would pass it over.
  std::ofstream(dir / ".hidden") << "2";
  fs::create_directory(dir / "empty");
  fs::create_directories(dir / "full");
  std::ofstream(dir / "full/kept") << "3";
  // O_DIRECTORY makes the open fail on anything that is not a folder.
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  platform::remove_entries(fd);
  close(fd);
  EXPECT_TRUE(fs::exists(dir)) << "the folder itself stays";
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    left.push_back(fs::relative(entry.path(), dir).string());
  }
  // A directory iterator gives its entries in no set order, so they are sorted before the
  // comparison.
  std::sort(left.begin(), left.end());
  // "full/kept" survives because the removal does not go down into folders, unlike the one
  // RunFolder does.
  EXPECT_EQ(left, (std::vector<std::string>{"full", "full/kept"}));
  fs::remove_all(dir);
}

}  // namespace
