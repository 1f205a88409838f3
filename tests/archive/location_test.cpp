// The archive's default places, each case in a fresh folder of its own standing for the home
// folder and the current folder.
#include "archive/location.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Gives a test its own folder tree and points the process at it: HOME and the current folder lead
// into the tree and XDG_DATA_HOME is unset. These settings are process-wide, so the constructor
// sets them all afresh, whatever an earlier test left behind.
struct Place {
  fs::path root, home, work;
  Place() {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/ondara_location_test.XXXXXX";
    root = mkdtemp(pattern);
    home = root / "home";
    work = root / "work";
    fs::create_directories(home);
    fs::create_directories(work);
    fs::current_path(work);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
  }
  ~Place() {
    // Step out of the tree before deleting it, as the current folder lies inside.
    fs::current_path("/");
    fs::remove_all(root);
  }
  static void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next lookup.
    std::ofstream(path) << "Rossi,1-1-1960\n";
  }
};

}  // namespace

TEST(user_archive_path, freedesktop_place_or_the_old_one) {
  Place p;
  const std::string xdg = (p.home / ".local/share/ondara/NOMI.RTM").string();
  EXPECT_EQ(user_archive_path(), xdg);  // neither exists: the freedesktop place
  Place::touch(p.home / "NOMI.RTM");
  EXPECT_EQ(user_archive_path(), (p.home / "NOMI.RTM").string());  // only the old one exists
  Place::touch(xdg);
  EXPECT_EQ(user_archive_path(), xdg);  // both: the freedesktop place

  setenv("XDG_DATA_HOME", (p.root / "data").c_str(), 1);
  // The variable now names a folder without an archive, so the old place wins; the file under
  // .local/share is no longer considered.
  EXPECT_EQ(user_archive_path(), (p.root / "home/NOMI.RTM").string());
  Place::touch(p.root / "data/ondara/NOMI.RTM");
  EXPECT_EQ(user_archive_path(), (p.root / "data/ondara/NOMI.RTM").string());
  setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
  EXPECT_EQ(user_archive_path(), xdg);
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(user_archive_path(), xdg);

  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  // With neither variable set there is no place to name, and the result is empty.
  EXPECT_EQ(user_archive_path(), "");
  setenv("XDG_DATA_HOME", (p.root / "data").c_str(), 1);
  EXPECT_EQ(user_archive_path(), (p.root / "data/ondara/NOMI.RTM").string());
}

TEST(default_archive_path, the_current_folder_first) {
  Place p;
  EXPECT_EQ(default_archive_path(), (p.home / ".local/share/ondara/NOMI.RTM").string());
  Place::touch(p.home / "NOMI.RTM");
  EXPECT_EQ(default_archive_path(), (p.home / "NOMI.RTM").string());
  Place::touch(p.work / "NOMI.RTM");
  // The result is the bare relative name, which resolves against the current folder.
  EXPECT_EQ(default_archive_path(), "NOMI.RTM");
  unsetenv("HOME");
  fs::remove(p.work / "NOMI.RTM");
  EXPECT_EQ(default_archive_path(), "NOMI.RTM");  // nowhere else to look
}
