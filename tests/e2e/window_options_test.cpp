// The window programs' options on a real X server (Xvfb): --scale sets the window's size,
// and a bad option ends the program with status 2 and one line before any window opens.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/x_server.h"
#include "tests/support/command.h"

using test_support::XServer;

namespace {

// Runs a shell command; its standard output, and its exit status in *status.
std::string shell(const std::string& command, int* status = nullptr) {
  return test_support::command_output(command, status);
}

// Starts the program on the display with the options, waits for its window and returns the
// window's size as xdotool reports it ("WIDTHxHEIGHT"), or "" when no window came.
std::string window_size(const std::string& display, const std::vector<std::string>& options) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::vector<char*> argv{const_cast<char*>(ONDARA_EN)};
    for (const std::string& o : options) argv.push_back(const_cast<char*>(o.c_str()));
    argv.push_back(nullptr);
    if (chdir("/") != 0) _exit(127);
    execv(ONDARA_EN, argv.data());
    _exit(127);
  }
  std::string size;
  const std::string env = "DISPLAY=" + display + " ";
  for (int tries = 0; tries < 100 && size.empty(); ++tries) {
    std::string window = shell(env + "xdotool search --onlyvisible --name '^Ondara$' 2>/dev/null");
    window = window.substr(0, window.find('\n'));
    if (!window.empty()) {
      const std::string geometry = shell(env + "xdotool getwindowgeometry " + window);
      const size_t at = geometry.find("Geometry: ");
      if (at != std::string::npos) {
        size = geometry.substr(at + 10);
        size = size.substr(0, size.find('\n'));
      }
    }
    if (size.empty()) usleep(100000);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return size;
}

TEST(window_options, scale_sets_the_window_size_and_without_it_the_largest_that_fits) {
  XServer x(2000, 1500);
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  // 2000 x 1500 takes 640 x 480 three times whole (3 x 480 = 1440 <= 1500 < 4 x 480).
  EXPECT_EQ(window_size(x.display(), {}), "1920x1440");
  EXPECT_EQ(window_size(x.display(), {"--scale", "1"}), "640x480");
  EXPECT_EQ(window_size(x.display(), {"--scale=2"}), "1280x960");
}

TEST(window_options, bad_option_ends_with_status_2_and_one_line_before_a_window_opens) {
  XServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  for (const char* options : {"--scale 0", "--bogus", "--count", "extra"}) {
    int status = -1;
    const std::string out = shell("cd / && DISPLAY=" + x.display() + " SDL_VIDEODRIVER=x11 '" +
                                  ONDARA_EN + "' " + options + " 2>&1 </dev/null", &status);
    EXPECT_EQ(status, 2) << options;
    EXPECT_EQ(out.rfind("ondara_en: ", 0), 0u) << options << ": " << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << options << ": " << out;
    EXPECT_EQ(shell("DISPLAY=" + x.display() + " xdotool search --name '^Ondara$' 2>/dev/null"), "")
        << options << " opened a window";
  }
}

}  // namespace
