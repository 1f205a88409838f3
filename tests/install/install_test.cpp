// Installation into a staging directory (DESTDIR), as a package build does it: the programs,
// the starter, the icons and the two desktop entries land where a Debian system looks for
// them, and the desktop entries pass desktop-file-validate.
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>


#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/command.h"
#include "tests/support/locales.h"

namespace fs = std::filesystem;

namespace {

// Runs a shell command; its output (standard output and error) and exit status.
std::string run(const std::string& command, int* status) {
  return test_support::command_output(command + " 2>&1", status);
}

using test_support::executable;
std::string quoted(const fs::path& p) { return test_support::shell_quoted(p); }

// The width and height of a PNG file, or 0 x 0.
std::pair<unsigned, unsigned> png_size(const fs::path& p) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, p.c_str())) return {0, 0};
  const std::pair<unsigned, unsigned> size{image.width, image.height};
  png_image_free(&image);
  return size;
}

// The value of a key of a desktop entry file, or "".
std::string entry(const fs::path& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return "";
}

TEST(install, puts_programs_entries_and_icons_where_the_system_looks) {
  const fs::path stage = fs::temp_directory_path() / ("ondara-install-" + std::to_string(getpid()));
  fs::remove_all(stage);
  int status = 0;
  const std::string log = run("DESTDIR=" + quoted(stage) + " " + quoted(ONDARA_CMAKE) +
                                  " --install " + quoted(ONDARA_BUILD_DIR) + " --prefix /usr",
                              &status);
  ASSERT_EQ(status, 0) << log;
  // The build is configured for /usr/local (CMake's default): what names an installed path
  // must take the prefix installed to.
  const fs::path root = stage / "usr";

  for (const char* installed : {"bin/ondara_it", "bin/ondara_en", "bin/ondara_table", "bin/ondara",
                              "libexec/ondara/ondara-start"}) {
    EXPECT_TRUE(executable(root / installed)) << installed;
  }
  EXPECT_EQ(png_size(root / "share/icons/hicolor/64x64/apps/ondara.png"),
            (std::pair<unsigned, unsigned>{64, 64}));
  EXPECT_EQ(png_size(root / "share/icons/hicolor/128x128/apps/ondara.png"),
            (std::pair<unsigned, unsigned>{128, 128}));

  for (const char* edition : {"en", "it"}) {
    const fs::path desktop = root / "share/applications" / (std::string("ondara-") + edition + ".desktop");
    ASSERT_TRUE(fs::exists(desktop)) << desktop;
    const std::string complaints = run("desktop-file-validate " + quoted(desktop), &status);
    EXPECT_EQ(status, 0) << complaints;
    EXPECT_EQ(complaints, "") << edition;
    EXPECT_EQ(entry(desktop, "Exec"), std::string("/usr/libexec/ondara/ondara-start "
                                                  "/usr/bin/ondara_") + edition);
    EXPECT_EQ(entry(desktop, "Icon"), "ondara");
    EXPECT_EQ(entry(desktop, "Type"), "Application");
  }
  // The entries speak each language of the catalogues, merged in at build time.
  const fs::path en_entry = root / "share/applications/ondara-en.desktop";
  const fs::path it_entry = root / "share/applications/ondara-it.desktop";
  EXPECT_EQ(entry(en_entry, "Name"), "Ondara (English)");
  EXPECT_EQ(entry(en_entry, "Name[de]"), "Ondara (Englisch)");
  EXPECT_EQ(entry(en_entry, "GenericName[fr]"), "Calcul de biorythmes");
  EXPECT_EQ(entry(en_entry, "Keywords[es]"), "biorritmo;ciclos;");
  EXPECT_EQ(entry(it_entry, "Name"), "Ondara (Italiano)");
  EXPECT_EQ(entry(it_entry, "Name[pt_BR]"), "Ondara (italiano)");
  EXPECT_EQ(entry(it_entry, "GenericName[en]"), "Biorhythm Calculator");

  // The manual pages and the AppStream metainfo carry the project's version; the sample
  // archive is there to try the program with.
  for (const char* page : {"ondara_en.1", "ondara_it.1", "ondara_table.1", "ondara.1"}) {
    std::ifstream in(root / "share/man/man1" / page);
    std::string title;
    ASSERT_TRUE(std::getline(in, title)) << page;
    EXPECT_NE(title.find("\"Ondara " ONDARA_PROJECT_VERSION "\""), std::string::npos) << title;
    const std::string complaints =
        run("{ LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z " +
                quoted(root / "share/man/man1" / page) + " 2>&1 >/dev/null; }",
            &status);
    EXPECT_EQ(complaints, "") << page;
  }
  for (const char* page : {"ondara_en.1", "ondara_it.1"}) {
    std::ifstream in(root / "share/man/man1" / page);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // (the Italian page, made by po4a, writes the bold name inline)
    EXPECT_NE(text.find(std::string(page) == "ondara_it.1" ? "\\fB/usr/share/ondara/NOMI.RTM" : ".B /usr/share/ondara/NOMI.RTM"),
              std::string::npos) << page;
    EXPECT_EQ(text.find("/usr/local"), std::string::npos) << page;
    EXPECT_EQ(text.find('@'), std::string::npos) << page;
  }
  // The command line's pages in the five other languages, found by man under their locales
  // (man-db looks in share/man/LANG/ beside each folder of MANPATH); English elsewhere.
  for (const char* lang : {"de", "es", "fr", "it", "pt_BR"}) {
    for (const char* page : {"ondara.1", "ondara_table.1"}) {
      EXPECT_TRUE(fs::is_regular_file(root / "share/man" / lang / "man1" / page)) << lang << "/" << page;
    }
  }
  ASSERT_FALSE(test_support::locale_folder().empty()) << "localedef failed";
  struct Found {
    const char* locale;
    const char* page;
    const char* name;  // from the page's name line
  };
  const Found found[] = {
      {"de_DE", "ondara", "kritische Tage, Verträglichkeit, Kalender"},
      {"fr_FR", "ondara", "jours critiques, compatibilité, calendriers"},
      {"es_ES", "ondara", "días críticos, compatibilidad, calendarios"},
      {"pt_BR", "ondara", "dias críticos, compatibilidade, calendários"},
      {"it_IT", "ondara", "giorni critici, compatibilità, calendari"},
      {"de_DE", "ondara_table", "der Monat einer Person in Biorhythmuswerten"},
      {"pt_BR", "ondara_table", "o mês de uma pessoa em valores de biorritmo"},
      {"en_US", "ondara", "critical days, compatibility, calendars"},
      // Each edition's page is in its edition's language whatever the locale.
      {"it_IT", "ondara_en", "biorhythm calculator, English edition"},
      {"de_DE", "ondara_en", "biorhythm calculator, English edition"},
      {"de_DE", "ondara_it", "calcolo dei bioritmi, edizione italiana"},
      {"en_US", "ondara_it", "calcolo dei bioritmi, edizione italiana"},
  };
  for (const Found& f : found) {
    const std::string shown = run(test_support::locale_env(f.locale) + " MANPATH=" + quoted(root / "share/man") +
                                      " MANWIDTH=200 man " + f.page,
                                  &status);
    EXPECT_EQ(status, 0) << f.locale << " " << f.page << ": " << shown;
    EXPECT_NE(shown.find(f.name), std::string::npos) << f.locale << " " << f.page << ":\n" << shown;
  }
  // Each edition's page is in the edition's language.
  {
    std::ifstream it_in(root / "share/man/man1/ondara_it.1"), en_in(root / "share/man/man1/ondara_en.1");
    const std::string it((std::istreambuf_iterator<char>(it_in)), std::istreambuf_iterator<char>());
    const std::string en((std::istreambuf_iterator<char>(en_in)), std::istreambuf_iterator<char>());
    EXPECT_NE(it.find("ondara_it \\- calcolo dei bioritmi, edizione italiana\n"), std::string::npos) << it;
    EXPECT_NE(it.find(".SH DESCRIZIONE\n"), std::string::npos) << it;
    EXPECT_NE(en.find("ondara_en \\- biorhythm calculator, English edition\n"), std::string::npos) << en;
    EXPECT_NE(en.find(".SH DESCRIPTION\n"), std::string::npos) << en;
  }
  const fs::path metainfo = root / "share/metainfo/org.example.ondara.metainfo.xml";
  const std::string validation = run("appstreamcli validate --no-net " + quoted(metainfo), &status);
  EXPECT_EQ(status, 0) << validation;
  {
    std::ifstream in(metainfo);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("<release version=\"" ONDARA_PROJECT_VERSION "\""), std::string::npos);
  }
  // Its summary in each language, read with Python's XML reader.
  const std::string summaries = run(
      "/usr/bin/python3 -c \"import sys, xml.etree.ElementTree as E\n"
      "for s in E.parse(sys.argv[1]).getroot().findall('summary'):\n"
      "    print(s.get('{http://www.w3.org/XML/1998/namespace}lang', '-'), s.text)\" " + quoted(metainfo),
      &status);
  EXPECT_EQ(status, 0) << summaries;
  for (const char* line : {"- Biorhythm calculator\n", "de Biorhythmus-Rechner\n", "it Calcolo di bioritmi\n",
                           "fr Calcul de biorythmes\n", "es Calculadora de biorritmos\n",
                           "pt_BR Calculadora de biorritmos\n"}) {
    EXPECT_NE(summaries.find(line), std::string::npos) << line << summaries;
  }
  EXPECT_TRUE(fs::is_regular_file(root / "share/ondara/NOMI.RTM"));

  // The command line's bash completion completes the subcommands and the values of --format.
  const fs::path completion = root / "share/bash-completion/completions/ondara";
  ASSERT_TRUE(fs::exists(completion));
  const auto complete = [&](const std::string& line, int word) {
    const fs::path script = stage / "complete.sh";
    std::ofstream(script) << "source /usr/share/bash-completion/bash_completion\n"
                          << "source '" << completion.string() << "'\n"
                          << "PATH=" << quoted(root / "bin") << ":$PATH\n"
                          << "COMP_LINE='" << line << "'; COMP_POINT=${#COMP_LINE}\n"
                          << "read -ra COMP_WORDS <<< \"$COMP_LINE\"; COMP_CWORD=" << word << "\n"
                          << "_ondara; echo \"${COMPREPLY[*]}\"\n";
    return run("bash " + quoted(script), &status);
  };
  EXPECT_EQ(complete("ondara to", 1), "today together\n");
  EXPECT_EQ(complete("ondara table --format j", 3), "json\n");
  // After --person: the names of the archive, as the installed ondara lists them.
  std::ofstream(stage / "NAMES.RTM") << "Rossi Mario,15-1-1960\nBianchi Anna,3-7-1972\nRomano Paolo,30-6-1948\n";
  EXPECT_EQ(complete("ondara table --archive " + (stage / "NAMES.RTM").string() + " --person Ro", 5),
            "Romano Paolo Rossi Mario\n");

  // The starter runs the program in the home folder with the user's names archive: in the
  // data folder, or ~/NOMI.RTM where only that exists; the program's own arguments follow.
  const fs::path home = stage / "home";
  fs::create_directories(home);
  const fs::path program = stage / "program";
  std::ofstream(program) << "#!/bin/sh\npwd\nprintf '%s\\n' \"$@\"\n";
  fs::permissions(program, fs::perms::owner_all);
  const std::string start = "cd / && env -u XDG_DATA_HOME HOME=" + quoted(home) + " " +
                            quoted(root / "libexec/ondara/ondara-start") + " " + quoted(program);
  std::string said = run(start + " --scale 2", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said, home.string() + "\n--archive\n" + home.string() +
                      "/.local/share/ondara/NOMI.RTM\n--scale\n2\n");
  std::ofstream(home / "NOMI.RTM") << "Rossi Mario,15-1-1960\n";
  said = run(start, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(said, home.string() + "\n--archive\n" + home.string() + "/NOMI.RTM\n");
  // ondara remind's user units, the service naming the installed program.
  EXPECT_EQ(entry(root / "lib/systemd/user/ondara-remind.service", "ExecStart"),
            "/usr/bin/ondara remind --quiet");
  EXPECT_EQ(entry(root / "lib/systemd/user/ondara-remind.timer", "Persistent"), "true");

  // The catalogues travel with the programs: the staged tree, moved elsewhere, still speaks
  // German under a German locale.
  for (const char* language : {"de", "en", "es", "fr", "it", "pt_BR"}) {
    EXPECT_TRUE(fs::is_regular_file(root / "share/locale" / language / "LC_MESSAGES/ondara.mo")) << language;
  }
  const fs::path moved = stage.string() + "-moved";
  fs::remove_all(moved);
  fs::rename(stage, moved);
  ASSERT_FALSE(test_support::locale_folder().empty()) << "localedef failed";
  said = run(test_support::locale_env("de_DE") + " " + quoted(moved / "usr/bin/ondara") + " --help", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(said.find("Aufruf: ondara"), std::string::npos) << said;
  fs::rename(moved, stage);
  if (!::testing::Test::HasFailure()) fs::remove_all(stage);
}

}  // namespace
