// The print key's action: the frame as PCX and PNG files, or as a PDF page sent to lp.
#include "app/print.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "charts/sheet.h"
#include "platform/display/frame.h"
#include "platform/display/picture_file.h"
#include "platform/hosts/print_key.h"

extern char** environ;

namespace {

// How long lp may take to hand the job to the print system.
constexpr int kPrintTimeoutMs = 20000;

// Why a file could not be written, in the user's words.
std::string why(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return "no room on the disk";
    case EACCES:
    case EPERM:
    case EROFS:
      return "the folder cannot be written";
    default:
      return std::strerror(err);
  }
}

bool exists(const std::string& name) { return access(name.c_str(), F_OK) == 0; }

// The screen as ONDARAnn.PCX and ONDARAnn.PNG, at the first number that neither file holds.
std::string save_files(const uint8_t* frame) {
  const std::vector<uint8_t> pcx = platform::encode_pcx(frame, platform::kFrameWidth,
                                                        platform::kFrameHeight);
  const std::vector<uint8_t> png = platform::encode_indexed_png(frame, platform::kFrameWidth,
                                                                platform::kFrameHeight);
  if (png.empty()) return "not saved: the picture could not be made";
  for (int n = 1; n <= 99; ++n) {
    char base[16];
    std::snprintf(base, sizeof base, "ONDARA%02d", n);
    const std::string pcx_name = std::string(base) + ".PCX", png_name = std::string(base) + ".PNG";
    if (exists(pcx_name) || exists(png_name)) continue;
    int err = platform::save_file_whole(pcx_name.c_str(), pcx, false);
    if (err == EEXIST) continue;  // taken meanwhile
    if (err != 0) return pcx_name + " not saved: " + why(err);
    err = platform::save_file_whole(png_name.c_str(), png, false);
    if (err != 0) {
      unlink(pcx_name.c_str());
      return pcx_name + " not saved: " + (err == EEXIST ? png_name + " appeared meanwhile" : why(err));
    }
    return pcx_name + " saved";
  }
  return "not saved: ONDARA01.PCX to ONDARA99.PCX are all taken";
}

// The first line of a text, without its line end.
std::string first_line(const std::string& text) {
  const size_t end = text.find('\n');
  return text.substr(0, end);
}

// Runs lp on the file, reading what it says; false with a reason when it fails.
bool run_lp(const std::string& file, std::string* out, std::string* reason) {
  int pipe_out[2], pipe_err[2];
  if (pipe(pipe_out) != 0) {
    *reason = std::strerror(errno);
    return false;
  }
  if (pipe(pipe_err) != 0) {
    *reason = std::strerror(errno);
    close(pipe_out[0]);
    close(pipe_out[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipe_err[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_out[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_err[0]);
  // The file is an argument of its own, after "--": never read by a shell.
  std::string title = "Ondara";
  std::vector<char*> argv = {const_cast<char*>("lp"), const_cast<char*>("-t"), title.data(),
                             const_cast<char*>("--"), const_cast<char*>(file.c_str()), nullptr};
  pid_t pid;
  const int spawned = posix_spawnp(&pid, "lp", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_out[1]);
  close(pipe_err[1]);
  if (spawned != 0) {
    close(pipe_out[0]);
    close(pipe_err[0]);
    *reason = spawned == ENOENT ? "no print system (lp is not installed)" : std::strerror(spawned);
    return false;
  }
  std::string err_text;
  pollfd fds[2] = {{pipe_out[0], POLLIN, 0}, {pipe_err[0], POLLIN, 0}};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPrintTimeoutMs);
  int open_fds = 2;
  bool timed_out = false;
  while (open_fds > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) {
      timed_out = true;
      break;
    }
    if (::poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[512];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? *out : err_text).append(buf, static_cast<size_t>(n));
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
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timed_out) {
    *reason = "the print system did not answer";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    const std::string line = first_line(err_text);
    if (line.find("default destination") != std::string::npos ||
        line.find("does not exist") != std::string::npos) {
      *reason = "no printer";
    } else if (line.find("Unable to connect") != std::string::npos ||
               line.find("Connection refused") != std::string::npos) {
      *reason = "no printer (the print system is not running)";
    } else {
      *reason = line.empty() ? "lp failed" : line;
    }
    return false;
  }
  return true;
}

// The screen as a PDF page handed to the default print queue.
std::string send_to_printer(const uint8_t* frame) {
  std::string error;
  const std::vector<uint8_t> pdf = render_screen_page(frame, Paper::a4, &error);
  if (pdf.empty()) return "not printed: " + error;
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp && *tmp ? tmp : "/tmp";
  std::string path = folder + "/ondara-print-XXXXXX.pdf";
  const int fd = mkstemps(path.data(), 4);
  if (fd < 0) return "not printed: " + why(errno);
  close(fd);
  const int err = platform::save_file_whole(path.c_str(), pdf, true);
  if (err != 0) {
    unlink(path.c_str());
    return "not printed: " + why(err);
  }
  std::string out, reason;
  const bool sent = run_lp(path, &out, &reason);
  unlink(path.c_str());
  if (!sent) return "not printed: " + reason;
  // lp answers "request id is QUEUE-123 (1 file(s))".
  const std::string marker = "request id is ";
  const size_t at = out.find(marker);
  if (at == std::string::npos) return "sent to the printer";
  std::string id = out.substr(at + marker.size());
  id = id.substr(0, id.find_first_of(" \n"));
  const size_t dash = id.rfind('-');
  return "sent to the printer " + (dash == std::string::npos ? id : id.substr(0, dash));
}

}  // namespace

std::string print_screen(ProgramState& state) {
  try {
    const std::vector<uint8_t> frame(platform::frame_pixels(),
                                     platform::frame_pixels() + platform::kFramePixels);
    return state.settings.print_target != 0 ? send_to_printer(frame.data()) : save_files(frame.data());
  } catch (const std::exception& e) {
    return std::string("not printed: ") + e.what();
  }
}

void register_print_key(ProgramState& state) {
  platform::set_print_action([&state] { return print_screen(state); });
}

void unregister_print_key() { platform::set_print_action(nullptr); }
