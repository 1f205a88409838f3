// Runs the built replay programs on script files and checks their output, the PNGs they
// write and the status they end with.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ReplayRun {
  int status = -1;
  std::string out, err;
  std::vector<std::string> lines;  // standard output, line by line
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh directory for one test's script, PNGs and output.
fs::path make_dir() {
  char pattern[] = "/tmp/ondara_replay_test.XXXXXX";
  const char* dir = mkdtemp(pattern);
  EXPECT_NE(dir, nullptr);
  return dir ? fs::path(dir) : fs::temp_directory_path();
}

// Runs program with the arguments in dir (its working directory).
ReplayRun run_replay(const char* program, const fs::path& dir, std::vector<std::string> args) {
  const fs::path out_path = dir / "stdout", err_path = dir / "stderr";
  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(name.data());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  ReplayRun run;
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(dir.c_str()) != 0) {
      _exit(127);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wstatus = 0;
  EXPECT_EQ(waitpid(pid, &wstatus, 0), pid);
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  run.out = read_file(out_path);
  run.err = read_file(err_path);
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

ReplayRun run_script_text(const char* program, const fs::path& dir, const std::string& text) {
  std::ofstream(dir / "run.script", std::ios::binary) << text;
  return run_replay(program, dir, {"run.script"});
}

// Width and height from a PNG file's header, or 0 x 0 when it is not a PNG.
std::pair<uint32_t, uint32_t> png_size(const fs::path& path) {
  const std::string bytes = read_file(path);
  if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
  };
  return {be32(16), be32(20)};
}

// Leaves the splash, then clicks Exit ("Esci!" / "Exit!", same place in both editions).
constexpr const char* kExitScript =
    "# leave the splash, then end through the exit button\n"
    "wait 100\n"
    "click 330 245\n"
    "wait 1000\n"
    "shot main.png\n"
    "click 605 30\n"
    "wait 500\n";

TEST(replay, both_editions_run_to_the_exit_button) {
  for (const char* program : {ONDARA_REPLAY_IT, ONDARA_REPLAY_EN}) {
    const fs::path dir = make_dir();
    const ReplayRun r = run_script_text(program, dir, kExitScript);
    EXPECT_EQ(r.status, 0) << program << ": " << r.err;
    ASSERT_FALSE(r.lines.empty()) << program;
    EXPECT_EQ(r.lines.back(), "exit 0") << program;
    EXPECT_EQ(png_size(dir / "main.png"), std::make_pair(640u, 480u)) << program;
    fs::remove_all(dir);
  }
}

TEST(replay, script_running_out_is_reported) {
  const fs::path dir = make_dir();
  const ReplayRun r = run_script_text(ONDARA_REPLAY_EN, dir, "wait 100\nclick 330 245\n");
  EXPECT_EQ(r.status, 0);
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back(), "end of script");
  fs::remove_all(dir);
}

TEST(replay, program_failure_is_logged_not_the_runners_status) {
  const fs::path dir = make_dir();
  const ReplayRun r = run_script_text(ONDARA_REPLAY_EN, dir, "fail mouse\nwait 500\n");
  EXPECT_EQ(r.status, 0) << "the script itself was right";
  EXPECT_EQ(r.out, "console Driver del mouse non presente.\nexit 1\n");
  fs::remove_all(dir);
}

TEST(replay, error_beep_tones_are_logged) {
  // The forecast field beeps at Escape: four times 659 Hz and 880 Hz, 20 ms each.
  const fs::path dir = make_dir();
  const ReplayRun r = run_script_text(ONDARA_REPLAY_EN, dir,
                                      "wait 100\nclick 330 245\nwait 1000\n"
                                      "click 370 443\nwait 400\nkey esc\nwait 600\n");
  std::vector<std::string> expected;
  for (int i = 0; i < 4; ++i) {
    expected.push_back("tone 659 20");
    expected.push_back("tone 880 20");
  }
  expected.push_back("end of script");
  EXPECT_EQ(r.lines, expected);
  fs::remove_all(dir);
}

struct WrongScript {
  const char* name;
  const char* text;
  const char* line;  // what stderr must name
};

class ReplayWrongScript : public ::testing::TestWithParam<WrongScript> {};

TEST_P(ReplayWrongScript, ends_with_status_2_and_the_line_number) {
  const fs::path dir = make_dir();
  const ReplayRun r = run_script_text(ONDARA_REPLAY_EN, dir, GetParam().text);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(GetParam().line), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "") << "nothing was run";
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    replay, ReplayWrongScript,
    ::testing::Values(WrongScript{"unknown_command", "wait 100\n# fine\njump 3 4\n", "line 3"},
                      WrongScript{"bad_number", "click 330 x\n", "line 1"},
                      WrongScript{"setting_after_a_command", "wait 10\ndate 1-1-2000\n", "line 2"},
                      WrongScript{"unknown_key", "\n\nkey nokey\n", "line 3"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(replay, missing_script_file_or_argument_gives_status_2) {
  const fs::path dir = make_dir();
  const ReplayRun missing = run_replay(ONDARA_REPLAY_EN, dir, {"no-such.script"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("no-such.script"), std::string::npos) << missing.err;
  const ReplayRun none = run_replay(ONDARA_REPLAY_EN, dir, {});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("usage"), std::string::npos) << none.err;
  fs::remove_all(dir);
}

}  // namespace
