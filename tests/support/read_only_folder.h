// A folder that the running test cannot write into while the object lives, for root too.
//
// Usage:
//   test_support::ReadOnlyFolder ro(dir);
//   ASSERT_TRUE(ro.ready()) << ro.why_not();
//   EXPECT_EQ(write_something_into(dir), ro.error());   // EACCES, or EROFS for root
//
// For another user the folder loses its write permission (EACCES). Root writes into any folder
// whatever its permissions, so for root the folder is mounted over itself read-only (EROFS), in
// a private mount namespace that the process enters the first time (so that the mount is seen
// by this process alone), and unmounted when the object goes. When the folder is the current
// directory, the current directory is taken onto the read-only mount and back.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    path_ = std::filesystem::canonical(folder, ec);
    if (ec) {
      why_not_ = folder.string() + ": " + ec.message();
      return;
    }
    if (geteuid() != 0) {
      std::filesystem::permissions(path_, std::filesystem::perms::owner_read |
                                              std::filesystem::perms::owner_exec, ec);
      if (ec) {
        why_not_ = "chmod " + path_.string() + ": " + ec.message();
        return;
      }
      error_ = EACCES;
      return;
    }
    if (!private_mounts()) return;
    {
      const std::filesystem::path cwd = std::filesystem::current_path(ec);
      current_ = !ec && cwd == path_;
    }
    const char* p = path_.c_str();
    if (mount(p, p, nullptr, MS_BIND, nullptr) != 0) {
      why_not_ = std::string("bind mount: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    if (mount(nullptr, p, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
      why_not_ = std::string("read-only remount: ") + std::strerror(errno);
      return;
    }
    reenter_if_current();
    error_ = EROFS;
  }
  ~ReadOnlyFolder() {
    if (geteuid() != 0) {
      std::error_code ec;
      if (error_ != 0) std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
      return;
    }
    if (mounted_) {
      if (current_ && chdir("/") != 0) return;
      umount2(path_.c_str(), 0);
      reenter_if_current();
    }
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool ready() const { return error_ != 0; }
  const std::string& why_not() const { return why_not_; }
  // What a write into the folder fails with: EACCES, or EROFS for root.
  int error() const { return error_; }

 private:
  // Root's mounts made here stay with this process: its own mount namespace, with no
  // propagation to the one it came from.
  bool private_mounts() {
    if (unshare(CLONE_NEWNS) != 0) {
      why_not_ = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
      return false;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why_not_ = std::string("private mounts: ") + std::strerror(errno);
      return false;
    }
    return true;
  }
  // A current directory inside the folder keeps the inode it had before the mount changed:
  // entering it again by its path takes whatever is mounted there now.
  void reenter_if_current() {
    if (current_ && chdir(path_.c_str()) != 0) why_not_ = std::string("chdir: ") + std::strerror(errno);
  }

  std::filesystem::path path_;
  std::string why_not_;
  int error_ = 0;
  bool mounted_ = false;
  bool current_ = false;  // the folder is the current directory
};

}  // namespace test_support
