// Runs the built replay programs on script files and checks their output, the PNGs they
// write and the status they end with.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <cstdint>
#include <cstdlib>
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

// Starts program with the arguments in dir (its working directory), its output going to
// dir/stdout and dir/stderr, its temporary folders into tmpdir when given; it is killed by
// SIGALRM after 60 s, so that a runner that hangs fails the test instead of holding it up.
pid_t start_replay(const char* program, const fs::path& dir, std::vector<std::string> args,
                   const fs::path& tmpdir = {}) {
  const fs::path out_path = dir / "stdout", err_path = dir / "stderr";
  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(name.data());
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(dir.c_str()) != 0) {
      _exit(127);
    }
    if (!tmpdir.empty()) setenv("TMPDIR", tmpdir.c_str(), 1);
    alarm(60);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Runs program with the arguments in dir (its working directory).
ReplayRun run_replay(const char* program, const fs::path& dir, std::vector<std::string> args) {
  const fs::path out_path = dir / "stdout", err_path = dir / "stderr";
  ReplayRun run;
  const pid_t pid = start_replay(program, dir, std::move(args));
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

TEST(replay, script_lines_after_the_programs_end_are_named_on_standard_error) {
  const fs::path dir = make_dir();
  const ReplayRun r = run_script_text(ONDARA_REPLAY_EN, dir,
                                      std::string(kExitScript) + "click 330 245\nshot late.png\n");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_FALSE(r.lines.empty());
  EXPECT_EQ(r.lines.back(), "exit 0");
  EXPECT_NE(r.err.find(": line 8 never ran: the program had ended\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(": line 9 never ran: the program had ended\n"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir / "late.png"));
  // The script that ends with the program names nothing.
  const ReplayRun whole = run_script_text(ONDARA_REPLAY_EN, dir, kExitScript);
  EXPECT_EQ(whole.err, "");
  fs::remove_all(dir);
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

// A folder is not a script: the runner says so and ends with status 2, running nothing.
TEST(replay, a_folder_as_the_script_gives_status_2) {
  const fs::path dir = make_dir();
  fs::create_directory(dir / "scripts");
  const ReplayRun r = run_replay(ONDARA_REPLAY_EN, dir, {"scripts"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("scripts is a folder, not a script"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  fs::remove_all(dir);
}

// An archive line naming something that is not a regular file: status 2 with its line and
// why, at once (a pipe is not waited for, a folder does not abort the runner).
TEST(replay, an_archive_that_is_not_a_file_gives_status_2) {
  const fs::path dir = make_dir();
  fs::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir / "zero").c_str()), 0);
  for (const char* archive : {"folder", "pipe", "zero"}) {
    const ReplayRun r = run_script_text(ONDARA_REPLAY_EN, dir,
                                        std::string("# the archive\narchive ") + archive +
                                            "\nwait 100\n");
    EXPECT_EQ(r.status, 2) << archive;
    EXPECT_NE(r.err.find(std::string("line 2: archive ") + archive + ": not a regular file"),
              std::string::npos)
        << archive << ": " << r.err;
    EXPECT_EQ(r.out, "") << archive;
  }
  fs::remove_all(dir);
}

// A line of binary bytes is quoted with its bytes escaped: no control byte, no byte that is
// not UTF-8 reaches the terminal; printable text and UTF-8 letters stay as they are.
TEST(replay, binary_bytes_of_a_script_line_are_shown_escaped) {
  const fs::path dir = make_dir();
  const ReplayRun r = run_script_text(ONDARA_REPLAY_EN, dir,
                                      "wait 10\n\x1B[2J\x07"
                                      "citt\xC3\xA0\xFF\xC2\x9B\x7F\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("line 2: unknown command: \\x1B[2J\\x07citt\xC3\xA0\\xFF\\xC2\\x9B\\x7F"),
            std::string::npos)
      << r.err;
  for (unsigned char c : r.err) {
    EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F && c != 0xFF)) << int(c);
  }
  fs::remove_all(dir);
}

// A runner ended by a signal while the program runs removes its temporary folder with
// whatever is in it (the copy of the archive, files a print wrote), and ends by that signal.
// The run is held by a shot onto a FIFO that nobody reads: the shot waits to open it.
TEST(replay, a_signal_leaves_no_temporary_folder_behind) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGUSR1, SIGUSR2}) {
    const fs::path dir = make_dir();
    const fs::path tmp = dir / "tmp";
    fs::create_directory(tmp);
    ASSERT_EQ(mkfifo((dir / "held.png").c_str(), 0600), 0);
    std::ofstream(dir / "names.rtm", std::ios::binary) << "Rossi Mario,15-1-1960\n";
    std::ofstream(dir / "run.script", std::ios::binary)
        << "archive names.rtm\nwait 100\nclick 330 245\nwait 1000000000\nshot held.png\n";
    const pid_t pid = start_replay(ONDARA_REPLAY_EN, dir, {"run.script"}, tmp);

    // The run's folder, with the archive in it, appears once the program runs; a file of the
    // kind a print leaves is put beside it.
    fs::path run;
    for (int i = 0; i < 500 && run.empty(); ++i) {
      for (const auto& entry : fs::directory_iterator(tmp)) {
        if (fs::exists(entry.path() / "NOMI.RTM")) run = entry.path();
      }
      if (run.empty()) usleep(10000);
    }
    ASSERT_FALSE(run.empty()) << sig;
    std::ofstream(run / "ONDARA01.PCX", std::ios::binary) << "a printed screen";
    usleep(20000);
    kill(pid, sig);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == sig) << strsignal(sig) << ": " << wstatus;
    EXPECT_TRUE(fs::is_empty(tmp)) << strsignal(sig) << ": " << fs::directory_iterator(tmp)->path();
    fs::remove_all(dir);
  }
}

}  // namespace

// The pictures of the documentation are what their scripts make today, as palette PNGs of 4
// bits a pixel: each script is run as the documentation says (from a tree holding data/ and
// docs/) and its shot compared pixel for pixel, as ImageMagick decodes both.
TEST(replay, the_documentations_pictures_are_what_their_scripts_make) {
  const fs::path source = ONDARA_SOURCE_DIR;
  const std::string convert = fs::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
  // The decoded pixels go into the run's own folder, never beside the kept picture.
  auto pixels = [&](const fs::path& png, const fs::path& raw) {
    EXPECT_EQ(std::system((convert + " '" + png.string() + "' -depth 8 rgb:'" + raw.string() + "'").c_str()), 0);
    return read_file(raw);
  };
  for (const char* name : {"main-screen", "archive-dialog", "chart", "setup-dialog"}) {
    const fs::path dir = make_dir();
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "docs");
    fs::copy_file(source / "data/NOMI.RTM", dir / "data/NOMI.RTM");
    const std::string script = std::string("docs/") + name + ".script", picture = std::string("docs/") + name + ".png";
    fs::copy_file(source / script, dir / script);
    const ReplayRun r = run_replay(ONDARA_REPLAY_EN, dir, {script});
    ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    const std::string kept = read_file(source / picture);
    ASSERT_GT(kept.size(), 25u) << name;
    EXPECT_EQ(int{static_cast<uint8_t>(kept[24])}, 4) << name << ": bit depth";
    EXPECT_EQ(int{static_cast<uint8_t>(kept[25])}, 3) << name << ": colour type (palette)";
    const std::string made = pixels(dir / picture, dir / "made.rgb");
    EXPECT_EQ(made.size(), 640u * 480 * 3) << name;
    EXPECT_TRUE(made == pixels(source / picture, dir / "kept.rgb")) << name << ": run " << script << " from the top of the tree again";
    fs::remove_all(dir);
  }
}
