// The manual pages in the other languages (po4a, po/man/): every catalogue complete and holding
// every message of its page's template; every translated page rendering without a warning, in
// its own language; and a catalogue that no longer translates its page whole stopping the
// build with its name, rather than leaving a page in English.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/command.h"

namespace fs = std::filesystem;

namespace {

using test_support::command_output;
using test_support::shell_quoted;

std::vector<std::string> lines_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> result;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) result.push_back(line);
  }
  return result;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What groff says about a page beyond the page itself (nothing, for a sound page): as man
// formats it, with its warnings on (as lintian checks pages), then with every warning groff has.
std::string warnings_of(const fs::path& page) {
  return command_output("LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z " + shell_quoted(page) +
                        " 2>&1 >/dev/null") +
         command_output("preconv " + shell_quoted(page) + " | groff -ww -man -Tutf8 -z 2>&1");
}

TEST(man_pages, each_catalogue_is_complete_and_matches_its_pages_template) {
  // The build's TEMPLATE, CATALOGUE pairs, one a line each.
  const std::vector<std::string> words = lines_of(ONDARA_MAN_CATALOGUES);
  ASSERT_EQ(words.size() % 2, 0U);
  std::vector<std::string> catalogues;
  for (size_t i = 0; i < words.size(); i += 2) {
    const std::string& pot = words[i];
    const std::string& po = words[i + 1];
    catalogues.push_back(fs::path(po).parent_path().filename().string() + "/" + fs::path(po).filename().string());
    int status = 0;
    const std::string said =
        command_output("msgfmt --check --statistics -o /dev/null " + shell_quoted(po) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << po << ": " << said;
    EXPECT_EQ(said.find("untranslated"), std::string::npos) << po << ": " << said;
    EXPECT_EQ(said.find("fuzzy"), std::string::npos) << po << ": " << said;
    const std::string compared = command_output("msgcmp " + shell_quoted(po) + " " + shell_quoted(pot) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << po << " against " << pot << ":\n" << compared;
  }
  // The command line's two pages in the five other languages.
  for (const char* page : {"ondara", "ondara_table"}) {
    for (const char* lang : {"de", "es", "fr", "it", "pt_BR"}) {
      const std::string catalogue = std::string(page) + "/" + lang + ".po";
      EXPECT_NE(std::find(catalogues.begin(), catalogues.end(), catalogue), catalogues.end()) << catalogue;
    }
  }
  // The editions' page in Italian, for ondara_it(1).
  EXPECT_NE(std::find(catalogues.begin(), catalogues.end(), "edition/it.po"), catalogues.end());
}

struct Spoken {
  const char* page;     // build/man/LANG/PAGE.1
  const char* heading;  // a section heading of the language
  const char* name;     // the start of the page's name line, as man-db's lexgrog reads it
};

TEST(man_pages, each_translated_page_renders_without_warnings_in_its_language) {
  const Spoken spoken[] = {
      {"de/ondara.1", ".SH UNTERBEFEHLE\n", "ondara - Biorhythmus-Tabellen, kritische Tage,"},
      {"fr/ondara.1", ".SH SOUS\\-COMMANDES\n", "ondara - tables de biorythme, jours critiques,"},
      {"es/ondara.1", ".SH SUBCOMANDOS\n", "ondara - tablas de biorritmo, días críticos,"},
      {"pt_BR/ondara.1", ".SH SUBCOMANDOS\n", "ondara - tabelas de biorritmo, dias críticos,"},
      {"it/ondara.1", ".SH SOTTOCOMANDI\n", "ondara - tabelle dei bioritmi, giorni critici,"},
      {"de/ondara_table.1", ".SH ÜBERSICHT\n", "ondara_table - der Monat einer Person"},
      {"fr/ondara_table.1", ".SH \"CODE DE RETOUR\"\n", "ondara_table - le mois d’une personne"},
      {"es/ondara_table.1", ".SH \"ESTADO DE SALIDA\"\n", "ondara_table - el mes de una persona"},
      {"pt_BR/ondara_table.1", ".SH SINOPSE\n", "ondara_table - o mês de uma pessoa"},
      {"it/ondara_table.1", ".SH SINTASSI\n", "ondara_table - il mese di una persona"},
  };
  const std::vector<std::string> pages = lines_of(ONDARA_MAN_PAGES);
  for (const Spoken& s : spoken) {
    const auto made = std::find_if(pages.begin(), pages.end(), [&](const std::string& p) {
      return p.size() >= std::string(s.page).size() + 1 && p.compare(p.size() - std::string(s.page).size(), std::string::npos, s.page) == 0 &&
             p[p.size() - std::string(s.page).size() - 1] == '/';
    });
    ASSERT_NE(made, pages.end()) << s.page;
    const std::string text = read_file(*made);
    // The title line first, with the project's version, every placeholder filled in.
    EXPECT_EQ(text.rfind(".TH ", 0), 0U) << s.page;
    EXPECT_NE(text.substr(0, text.find('\n')).find("\"Ondara " ONDARA_PROJECT_VERSION "\""), std::string::npos)
        << s.page;
    EXPECT_EQ(text.find('@'), std::string::npos) << s.page;
    EXPECT_NE(text.find(s.heading), std::string::npos) << s.page;
    // The name line that whatis and apropos read, under the section's name in the language.
    const std::string name = command_output("lexgrog " + shell_quoted(*made) + " 2>&1");
    EXPECT_EQ(name.rfind(*made + ": \"" + s.name, 0), 0U) << s.page << ": " << name;
    EXPECT_EQ(warnings_of(*made), "") << s.page;
  }
  EXPECT_EQ(pages.size(), std::size(spoken));
}

// A page and its German catalogue in a tree of the test's own, translated by the build's script.
class OutOfDate : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_ = fs::temp_directory_path() / ("ondara-man-" + std::to_string(getpid()));
    fs::remove_all(tree_);
    fs::create_directories(tree_ / "po/man/page");
    std::ofstream(tree_ / "page.1.in") << ".TH PAGE 1 \"\" \"Ondara\" \"User Commands\"\n"
                                          ".SH NAME\npage \\- a page\n.SH DESCRIPTION\nThe page's text.\n";
    std::ofstream(tree_ / "po/man/po4a.cfg")
        << "[po4a_langs] de\n[po4a_paths] po/man/$master/$master.pot $lang:po/man/$master/$lang.po\n"
           "[options] --master-charset UTF-8 --localized-charset UTF-8 --keep 100\n"
           "[type: man] page.1.in $lang:man/$lang/page.1.in pot=page\n";
    write_catalogue("");
  }
  void TearDown() override { fs::remove_all(tree_); }

  // The German catalogue, with LAST in front of the text's own entry (a flag, or nothing).
  void write_catalogue(const std::string& last, const std::string& text = "Der Text der Seite.") {
    std::ofstream(tree_ / "po/man/page/de.po")
        << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
           "msgid \"PAGE\"\nmsgstr \"PAGE\"\n\nmsgid \"Ondara\"\nmsgstr \"Ondara\"\n\n"
           "msgid \"User Commands\"\nmsgstr \"Dienstprogramme für Benutzer\"\n\n"
           "msgid \"NAME\"\nmsgstr \"NAME\"\n\nmsgid \"page - a page\"\nmsgstr \"page - eine Seite\"\n\n"
           "msgid \"DESCRIPTION\"\nmsgstr \"BESCHREIBUNG\"\n\n"
        << last << "msgid \"The page's text.\"\nmsgstr \"" << text << "\"\n";
  }

  // Runs the translation as the build does; what it said, and its status.
  std::pair<std::string, int> translate() const {
    int status = -1;
    const std::string said = command_output(
        shell_quoted(ONDARA_CMAKE) + " -DPO4A=" + shell_quoted(ONDARA_PO4A) + " -DSOURCE_DIR=" + shell_quoted(tree_) +
            " -DCONFIG=" + shell_quoted(tree_ / "po/man/po4a.cfg") + " -DDESTINATION=" + shell_quoted(tree_ / "out") +
            " -P " + shell_quoted(fs::path(ONDARA_PO_MAN_DIR) / "translate.cmake") + " 2>&1",
        &status);
    return {said, status};
  }

  fs::path page() const { return tree_ / "out/man/de/page.1.in"; }

  fs::path tree_;
};

TEST_F(OutOfDate, a_whole_catalogue_makes_the_page_in_its_language) {
  const auto [said, status] = translate();
  ASSERT_EQ(status, 0) << said;
  const std::string text = read_file(page());
  // From its title line: po4a's comment block is not kept.
  EXPECT_EQ(text, ".TH PAGE 1 \"\" Ondara \"Dienstprogramme für Benutzer\"\n.SH NAME\npage \\- eine Seite\n"
                  ".SH BESCHREIBUNG\nDer Text der Seite.\n");
}

TEST_F(OutOfDate, a_catalogue_that_does_not_translate_its_page_whole_stops_the_build) {
  struct Stale {
    const char* what;
    std::string page_added;  // a paragraph the page gained
    std::string flag;        // in front of the last message
    std::string text;        // the last message's translation
  };
  const Stale cases[] = {
      {"the page gained a paragraph", ".PP\nA new paragraph.\n", "", "Der Text der Seite."},
      {"a fuzzy message", "", "#, fuzzy\n", "Der Text der Seite."},
      {"an untranslated message", "", "", ""},
  };
  for (const Stale& c : cases) {
    SetUp();
    if (!c.page_added.empty()) std::ofstream(tree_ / "page.1.in", std::ios::app) << c.page_added;
    write_catalogue(c.flag, c.text);
    // A page made by an earlier run must not stand in for the refused one.
    fs::create_directories(page().parent_path());
    std::ofstream(page()) << "an earlier page\n";
    const auto [said, status] = translate();
    EXPECT_NE(status, 0) << c.what << ": " << said;
    EXPECT_NE(said.find("out of date"), std::string::npos) << c.what << ": " << said;
    EXPECT_NE(said.find("po/man/page/de.po: Discard man/de/page.1.in"), std::string::npos) << c.what << ": " << said;
    EXPECT_NE(said.find("po4a --no-translations po/man/po4a.cfg"), std::string::npos) << c.what << ": " << said;
    EXPECT_FALSE(fs::exists(page())) << c.what;
  }
}

}  // namespace
