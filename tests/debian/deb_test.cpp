// The built Debian package (ONDARA_DEB names the .deb; make test-deb builds it and sets it),
// unpacked into a staging root with dpkg -x: its programs run and report the project's
// version, its desktop entries pass desktop-file-validate and name programs it installs, its
// metainfo passes appstreamcli validate, and its dependencies on the runtime libraries come
// from ${shlibs:Depends}, worked out from the libraries the programs are linked with.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command.h"
#include "tests/support/locales.h"

namespace fs = std::filesystem;

namespace {

// Runs a shell command; its standard output (and error when asked), and its exit status.
std::string run(const std::string& command, int* status = nullptr, bool with_errors = false) {
  return test_support::command_output(command + (with_errors ? " 2>&1" : " 2>/dev/null"), status);
}

using test_support::executable;
std::string quoted(const fs::path& p) { return test_support::shell_quoted(p); }

// The value of a key of a desktop entry file, or "".
std::string entry(const fs::path& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

// The package named by ONDARA_DEB, unpacked once for all tests of this process.
class Deb : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* deb = std::getenv("ONDARA_DEB");
    if (!deb || !*deb) GTEST_SKIP() << "no package named in ONDARA_DEB (make test-deb builds one)";
    deb_ = deb;
    ASSERT_TRUE(fs::is_regular_file(deb_)) << deb_;
    root_ = fs::temp_directory_path() / ("ondara-deb-" + std::to_string(getpid()));
    fs::remove_all(root_);
    int status = -1;
    const std::string log = run("dpkg -x " + quoted(deb_) + " " + quoted(root_), &status, true);
    ASSERT_EQ(status, 0) << log;
  }
  void TearDown() override {
    if (!root_.empty() && !HasFailure()) fs::remove_all(root_);
  }

  std::string field(const std::string& name) const {
    std::string value = run("dpkg-deb -f " + quoted(deb_) + " " + name);
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  fs::path deb_, root_;
};

TEST_F(Deb, programs_run_from_the_staging_root_and_report_the_projects_version) {
  EXPECT_EQ(field("Version"), ONDARA_PROJECT_VERSION);
  std::vector<std::string> programs = {"ondara_en", "ondara_it"};
  if (fs::exists(ONDARA_SOURCE_DIR "/tools/ondara")) {
    programs.push_back("ondara");  // the command line, with its bash completion
    EXPECT_TRUE(fs::is_regular_file(root_ / "usr/share/bash-completion/completions/ondara"));
  }
  for (const std::string& program : programs) {
    const fs::path path = root_ / "usr/bin" / program;
    ASSERT_TRUE(executable(path)) << path;
    int status = -1;
    const std::string said = run(quoted(path) + " --version", &status, true);
    EXPECT_EQ(status, 0) << program << ": " << said;
    EXPECT_EQ(said.substr(0, said.find('\n')), program + " " + ONDARA_PROJECT_VERSION);
    // Its manual page, with the same version in its title line (.TH NAME 1 DATE SOURCE ...,
    // the source "Ondara 1.0").
    const fs::path man = root_ / "usr/share/man/man1" / (program + ".1.gz");
    ASSERT_TRUE(fs::exists(man)) << man;
    std::istringstream page(run("zcat " + quoted(man)));
    std::string title;
    while (std::getline(page, title) && title.rfind(".TH ", 0) != 0) {
    }
    EXPECT_NE(title.find(" " ONDARA_PROJECT_VERSION "\""), std::string::npos) << man << ": " << title;
  }
  EXPECT_TRUE(fs::is_regular_file(root_ / "usr/share/ondara/NOMI.RTM")) << "the sample archive";
  // The command line's pages in the five other languages, compressed as the English ones, each
  // in its language (its name line, read by man-db's lexgrog).
  struct Localized {
    const char* path;
    const char* name;
  };
  std::vector<Localized> localized = {
      {"de/man1/ondara_table.1.gz", "ondara_table - der Monat einer Person"},
      {"es/man1/ondara_table.1.gz", "ondara_table - el mes de una persona"},
      {"fr/man1/ondara_table.1.gz", "ondara_table - le mois d’une personne"},
      {"it/man1/ondara_table.1.gz", "ondara_table - il mese di una persona"},
      {"pt_BR/man1/ondara_table.1.gz", "ondara_table - o mês de uma pessoa"},
  };
  if (fs::exists(ONDARA_SOURCE_DIR "/tools/ondara")) {
    localized.insert(localized.end(), {{"de/man1/ondara.1.gz", "ondara - Biorhythmus-Tabellen"},
                                       {"es/man1/ondara.1.gz", "ondara - tablas de biorritmo"},
                                       {"fr/man1/ondara.1.gz", "ondara - tables de biorythme"},
                                       {"it/man1/ondara.1.gz", "ondara - tabelle dei bioritmi"},
                                       {"pt_BR/man1/ondara.1.gz", "ondara - tabelas de biorritmo"}});
  }
  for (const Localized& l : localized) {
    const fs::path man = root_ / "usr/share/man" / l.path;
    ASSERT_TRUE(fs::is_regular_file(man)) << man;
    const std::string name = run("lexgrog " + quoted(man), nullptr, true);
    EXPECT_NE(name.find(std::string(": \"") + l.name), std::string::npos) << man << ": " << name;
  }
}

TEST_F(Deb, desktop_entries_name_installed_programs_and_an_installed_icon) {
  int entries = 0;
  for (const auto& e : fs::directory_iterator(root_ / "usr/share/applications")) {
    ++entries;
    const fs::path& desktop = e.path();
    int status = -1;
    const std::string complaints = run("desktop-file-validate " + quoted(desktop), &status, true);
    EXPECT_EQ(status, 0) << complaints;
    EXPECT_EQ(complaints, "") << desktop;
    std::istringstream exec(entry(desktop, "Exec"));
    std::string word;
    int words = 0;
    while (exec >> word) {
      if (word[0] == '%') continue;  // a field code
      ++words;
      ASSERT_EQ(word[0], '/') << desktop << ": " << word;
      EXPECT_TRUE(executable(root_ / word.substr(1))) << desktop << ": " << word << " is not in the package";
    }
    EXPECT_EQ(words, 2) << "the starter and the program: " << entry(desktop, "Exec");
    EXPECT_EQ(entry(desktop, "Icon"), "ondara");
  }
  EXPECT_EQ(entries, 2);
  EXPECT_TRUE(fs::exists(root_ / "usr/share/icons/hicolor/64x64/apps/ondara.png"));
  EXPECT_TRUE(fs::exists(root_ / "usr/share/icons/hicolor/128x128/apps/ondara.png"));
}

TEST_F(Deb, metainfo_passes_appstream_validation_and_carries_the_version) {
  const fs::path dir = root_ / "usr/share/metainfo";
  ASSERT_TRUE(fs::is_directory(dir));
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    ++files;
    int status = -1;
    const std::string said = run("appstreamcli validate --no-net " + quoted(e.path()), &status, true);
    EXPECT_EQ(status, 0) << said;
    std::ifstream in(e.path());
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("<release version=\"" ONDARA_PROJECT_VERSION "\""), std::string::npos);
  }
  EXPECT_EQ(files, 1);
}

// The runtime libraries the programs link (the window through SDL2, pictures through libpng,
// the printable sheet through cairo, calendars through libical), with their Debian packages.
struct Library {
  const char* soname;
  const char* package;
};
constexpr Library kLibraries[] = {
    {"libSDL2-2.0.so.0", "libsdl2-2.0-0"},
    {"libpng16.so.16", "libpng16-16"},
    {"libcairo.so.2", "libcairo2"},
    {"libical.so.3", "libical3"},
};

TEST_F(Deb, runtime_libraries_come_from_shlibs_depends) {
  // debian/control names no library package by hand.
  std::ifstream control(ONDARA_SOURCE_DIR "/debian/control");
  std::string line;
  std::string depends;
  while (std::getline(control, line)) {
    if (line.rfind("Depends:", 0) == 0) depends = line;
  }
  EXPECT_EQ(depends, "Depends: ${shlibs:Depends}, ${misc:Depends}");

  // What the package's programs are linked with.
  std::set<std::string> needed;
  for (const char* dir : {"usr/bin", "usr/libexec/ondara"}) {
    for (const auto& e : fs::directory_iterator(root_ / dir)) {
      // " 0x0000000000000001 (NEEDED)  Shared library: [libSDL2-2.0.so.0]"
      std::istringstream dynamic(run("readelf -d " + quoted(e.path())));
      while (std::getline(dynamic, line)) {
        const size_t open = line.find('['), close = line.rfind(']');
        if (line.find("(NEEDED)") == std::string::npos || open == std::string::npos ||
            close == std::string::npos || close < open) {
          continue;
        }
        needed.insert(line.substr(open + 1, close - open - 1));
      }
    }
  }
  ASSERT_FALSE(needed.empty()) << "readelf found no linked libraries";
  // The packages Depends names: "libc6 (>= 2.34), libsdl2-2.0-0 (>= 2.0.12), ...".
  const std::string depends_field = field("Depends");
  std::set<std::string> depended;
  std::istringstream items(depends_field);
  std::string item;
  while (std::getline(items, item, ',')) {
    std::istringstream words(item);
    std::string package;
    if (words >> package) depended.insert(package);
  }
  for (const Library& lib : kLibraries) {
    EXPECT_TRUE(needed.count(lib.soname) > 0) << "no program of the package links " << lib.soname;
    EXPECT_TRUE(depended.count(lib.package) > 0)
        << lib.package << " (for " << lib.soname << ") missing in Depends: " << depends_field;
  }
}

}  // namespace

TEST_F(Deb, holds_the_catalogues_and_the_reminders_user_units_not_enabled) {
  if (!fs::exists(ONDARA_SOURCE_DIR "/tools/ondara")) GTEST_SKIP() << "no command line in this tree";
  for (const char* language : {"de", "en", "es", "fr", "it", "pt_BR"}) {
    EXPECT_TRUE(fs::is_regular_file(root_ / "usr/share/locale" / language / "LC_MESSAGES/ondara.mo")) << language;
  }
  ASSERT_FALSE(test_support::locale_folder().empty()) << "localedef failed";
  const std::string help = run(test_support::locale_env("de_DE") + " " + quoted(root_ / "usr/bin/ondara") + " --help");
  EXPECT_NE(help.find("Aufruf: ondara"), std::string::npos) << help;

  const fs::path units = root_ / "usr/lib/systemd/user";
  EXPECT_EQ(entry(units / "ondara-remind.service", "ExecStart"), "/usr/bin/ondara remind --quiet");
  EXPECT_EQ(entry(units / "ondara-remind.service", "Type"), "oneshot");
  EXPECT_EQ(entry(units / "ondara-remind.timer", "OnCalendar"), "*-*-* 08:00:00");
  EXPECT_EQ(entry(units / "ondara-remind.timer", "Persistent"), "true");
  EXPECT_EQ(entry(units / "ondara-remind.timer", "WantedBy"), "timers.target");
  // Not enabled for anyone: no link in the package, and the postinst enables the timer again
  // only where the user had enabled it before (an upgrade), never on a first installation.
  EXPECT_FALSE(fs::exists(root_ / "etc/systemd/user"));
  const fs::path control = root_.string() + "-control";
  run("dpkg-deb -e " + quoted(deb_) + " " + quoted(control));
  std::ifstream in(control / "postinst");
  std::string line, before;
  int enables = 0;
  while (std::getline(in, line)) {
    if (line.find("--user enable") != std::string::npos) {
      ++enables;
      EXPECT_NE(before.find("was-enabled 'ondara-remind.timer'"), std::string::npos) << line;
    }
    const size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos && line[start] != '#') before = line;
  }
  EXPECT_LE(enables, 1);
  fs::remove_all(control);
}
