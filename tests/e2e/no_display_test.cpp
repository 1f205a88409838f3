// The window programs where no display can be opened (no X server, no Wayland compositor, not
// on a console): SDL's offscreen driver would open an invisible window; instead the program
// writes the graphics failure on the terminal, waits for a key there and ends with status 1.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

long long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// The environment of a session without a display; SDL chooses its driver by itself.
void leave_no_display() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);  // no Wayland socket at its default place
  if (chdir("/tmp") != 0) _exit(126);
}

// The exit status of pid within timeout_ms, or -1 (the child is then killed).
int wait_status(pid_t pid, int timeout_ms) {
  const long long until = now_ms() + timeout_ms;
  int status = 0;
  while (now_ms() < until) {
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// Reads from fd into *text until it holds what, or timeout_ms has passed.
bool read_until(int fd, const std::string& what, int timeout_ms, std::string* text) {
  const long long until = now_ms() + timeout_ms;
  while (text->find(what) == std::string::npos) {
    const long long left = until - now_ms();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buf[512];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    text->append(buf, static_cast<size_t>(n));
  }
  return true;
}

class NoDisplay : public ::testing::TestWithParam<const char*> {};

TEST_P(NoDisplay, the_graphics_failure_waits_for_a_key_on_the_terminal_and_ends_with_1) {
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    leave_no_display();
    execl(GetParam(), GetParam(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string text;
  const bool asked = read_until(terminal, "Premere un tasto per terminare...", 10000, &text);
  EXPECT_TRUE(asked) << text;
  EXPECT_NE(text.find("Errore grafico: "), std::string::npos) << text;
  if (asked) {
    // It waits for the key.
    usleep(300000);
    int status;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0);
    ASSERT_EQ(write(terminal, "x", 1), 1);
  }
  EXPECT_EQ(wait_status(pid, 10000), 1);
  close(terminal);
}

TEST_P(NoDisplay, without_a_terminal_the_failure_ends_with_1_at_once) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    leave_no_display();
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    execl(GetParam(), GetParam(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string text;
  read_until(out[0], "Premere un tasto per terminare...", 10000, &text);
  EXPECT_NE(text.find("Errore grafico: "), std::string::npos) << text;
  EXPECT_EQ(wait_status(pid, 10000), 1);
  close(out[0]);
}

INSTANTIATE_TEST_SUITE_P(window_programs, NoDisplay, ::testing::Values(ONDARA_EN, ONDARA_IT),
                         [](const auto& p) {
                           return std::string(p.param).find("_it") != std::string::npos ? "it"
                                                                                         : "en";
                         });

}  // namespace
