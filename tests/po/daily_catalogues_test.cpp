// The everyday page's catalogues (text domain "daily"): one for each language of the programs,
// complete (no untranslated or fuzzy message), holding every message of the template that the
// page's English texts make, and each translation taking the same {placeholders} as its
// message; the page's table made from a catalogue holds what the catalogue says.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/po/catalogue_check.h"
#include "tests/support/command.h"

namespace {

using test_support::command_output;
using test_support::shell_quoted;

std::vector<std::string> languages() { return catalogue_check::languages_of(ONDARA_LINGUAS); }

std::string po_file(const std::string& language) {
  std::string path = ONDARA_DAILY_PO_DIR;
  path += "/";
  path += language;
  path += ".po";
  return path;
}

// A folder of the test's own, removed at its end.
class Scratch {
 public:
  Scratch() : path_(std::filesystem::temp_directory_path() / ("ondara-daily-po-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~Scratch() { std::filesystem::remove_all(path_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

void write_file(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(daily_catalogue, one_for_each_language_of_the_programs) {
  for (const std::string& language : languages()) {
    EXPECT_TRUE(std::filesystem::exists(po_file(language))) << po_file(language);
  }
  EXPECT_EQ(languages().size(), 6U);
}

TEST(daily_catalogue, each_is_complete_checked_and_matches_the_template) {
  for (const std::string& language : languages()) {
    catalogue_check::expect_complete_and_matching(po_file(language), ONDARA_DAILY_POT, language);
  }
}

TEST(daily_catalogue, the_template_marks_placeholders_and_a_lost_one_is_caught) {
  // The template marks "{name} added." as python-brace-format, so msgfmt --check holds each
  // translation to its placeholders: one that drops {name} fails, one that keeps it passes.
  const std::string pot = read_file(ONDARA_DAILY_POT);
  EXPECT_NE(pot.find("#, python-brace-format\nmsgctxt \"people.added\"\nmsgid \"{name} added.\""), std::string::npos);
  Scratch scratch;
  const std::string head =
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n#, python-brace-format\n"
      "msgctxt \"people.added\"\nmsgid \"{name} added.\"\n";
  write_file(scratch.file("lost.po"), head + "msgstr \"hinzugefügt.\"\n");
  write_file(scratch.file("kept.po"), head + "msgstr \"{name} hinzugefügt.\"\n");
  int status = 0;
  command_output("msgfmt --check -o /dev/null " + shell_quoted(scratch.file("lost.po")) + " 2>&1", &status);
  EXPECT_NE(status, 0);
  command_output("msgfmt --check -o /dev/null " + shell_quoted(scratch.file("kept.po")) + " 2>&1", &status);
  EXPECT_EQ(status, 0);
}

TEST(daily_catalogue, the_pages_table_holds_the_catalogues_texts) {
  // A catalogue as msgattrib --no-wrap writes it, with an escaped quote, a message whose
  // translation is empty (the English text stands) and a fuzzy one left out by msgattrib.
  Scratch scratch;
  write_file(scratch.file("de.po"),
             "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
             "msgctxt \"people.badDate\"\nmsgid \"\\\"{text}\\\" is not a date\"\nmsgstr \"„{text}“ ist kein \\\"Datum\\\"\"\n\n"
             "msgctxt \"print\"\nmsgid \"Print\"\nmsgstr \"\"\n\n"
             "#, fuzzy\nmsgctxt \"nav\"\nmsgid \"Views\"\nmsgstr \"Ansichten\"\n");
  int status = 0;
  const std::string said = command_output(
      "msgattrib --no-obsolete --no-fuzzy --no-wrap -o " + shell_quoted(scratch.file("clean.po")) + " " +
          shell_quoted(scratch.file("de.po")) + " && python3 " + shell_quoted(ONDARA_DAILY_TEXTS) + " json " +
          shell_quoted(scratch.file("clean.po")) + " " + shell_quoted(scratch.file("de.json")) +
          " de && python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(sorted(d.items()))' " +
          shell_quoted(scratch.file("de.json")) + " 2>&1",
      &status);
  ASSERT_EQ(status, 0) << said;
  EXPECT_EQ(said,
            "[('lang', 'de'), ('people.badDate', '„{text}“ ist kein \"Datum\"'), ('print', 'Print')]\n");
}

}  // namespace
