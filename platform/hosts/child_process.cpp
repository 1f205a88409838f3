// Running another program through pipes within a time bound.
#include "platform/hosts/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// Skips an end marked -1 and marks what it closes, so a pair that is half closed or was never
// opened can be passed.
void close_pair(int fds[2]) {
  for (int i = 0; i < 2; ++i) {
    if (fds[i] >= 0) close(fds[i]);
    fds[i] = -1;
  }
}

}  // namespace

ChildResult run_child(const ChildRun& run) {
  ChildResult result;
  if (run.argv.empty()) {
    result.spawn_error = EINVAL;
    return result;
  }
  int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
  // Close-on-exec keeps the pipe ends themselves out of the program; the copies that dup2 makes on
  // 1 and 2 lose the flag and stay open there.
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || (!run.merge_error && pipe2(err_pipe, O_CLOEXEC) != 0)) {
    result.spawn_error = errno;
    close_pair(out_pipe);
    close_pair(err_pipe);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, run.merge_error ? out_pipe[1] : err_pipe[1], 2);
  if (!run.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, run.folder.c_str());
  std::vector<std::string> args = run.argv;
  std::vector<char*> argv;
  // These pointers lead into args, which must stay unchanged until the spawn call has returned.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While a write end stays open here, read never reports the end of the stream, and the loop
  // below would run to its deadline even after the program has ended.
  close(out_pipe[1]);
  out_pipe[1] = -1;
  if (err_pipe[1] >= 0) close(err_pipe[1]);
  err_pipe[1] = -1;
  if (spawned != 0) {
    result.spawn_error = spawned;
    close_pair(out_pipe);
    close_pair(err_pipe);
    return result;
  }

  // poll skips an entry whose descriptor is negative, which covers both the missing error pipe of
  // a merged run and a stream closed in the loop.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* texts[2] = {&result.out, &result.err};
  int open_fds = err_pipe[0] >= 0 ? 2 : 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(run.timeout_ms);
  bool stopped = false;  // the pipes can no longer be read: it is killed
  while (open_fds > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now()).count();
    // The time left is cut to whole milliseconds, so 0.6 ms left counts as 0 and ends the reading.
    if (left <= 0) {
      result.timed_out = true;
      break;
    }
    if (::poll(fds, 2, static_cast<int>(left)) < 0) {
      if (errno == EINTR) continue;
      stopped = true;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A hang-up is read like data: whatever is still in the pipe comes out first, then read
      // returns 0 and the stream is closed.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        texts[i]->append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  // A program that closed its streams may still run: it has until the bound to end.
  int status = 0;
  bool killed = false;
  for (;;) {
    if ((result.timed_out || stopped) && !killed) {
      kill(pid, SIGKILL);
      killed = true;
    }
    // Before the kill this only looks, every 2 ms, so that the deadline is still checked; after it
    // the call blocks, since SIGKILL cannot be ignored, and collects the process.
    const pid_t ended = waitpid(pid, &status, killed ? 0 : WNOHANG);
    if (ended == pid) break;
    if (ended < 0) {
      if (errno == EINTR) continue;
      return result;  // not ours to wait for any more
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      result.timed_out = true;
    } else {
      usleep(2000);
    }
  }
  if (!result.timed_out && !stopped && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  return result;
}

}  // namespace platform
