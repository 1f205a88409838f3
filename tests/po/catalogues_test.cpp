// The translations: every catalogue complete (no untranslated or fuzzy message), holding every
// message of the template made from the sources, its format strings taking what the
// template's take; and the programs of the build tree speaking each language under its locale.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "tests/po/catalogue_check.h"
#include "tests/support/command.h"
#include "tests/support/locales.h"

namespace {

using test_support::command_output;
using test_support::shell_quoted;

// Splits the build's list anew on each call and keeps its order, which the exact comparison in the
// next test relies on.
std::vector<std::string> languages() { return catalogue_check::languages_of(ONDARA_LINGUAS); }

// Only joins the name, such as DIR/pt_BR.po. Whether the file exists comes out when msgfmt fails
// to open it.
std::string po_file(const std::string& language) { return std::string(ONDARA_PO_DIR) + "/" + language + ".po"; }

// Spelling and order both count. A new language needs its entry here and a row in the tables
// below, which are written by hand and do not follow the list.
TEST(catalogue, lists_the_six_languages) {
  EXPECT_EQ(languages(), (std::vector<std::string>{"de", "en", "es", "fr", "it", "pt_BR"}));
}

TEST(catalogue, each_is_complete_checked_and_matches_the_template) {
  for (const std::string& language : languages()) {
    // The language goes along as the label, so a failure names its catalogue, and the loop goes on
    // to the others.
    catalogue_check::expect_complete_and_matching(po_file(language), ONDARA_POT, language);
  }
}

TEST(catalogue, a_format_differing_from_the_template_is_caught) {
  // The check above would pass a catalogue whose msgfmt --check is lax: a translation that
  // drops a %s must fail it.
  const std::string folder = std::filesystem::temp_directory_path() / ("ondara-po-" + std::to_string(getpid()));
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  std::filesystem::create_directories(folder);
  // The shell's printf repeats its format for each argument, so every quoted piece becomes one
  // line of the file. The c-format flag is what makes msgfmt compare directives: the msgid has one
  // %s and the msgstr has none.
  test_support::command_output("printf '%s\\n' 'msgid \"\"' 'msgstr \"Content-Type: text/plain; charset=UTF-8\\\\n\"' "
                               "'' '#, c-format' 'msgid \"%s not found\"' 'msgstr \"nicht gefunden\"' > " +
                               shell_quoted(folder + "/bad.po"));
  int status = 0;
  // Only the exit status matters here; the text is dropped, and /dev/null keeps msgfmt from
  // leaving a compiled catalogue behind.
  command_output("msgfmt --check -o /dev/null " + shell_quoted(folder + "/bad.po") + " 2>&1", &status);
  EXPECT_NE(status, 0);
  std::filesystem::remove_all(folder);
}

// One row for each locale. The two headings may stand anywhere in the help, but the error must
// open the output. The texts carry each language's own quotation marks and spacing, such as the
// French blank before a colon.
struct Spoken {
  // A locale name with its territory: gettext looks for it_IT first and then falls back to the
  // catalogue "it", while pt_BR is found under its full name.
  const char* locale;
  const char* usage;       // the help's first heading
  const char* subcommands; // the list's heading
  const char* unknown;     // the start of the error for an unknown subcommand
};

TEST(catalogue, ondara_speaks_the_locales_language) {
  // Without the locales every row below would fail for the same reason, so the test stops here
  // with the cause.
  ASSERT_FALSE(test_support::locale_folder().empty()) << "localedef failed";
  const Spoken table[] = {
      {"en_US", "Usage: ondara", "Subcommands:", "ondara: no such subcommand: \"frob\""},
      {"it_IT", "Uso: ondara", "Sottocomandi:", "ondara: sottocomando inesistente: «frob»"},
      {"de_DE", "Aufruf: ondara", "Unterbefehle:", "ondara: kein solcher Unterbefehl: „frob“"},
      {"fr_FR", "Utilisation: ondara", "Sous-commandes:", "ondara : sous-commande inconnue : « frob »"},
      {"es_ES", "Uso: ondara", "Subcomandos:", "ondara: no existe el subcomando «frob»"},
      {"pt_BR", "Uso: ondara", "Subcomandos:", "ondara: subcomando inexistente: \"frob\""},
  };
  for (const Spoken& s : table) {
    // The blank at the end lets the environment stand directly in front of the quoted program
    // path.
    const std::string env = test_support::locale_env(s.locale) + " ";
    int status = 0;
    const std::string help = command_output(env + shell_quoted(ONDARA_PATH) + " --help", &status);
    EXPECT_EQ(status, 0) << s.locale;
    EXPECT_NE(help.find(s.usage), std::string::npos) << s.locale << "\n" << help;
    EXPECT_NE(help.find(s.subcommands), std::string::npos) << s.locale << "\n" << help;
    // Errors go to standard error, so 2>&1 brings them into the captured text.
    const std::string error = command_output(env + shell_quoted(ONDARA_PATH) + " frob 2>&1", &status);
    EXPECT_EQ(status, 2) << s.locale;
    // rfind with position 0 can match only at the very start, so this is a prefix test: a warning
    // printed before the message would fail it.
    EXPECT_EQ(error.rfind(s.unknown, 0), 0u) << s.locale << "\n" << error;
  }
}

// Each subcommand's help in each language: its heading of options and its description (the
// help's first line) translated; and a message of its own, a wrong date, said in the language.
TEST(catalogue, every_subcommand_helps_and_answers_in_each_language) {
  ASSERT_FALSE(test_support::locale_folder().empty()) << "localedef failed";
  struct Language {
    const char* locale;
    // The newlines around the heading ask for a line of its own. English and French share
    // "Options:", so for French it is the description check below that tells the languages apart.
    const char* options;   // the heading
    const char* not_date;  // from the wrong date's message
    // The three messages are matched as parts of the output. The colour's text ends at the opening
    // bracket, which leaves the wording after it free.
    const char* bad_colour;  // from the chart's message for a colour the curve does not take
    const char* table_date;  // ondara_table's message for a wrong date
  };
  const Language languages[] = {
      {"en_US", "\nOptions:\n", "--month: not a date: \"1-13-1994\"", "--colours: the mental curve cannot be 'pink' (", "ondara_table: MONTH is not a valid date: \"1-13-1994\""},
      {"it_IT", "\nOpzioni:\n", "--month: non è una data: «1-13-1994»", "--colours: la curva mental non può essere «pink» (", "ondara_table: MONTH non è una data valida: «1-13-1994»"},
      {"de_DE", "\nOptionen:\n", "--month: kein Datum: „1-13-1994“", "--colours: die Kurve mental kann nicht „pink“ sein (", "ondara_table: MONTH ist kein gültiges Datum: „1-13-1994“"},
      {"fr_FR", "\nOptions:\n", "--month : pas une date : « 1-13-1994 »",
       "--colours : la courbe mental ne peut pas être « pink » (", "ondara_table: MONTH n'est pas une date valide : « 1-13-1994 »"},
      {"es_ES", "\nOpciones:\n", "--month: no es una fecha: «1-13-1994»", "--colours: la curva mental no puede ser «pink» (", "ondara_table: MONTH no es una fecha válida: «1-13-1994»"},
      {"pt_BR", "\nOpções:\n", "--month: não é uma data: \"1-13-1994\"", "--colours: a curva mental não pode ser \"pink\" (", "ondara_table: MONTH não é uma data válida: \"1-13-1994\""},
  };
  const char* const subcommands[] = {"table",    "critical", "compare",      "calendar",      "today",       "together",
                                     "chart",    "remind",   "archive list", "archive check", "archive add"};
  for (const char* sub : subcommands) {
    // The subcommand stays unquoted on purpose: "archive list" has to reach the program as two
    // arguments.
    const std::string command = shell_quoted(ONDARA_PATH) + " " + sub + " --help";
    const std::string english = command_output(test_support::locale_env("en_US") + " " + command);
    // The first line of the English help is the text that must vanish in the other languages, so
    // no description has to be copied into this test.
    const std::string description = english.substr(0, english.find('\n'));
    // An empty description would be found in any help, and a very short one could turn up by
    // chance. Either would make the search below meaningless.
    ASSERT_GT(description.size(), 20u) << sub << "\n" << english;
    for (const Language& l : languages) {
      int status = -1;
      const std::string help = command_output(test_support::locale_env(l.locale) + " " + command, &status);
      EXPECT_EQ(status, 0) << sub << " " << l.locale;
      EXPECT_NE(help.find(l.options), std::string::npos) << sub << " " << l.locale << "\n" << help;
      // English is left out because the description was taken from that very output.
      if (std::string(l.locale) != "en_US") {
        EXPECT_EQ(help.find(description), std::string::npos) << sub << " " << l.locale << ": not translated\n" << help;
      }
    }
  }
  // Three runs for each language, all ending in the usage status 2: a wrong date to a subcommand,
  // a wrong colour to the chart, and a wrong date to the separate ondara_table program. 1-13-1994
  // fails because dates are day first and there is no month 13.
  for (const Language& l : languages) {
    int status = -1;
    const std::string said = command_output(test_support::locale_env(l.locale) + " " + shell_quoted(ONDARA_PATH) +
                                                " table 15-1-1960 --month 1-13-1994 2>&1",
                                            &status);
    EXPECT_EQ(status, 2) << l.locale;
    EXPECT_NE(said.find(l.not_date), std::string::npos) << l.locale << "\n" << said;
    // The date and physical=red are accepted, so the message has to be about the mental curve
    // alone.
    const std::string colour = command_output(test_support::locale_env(l.locale) + " " + shell_quoted(ONDARA_PATH) +
                                                  " chart 15-1-1960 --month 1-3-1994 --out c.png"
                                                  " --colours physical=red,mental=pink 2>&1",
                                              &status);
    EXPECT_EQ(status, 2) << l.locale;
    EXPECT_NE(colour.find(l.bad_colour), std::string::npos) << l.locale << "\n" << colour;
    const std::string table = command_output(test_support::locale_env(l.locale) + " " + shell_quoted(ONDARA_TABLE_PATH) +
                                                 " 15-1-1960 1-13-1994 2>&1",
                                             &status);
    EXPECT_EQ(status, 2) << l.locale;
    EXPECT_NE(table.find(l.table_date), std::string::npos) << l.locale << "\n" << table;
  }
  // The file writer's reasons are said in the language too: a picture file with another hard link.
  const std::string dir = ::testing::TempDir() + "ondara_hard_link";
  // a.png is a relative name, so the command must run after the cd below. The same string serves
  // both runs.
  const std::string chart = shell_quoted(ONDARA_PATH) + " chart 15-1-1960 --month 1-3-1994 --out a.png";
  int status = -1;
  // The first chart creates a.png, ln gives it a second name, and the German run must then refuse
  // to replace it even with --force. Because && stops at the first failure, the status could also
  // come from an earlier step; the message checked below shows that the refusal was reached.
  const std::string said = command_output("rm -rf " + shell_quoted(dir) + " && mkdir " + shell_quoted(dir) + " && cd " +
                                              shell_quoted(dir) + " && " + chart + " && ln a.png b.png && " +
                                              test_support::locale_env("de_DE") + " " + chart + " --force 2>&1",
                                          &status);
  // A file that cannot be written gives 1, unlike the 2 of a wrong argument.
  EXPECT_EQ(status, 1) << said;
  EXPECT_NE(said.find("kann a.png nicht schreiben: es hat weitere harte Verknüpfungen"), std::string::npos) << said;
  command_output("rm -rf " + shell_quoted(dir));
}

TEST(catalogue, a_locale_without_catalogue_or_the_c_locale_gives_english) {
  // LANGUAGE takes precedence over LC_ALL in gettext, so it is unset or emptied; otherwise the
  // developer's own setting could choose a catalogue. Japanese stands for a locale that the list
  // of languages does not have.
  for (const char* env : {"env -u LANGUAGE LC_ALL=C", "env -u LANGUAGE LC_ALL=C.UTF-8", "env LANGUAGE= LC_ALL=ja_JP.UTF-8"}) {
    const std::string help = command_output(std::string(env) + " " + shell_quoted(ONDARA_PATH) + " --help");
    EXPECT_NE(help.find("Usage: ondara [OPTIONS] SUBCOMMAND"), std::string::npos) << env << "\n" << help;
  }
}

}  // namespace

#ifdef ONDARA_IT_PATH
// Each edition is run under its own language, the other edition's and two more that ondara has
// catalogues for. An edition that followed the locale would show a different text in at least one
// of them.
TEST(catalogue, each_window_edition_speaks_its_own_language_whatever_the_locale) {
  ASSERT_FALSE(test_support::locale_folder().empty()) << "localedef failed";
  struct Edition {
    const char* path;
    const char* usage;    // the help's heading
    const char* archive;  // the --archive option's description
    const char* unknown;  // an unknown option's error, from its start
  };
  const Edition editions[] = {
      {ONDARA_IT_PATH, "Uso: ondara_it [OPZIONI]", "L'archivio dei nomi (predefinito NOMI.RTM nella cartella corrente)",
       "ondara_it: argomento inatteso: --frob (ondara_it --help elenca le opzioni)"},
      {ONDARA_EN_PATH, "Usage: ondara_en [OPTIONS]", "The names archive (default NOMI.RTM in the current directory)",
       "ondara_en: this argument was not expected: --frob (ondara_en --help lists the options)"},
  };
  for (const Edition& e : editions) {
    for (const char* locale : {"en_US", "it_IT", "de_DE", "pt_BR"}) {
      const std::string env = test_support::locale_env(locale) + " ";
      int status = -1;
      const std::string help = command_output(env + shell_quoted(e.path) + " --help", &status);
      EXPECT_EQ(status, 0) << e.path << " " << locale;
      EXPECT_NE(help.find(e.usage), std::string::npos) << e.path << " " << locale << "\n" << help;
      EXPECT_NE(help.find(e.archive), std::string::npos) << e.path << " " << locale << "\n" << help;
      const std::string error = command_output(env + shell_quoted(e.path) + " --frob 2>&1", &status);
      EXPECT_EQ(status, 2);
      // The whole output is compared, both streams together: the error is exactly one line, with
      // nothing before or after it.
      EXPECT_EQ(error, std::string(e.unknown) + "\n") << e.path << " " << locale;
    }
  }
}
#endif
