// `ondara chart` draws its picture in its own process: traced with strace, the command is the
// one program it runs (one execve, its own) and it makes no folder; the picture is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

TEST(ondara_chart, a_picture_starts_no_other_program_and_makes_no_folder) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "no strace here";
  std::string pattern = (fs::temp_directory_path() / "ondara-chart-trace-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const fs::path trace = dir / "trace.txt", out = dir / "chart.png";
  // LeakSanitizer cannot run under ptrace: a sanitizer build's leak check is left to the
  // other tests.
  const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -f -qq -e trace=execve,execveat,fork,vfork,clone3,mkdir,mkdirat -o '" +
                              trace.string() + "' '" + ONDARA_PATH + "' chart 15-1-1960 --month 5-3-1994 --out '" +
                              out.string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  std::stringstream log;
  log << std::ifstream(trace).rdbuf();
  const std::string text = log.str();
  if (text.find("execve(") == std::string::npos) {
    fs::remove_all(dir);
    GTEST_SKIP() << "strace cannot trace here (" << text << ")";
  }
  EXPECT_EQ(status, 0) << text;
  EXPECT_TRUE(fs::exists(out));
  size_t execs = 0, folders = 0;
  for (size_t at = text.find("execve"); at != std::string::npos; at = text.find("execve", at + 1)) ++execs;
  for (size_t at = text.find("mkdir"); at != std::string::npos; at = text.find("mkdir", at + 1)) ++folders;
  EXPECT_EQ(execs, 1u) << text;
  EXPECT_EQ(folders, 0u) << text;
  EXPECT_EQ(text.find("fork("), std::string::npos) << text;
  EXPECT_EQ(text.find("clone3("), std::string::npos) << text;
  fs::remove_all(dir);
}
