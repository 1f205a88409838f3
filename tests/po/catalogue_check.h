// The check every gettext catalogue of the tree passes, the programs' and the everyday page's.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command.h"

namespace catalogue_check {

// The languages of a LINGUAS list written as words with blanks between them.
inline std::vector<std::string> languages_of(const std::string& linguas) {
  std::istringstream words(linguas);
  std::vector<std::string> result;
  for (std::string w; words >> w;) result.push_back(w);
  return result;
}

// po is complete and checked (msgfmt --check: the header, and each formatted message's
// directives or placeholders as in its msgid; nothing untranslated or fuzzy) and holds every
// message of the template pot, made from today's sources (msgcmp).
inline void expect_complete_and_matching(const std::string& po, const std::string& pot, const std::string& label) {
  using test_support::command_output;
  using test_support::shell_quoted;
  int status = 0;
  const std::string said =
      command_output("msgfmt --check --statistics -o /dev/null " + shell_quoted(po) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << label << ": " << said;
  EXPECT_EQ(said.find("untranslated"), std::string::npos) << label << ": " << said;
  EXPECT_EQ(said.find("fuzzy"), std::string::npos) << label << ": " << said;
  EXPECT_NE(said.find("translated message"), std::string::npos) << label << ": " << said;
  const std::string compared = command_output("msgcmp " + shell_quoted(po) + " " + shell_quoted(pot) + " 2>&1", &status);
  EXPECT_EQ(status, 0) << label << ": " << compared;
}

}  // namespace catalogue_check
