// The run's own folder and its removal on a signal (run_folder.h).
#include "platform/hosts/script/run_folder.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <system_error>

#include "platform/hosts/script/script_host.h"

namespace fs = std::filesystem;

namespace platform {

std::string read_archive(const fs::path& path, std::string* data) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return "no such file";
  if (!fs::is_regular_file(status)) return "not a regular file";
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return "cannot read it";
  data->clear();
  char chunk[65536];
  size_t n;
  while (data->size() < kArchiveCopyLimit &&
         (n = std::fread(chunk, 1, std::min(sizeof chunk, kArchiveCopyLimit - data->size()), f)) > 0) {
    data->append(chunk, n);
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return failed ? "cannot read it" : "";
}

void remove_entries(int fd) {
  struct Entry {  // the kernel's struct linux_dirent64
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
  };
  alignas(8) char buffer[4096];
  for (int pass = 0; pass < 64; ++pass) {
    if (lseek(fd, 0, SEEK_SET) != 0) return;
    bool removed = false;
    for (;;) {
      const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
        at += entry->length;
        const char* name = entry->name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        if (unlinkat(fd, name, 0) == 0 || unlinkat(fd, name, AT_REMOVEDIR) == 0) removed = true;
      }
    }
    if (!removed) return;
  }
}

namespace {

// While a run's directory exists, every signal that ends the runner and can be caught (an
// interrupt, a termination, a hang-up, a closed pipe, SIGUSR1, ...) removes it with whatever
// is in it (the archive copy, the files a `print` wrote) before the signal takes its course.
// Only calls that are safe in a signal handler are made: the directory's entries are read with
// the getdents64 system call on a descriptor opened beforehand, and removed with unlinkat.
const int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2,
                               SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR};
struct sigaction previous_actions[std::size(cleanup_signals)];
bool handler_installed[std::size(cleanup_signals)];
char signal_dir[4096];
int signal_dir_fd = -1;
volatile std::sig_atomic_t signal_cleanup_armed = 0;

void remove_run_dir_on_signal(int sig) {
  if (signal_cleanup_armed) {
    signal_cleanup_armed = 0;
    if (signal_dir_fd >= 0) remove_entries(signal_dir_fd);
    rmdir(signal_dir);
  }
  for (size_t i = 0; i < std::size(cleanup_signals); ++i) {
    if (cleanup_signals[i] == sig) sigaction(sig, &previous_actions[i], nullptr);
  }
  raise(sig);  // delivered with the previous action once this handler returns
}

void arm_signal_cleanup(const fs::path& dir) {
  if (dir.string().size() >= sizeof signal_dir) return;
  std::snprintf(signal_dir, sizeof signal_dir, "%s", dir.c_str());
  signal_dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  signal_cleanup_armed = 1;
  for (size_t i = 0; i < std::size(cleanup_signals); ++i) {
    struct sigaction action = {};
    action.sa_handler = remove_run_dir_on_signal;
    sigemptyset(&action.sa_mask);
    for (int other : cleanup_signals) sigaddset(&action.sa_mask, other);
    handler_installed[i] = false;
    if (sigaction(cleanup_signals[i], nullptr, &previous_actions[i]) != 0) continue;
    if (previous_actions[i].sa_handler == SIG_IGN) continue;  // ignored stays ignored
    handler_installed[i] = sigaction(cleanup_signals[i], &action, nullptr) == 0;
  }
}

void disarm_signal_cleanup() {
  signal_cleanup_armed = 0;
  if (signal_dir_fd >= 0) close(signal_dir_fd);
  signal_dir_fd = -1;
  for (size_t i = 0; i < std::size(cleanup_signals); ++i) {
    if (handler_installed[i]) sigaction(cleanup_signals[i], &previous_actions[i], nullptr);
    handler_installed[i] = false;
  }
}

}  // namespace

bool RunFolder::enter(std::string* error) {
  std::string pattern = (fs::temp_directory_path() / "ondara-run-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    *error = "cannot make a temporary directory";
    return false;
  }
  dir_ = pattern;
  arm_signal_cleanup(dir_);
  if (chdir(dir_.c_str()) != 0) {
    *error = "cannot enter " + dir_.string();
    return false;
  }
  return true;
}

RunFolder::~RunFolder() {
  if (dir_.empty()) return;
  if (chdir(back_.c_str()) != 0) { /* the directory is still removed below */ }
  std::error_code ec;
  fs::remove_all(dir_, ec);
  disarm_signal_cleanup();
}

}  // namespace platform
