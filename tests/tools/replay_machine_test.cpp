// Replay scripts run one after another in one process, each on a machine of its own as the
// replay runner makes it, against the same scripts run by the replay program as processes of
// their own: the same log byte for byte and the same pictures pixel for pixel.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "platform/hosts/script/script_host.h"
#include "platform/machine.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder of its own for one run: the sample archive in data/, the script as run.script.
fs::path make_run_folder(const std::string& script) {
  char pattern[] = "/tmp/ondara_replay_machine_test.XXXXXX";
  const char* made = mkdtemp(pattern);
  EXPECT_NE(made, nullptr);
  fs::path dir = made ? fs::path(made) : fs::temp_directory_path();
  fs::create_directories(dir / "data");
  fs::copy_file(fs::path(ONDARA_SOURCE_DIR) / "data/NOMI.RTM", dir / "data/NOMI.RTM");
  std::ofstream(dir / "run.script", std::ios::binary) << script;
  return dir;
}

// The replay program run on dir/run.script in dir: its standard output, "" when it failed.
std::string run_as_process(const fs::path& dir) {
  const std::string command = "cd '" + dir.string() + "' && '" + ONDARA_REPLAY_EN +
                              "' run.script > stdout 2> stderr";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(dir / "stderr");
  return read_file(dir / "stdout");
}

// The same script run here, in dir, on a new machine as the replay runner runs it: the log
// as the runner writes it.
std::string run_in_this_process(const fs::path& dir) {
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  platform::Script script;
  std::string error;
  EXPECT_TRUE(platform::parse_script(read_file(dir / "run.script"), &script, &error, nullptr))
      << error;
  std::ostringstream log;
  const auto pc = std::make_unique<platform::Machine>();
  const platform::RunResult result =
      platform::run_script(script, [] { return run_ondara(ProgramOptions{}); }, &log, *pc);
  EXPECT_FALSE(result.script_error) << result.error;
  fs::current_path(back);
  return log.str();
}

// A picture's pixels as ImageMagick decodes them, 8-bit RGB; "" when it cannot.
std::string pixels(const fs::path& png) {
  const fs::path raw = png.string() + ".rgb";
  const std::string command =
      "convert '" + png.string() + "' -depth 8 rgb:'" + raw.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return "";
  return read_file(raw);
}

struct Case {
  const char* name;
  const char* script;  // its shots are written as shot1.png, shot2.png...
  std::vector<const char*> shots;
  const char* ending;  // the log's last line
};

// Scripts that leave the PC in different states for the next one: a chart drawn and the
// pointer moved; the setup dialog left open (its viewport, fill style and save-under); a
// refused key's tones while the text field is open; the save-under refused; the program ended
// through Exit (graphics mode left); the mouse driver missing; the button held and keys left
// unread when the script runs out.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"chart",
       "archive data/NOMI.RTM\nwait 100\nclick 330 245\nwait 1000\nclick 540 442\nwait 600\n"
       "click 575 350\nwait 300\nclick 400 292\nwait 600\nclick 370 443\nwait 400\n"
       "key enter\nwait 300\nclick 100 442\nwait 600\nmove 300 470\nshot shot1.png pointer\n",
       {"shot1.png"}, "end of script"},
      {"setup dialog left open",
       "archive data/NOMI.RTM\nwait 100\nclick 330 245\nwait 1000\nclick 35 30\nwait 600\n"
       "move 200 200\nshot shot1.png pointer\n",
       {"shot1.png"}, "end of script"},
      {"tones in the field",
       "wait 100\nclick 330 245\nwait 1000\nclick 370 443\nwait 400\nkey esc\nwait 600\n"
       "type 1x\nshot shot1.png\nwait 300\n",
       {"shot1.png"}, "end of script"},
      {"no memory for the save-under",
       "fail alloc\nwait 100\nclick 330 245\nwait 1000\nclick 35 30\nwait 600\n"
       "shot shot1.png\nclick 540 442\nwait 600\nshot shot2.png\n",
       {"shot1.png", "shot2.png"}, "end of script"},
      {"ended through Exit",
       "wait 100\nclick 330 245\nwait 1000\nshot shot1.png pointer\nclick 605 30\nwait 500\n",
       {"shot1.png"}, "exit 0"},
      {"no mouse driver", "fail mouse\nwait 500\n", {}, "exit 1"},
      {"button held and keys unread at the end",
       "wait 100\nclick 330 245\nwait 1000\nmove 100 300\npress\nwait 100\nkey enter\n"
       "key esc\nwait 50\n",
       {}, "end of script"},
  };
  return all;
}

TEST(run_script, scripts_one_after_another_in_one_process_run_as_each_in_a_process_of_its_own) {
  std::vector<fs::path> alone;
  std::vector<std::string> alone_logs;
  for (const Case& c : cases()) {
    alone.push_back(make_run_folder(c.script));
    alone_logs.push_back(run_as_process(alone.back()));
    const std::string& log = alone_logs.back();
    ASSERT_GT(log.size(), std::string(c.ending).size()) << c.name;
    EXPECT_EQ(log.substr(log.size() - std::string(c.ending).size() - 1), std::string(c.ending) + "\n")
        << c.name << ":\n" << log;
  }
  EXPECT_NE(alone_logs[2].find("tone 659 20\n"), std::string::npos) << "the refused key's tones";
  // Every script twice, so that each follows another one, and the first follows the last.
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < cases().size(); ++i) {
      const Case& c = cases()[i];
      const fs::path here = make_run_folder(c.script);
      EXPECT_EQ(run_in_this_process(here), alone_logs[i]) << c.name << ", round " << round;
      for (const char* shot : c.shots) {
        const std::string expected = pixels(alone[i] / shot);
        ASSERT_EQ(expected.size(), 640u * 480 * 3) << c.name << ": " << shot;
        EXPECT_TRUE(pixels(here / shot) == expected)
            << c.name << ", round " << round << ": " << shot << " differs";
      }
      fs::remove_all(here);
    }
  }
  for (const fs::path& dir : alone) fs::remove_all(dir);
}

}  // namespace
