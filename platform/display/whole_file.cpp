#include "platform/display/whole_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace platform {
namespace {

// ---- Temporary files removed on a signal ----
//
// The paths are kept ready beforehand in fixed buffers, and unlink is safe in a signal
// handler. The handlers are installed while a temporary file exists and put back after; a
// signal that was ignored stays ignored.

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr int kSlots = 8;
char slot_paths[kSlots][PATH_MAX];
volatile std::sig_atomic_t slot_armed[kSlots];
int slots_in_use = 0;
struct sigaction previous_actions[std::size(kCleanupSignals)];
bool installed[std::size(kCleanupSignals)];

void remove_temporaries_on_signal(int sig) {
  for (int i = 0; i < kSlots; ++i) {
    if (slot_armed[i]) {
      slot_armed[i] = 0;
      unlink(slot_paths[i]);
    }
  }
  for (size_t i = 0; i < std::size(kCleanupSignals); ++i) {
    if (kCleanupSignals[i] == sig && installed[i]) {
      sigaction(sig, &previous_actions[i], nullptr);
      installed[i] = false;
    }
  }
  raise(sig);  // delivered with the previous action once this handler returns
}

// Blocks the cleanup signals while the list changes.
struct SignalsHeld {
  sigset_t old;
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kCleanupSignals) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &old);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// Takes a slot for path (-1 when the list is full or the path too long: the file is then
// not removed on a signal, but written all the same).
int arm(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  SignalsHeld held;
  int slot = -1;
  for (int i = 0; i < kSlots && slot < 0; ++i) {
    if (!slot_armed[i]) slot = i;
  }
  if (slot < 0) return -1;
  std::memcpy(slot_paths[slot], path.c_str(), path.size() + 1);
  slot_armed[slot] = 1;
  if (slots_in_use++ == 0) {
    for (size_t i = 0; i < std::size(kCleanupSignals); ++i) {
      installed[i] = false;
      if (sigaction(kCleanupSignals[i], nullptr, &previous_actions[i]) != 0) continue;
      if (previous_actions[i].sa_handler == SIG_IGN) continue;
      struct sigaction action = {};
      action.sa_handler = remove_temporaries_on_signal;
      sigemptyset(&action.sa_mask);
      for (int sig : kCleanupSignals) sigaddset(&action.sa_mask, sig);
      installed[i] = sigaction(kCleanupSignals[i], &action, nullptr) == 0;
    }
  }
  return slot;
}

void disarm(int slot) {
  if (slot < 0) return;
  SignalsHeld held;
  slot_armed[slot] = 0;
  if (--slots_in_use == 0) {
    for (size_t i = 0; i < std::size(kCleanupSignals); ++i) {
      if (installed[i]) sigaction(kCleanupSignals[i], &previous_actions[i], nullptr);
      installed[i] = false;
    }
  }
}

// ---- Names ----

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// This host's name with only letters, digits, '.' and '_' (others become '_'), at most 64.
std::string safe_host_name() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') std::strcpy(name, "localhost");
  std::string out;
  for (const char* p = name; *p && out.size() < 64; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    out.push_back((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '_'
                      ? static_cast<char>(c)
                      : '_');
  }
  return out;
}

constexpr char kPrefix[] = ".ondara-";

// Removes the temporary files in folder that a process of this host left when it was killed
// (its process is gone): ".ondara-PID-HOST-XXXXXX" with this host's name, a regular file of
// the user (any, for root).
void remove_stale_temporaries(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  // Built step by step: GCC 12's -O3 takes "literal" + std::string for an overlapping copy.
  std::string host = "-";
  host += safe_host_name();
  host += '-';
  const std::string own = std::to_string(getpid());
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, sizeof kPrefix - 1, kPrefix) != 0) continue;
    const size_t digits = sizeof kPrefix - 1;
    size_t end = digits;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    if (end == digits || end - digits > 10) continue;
    // The host between the pid and the six characters of mkstemp.
    if (name.size() != end + host.size() + 6 || name.compare(end, host.size(), host) != 0) continue;
    const std::string pid_text = name.substr(digits, end - digits);
    if (pid_text == own) continue;
    const long pid = std::strtol(pid_text.c_str(), nullptr, 10);
    if (pid <= 0 || pid > INT_MAX) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // alive, or not ours to see
    struct stat st{};
    if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (geteuid() != 0 && st.st_uid != geteuid()) continue;
    unlinkat(dirfd(dir), name.c_str(), 0);
  }
  closedir(dir);
}

// A file descriptor of this process named by a path such as /dev/stdout, /dev/fd/1 or
// /proc/self/fd/1 (after the links: /proc/self/fd/N, /proc/PID/fd/N with our pid), else -1.
int own_descriptor(const std::string& path) {
  const std::string self = "/proc/self/fd/", thread = "/proc/thread-self/fd/",
                    mine = "/proc/" + std::to_string(getpid()) + "/fd/", dev = "/dev/fd/";
  for (const std::string* prefix : {&self, &thread, &mine, &dev}) {
    if (path.compare(0, prefix->size(), *prefix) != 0) continue;
    const std::string digits = path.substr(prefix->size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(digits.c_str());
  }
  return -1;
}

// The file that path leads to: path itself, or where its chain of symbolic links ends (also
// when that file does not exist yet); a path that names a descriptor of ours (/dev/stdout:
// /proc/self/fd/1) ends there. 0, or ELOOP.
int follow_links(const std::string& path, std::string* target) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st{};
    if (own_descriptor(p) >= 0) {
      *target = p;
      return 0;
    }
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = p;
      return 0;
    }
    std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = readlink(p.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<size_t>(n) >= link.size()) return n < 0 ? errno : ENAMETOOLONG;
    const std::string to(link.data(), static_cast<size_t>(n));
    p = !to.empty() && to[0] == '/' ? to : folder_of(p) + to;
  }
  return ELOOP;
}

bool write_all(int fd, const void* data, size_t size, int* err) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// faccessat's flags: the effective ids. The browser's file system has one user and takes no
// flags.
#ifdef __EMSCRIPTEN__
constexpr int kAccessFlags = 0;
#else
constexpr int kAccessFlags = AT_EACCESS;
#endif

// Copies every extended attribute of from (the ACL among them) to the open file fd.
int copy_attributes(const std::string& from, int fd) {
#ifdef __EMSCRIPTEN__
  // The browser's file system keeps no extended attributes.
  (void)from;
  (void)fd;
  return 0;
#else
  ssize_t size = llistxattr(from.c_str(), nullptr, 0);
  if (size < 0) return errno == ENOTSUP ? 0 : errno;
  if (size == 0) return 0;
  std::vector<char> names(static_cast<size_t>(size));
  size = llistxattr(from.c_str(), names.data(), names.size());
  if (size < 0) return errno;
  for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
    const ssize_t length = lgetxattr(from.c_str(), name, nullptr, 0);
    if (length < 0) return errno;
    std::vector<char> value(static_cast<size_t>(length) + 1);
    const ssize_t got = lgetxattr(from.c_str(), name, value.data(), value.size());
    if (got < 0) return errno;
    if (fsetxattr(fd, name, value.data(), static_cast<size_t>(got), 0) != 0) return errno;
  }
  return 0;
#endif
}

}  // namespace

std::string whole_file_temporary_prefix() {
  return std::string(kPrefix) + std::to_string(getpid()) + "-" + safe_host_name() + "-";
}

WholeFile::~WholeFile() { abandon(); }

int WholeFile::fail(int err) {
  abandon();
  error_ = err;
  return err;
}

int WholeFile::open(const std::string& path, bool replace) {
  abandon();
  error_ = 0;
  streaming_ = false;
  replace_ = replace;
  device_ = 0;
  inode_ = 0;
  if (path.empty()) return fail(ENOENT);
  if (path.back() == '/') return fail(EISDIR);
  if (const int err = follow_links(path, &target_)) return fail(err);

  struct stat st{};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return fail(errno);
  if (exists) {
    device_ = st.st_dev;
    inode_ = st.st_ino;
    if (S_ISDIR(st.st_mode)) return fail(EISDIR);
    if (!replace) return fail(EEXIST);
  }
  const int own = own_descriptor(target_);
  if (own >= 0 || (exists && !S_ISREG(st.st_mode))) {
    // A stream: written where it is, never replaced.
    streaming_ = true;
    fd_ = own >= 0 ? fcntl(own, F_DUPFD_CLOEXEC, 0) : ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return fail(errno);
    return 0;
  }
  if (exists) {
    if (st.st_nlink > 1) return fail(kWholeFileHardLinks);
    if (faccessat(AT_FDCWD, target_.c_str(), W_OK, kAccessFlags) != 0) return fail(errno);
  }

  const std::string folder = folder_of(target_);
  remove_stale_temporaries(folder);
  std::string pattern = folder + whole_file_temporary_prefix() + "XXXXXX";
  // Made and listed for the signal cleanup with the signals held, so that no moment is left
  // in which the file exists unlisted.
  {
    SignalsHeld held;
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return fail(errno);
    temporary_ = pattern;
    slot_ = arm(temporary_);
  }
  if (exists) {
    // The old file's owner and group (fchown first: it clears the set-id bits that fchmod
    // then puts back), mode, and attributes with the ACL.
    if ((st.st_uid != geteuid() || st.st_gid != getegid()) && fchown(fd_, st.st_uid, st.st_gid) != 0) {
      return fail(kWholeFileOwner);
    }
    if (fchmod(fd_, st.st_mode & 07777) != 0) return fail(errno);
    if (copy_attributes(target_, fd_) != 0) return fail(kWholeFileAttributes);
  } else {
    // Readable as a file made with fopen would be (mkstemp makes it private to the owner).
#ifdef __EMSCRIPTEN__
    const mode_t mask = 022;  // the browser's file system answers every umask with 0777
#else
    const mode_t mask = umask(0);
    umask(mask);
#endif
    if (fchmod(fd_, 0666 & ~mask) != 0) return fail(errno);
  }
  return 0;
}

int WholeFile::write(const void* data, size_t size) {
  if (error_ != 0) return error_;
  if (fd_ < 0) return error_ = EBADF;
  int err = 0;
  if (!write_all(fd_, data, size, &err)) error_ = err;
  return error_;
}

int WholeFile::commit() {
  if (error_ != 0) return fail(error_);
  if (fd_ < 0) return EBADF;
  if (streaming_) {
    const int err = ::close(fd_) == 0 ? 0 : errno;
    fd_ = -1;
    return err == 0 ? 0 : fail(err);
  }
  if (fsync(fd_) != 0) return fail(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return fail(errno);
  // link() puts the file in place only where no file of that name stands; rename() over it.
#ifdef __EMSCRIPTEN__
  // The browser's file system has no hard links; only this program runs in it, so nothing comes
  // between the look and the rename.
  if (!replace_ && access(target_.c_str(), F_OK) == 0) return fail(EEXIST);
  if (rename(temporary_.c_str(), target_.c_str()) != 0) return fail(errno);
#else
  if (replace_ ? rename(temporary_.c_str(), target_.c_str()) != 0
               : link(temporary_.c_str(), target_.c_str()) != 0) {
    return fail(errno);
  }
#endif
  if (!replace_) unlink(temporary_.c_str());
  disarm(slot_);
  slot_ = -1;
  temporary_.clear();
  // The new name itself on the disk.
  const std::string folder = folder_of(target_);
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    ::close(dir);
  }
  return 0;
}

void WholeFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  disarm(slot_);
  slot_ = -1;
}

int save_file_whole(const char* path, const std::vector<uint8_t>& bytes, bool replace) {
  WholeFile file;
  if (const int err = file.open(path, replace)) return err;
  file.write(bytes.data(), bytes.size());
  return file.commit();
}

// The reasons are marked for the catalogues (N_ marks and leaves them as they are); the command
// line looks them up in the user's language.
#define N_(text) text
std::string whole_file_error(int err) {
  switch (err) {
    case kWholeFileHardLinks:
      return N_("it has other hard links, which would no longer share it: not replaced");
    case kWholeFileOwner:
      return N_("its owner and group could not be kept: not replaced");
    case kWholeFileAttributes:
      return N_("its extended attributes or ACL could not be kept: not replaced");
    case EISDIR:
      return N_("is a folder");
    case EEXIST:
      return N_("exists already");
    default:
      return std::strerror(err);
  }
}
#undef N_

}  // namespace platform
