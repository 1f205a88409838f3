// debian/changelog names the version that the project's CMakeLists.txt sets, the one place
// of the version.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(debian_changelog, latest_entry_is_the_projects_version) {
  std::ifstream in(ONDARA_SOURCE_DIR "/debian/changelog");
  std::string first;
  ASSERT_TRUE(std::getline(in, first)) << "debian/changelog is missing or empty";
  // "ondara (VERSION) DISTRIBUTION; urgency=..."
  const size_t open = first.find(" (");
  const size_t close = first.find(')');
  ASSERT_EQ(first.substr(0, open), "ondara") << first;
  ASSERT_NE(close, std::string::npos) << first;
  EXPECT_EQ(first.substr(open + 2, close - open - 2), ONDARA_PROJECT_VERSION)
      << "debian/changelog's latest entry and project(... VERSION) in CMakeLists.txt differ";
}

}  // namespace
