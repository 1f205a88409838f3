// Writing a file whole or not at all: the one way Ondara saves a file (picture files, replay
// shots, the command line's --out, the names archive, the print key's files).
//
// The bytes go into a temporary file in the target's folder, which then takes the target's
// place, so that no reader ever sees half a file and a failure (a full disk, a signal) leaves
// the old file as it was. What the user had stays:
// - a symbolic link stays a link: the file it leads to is written (made, when it does not exist
//   yet);
// - the replacement keeps the old file's mode, owner and group, extended attributes and ACL
//   (or the write is refused when it cannot);
// - a file with other hard links, or one the user may not write, is never replaced (even in a
//   folder the user may write);
// - a target that is not a regular file (a device, a FIFO, a terminal, /dev/stdout) is written
//   directly, as a stream, and never replaced; a folder is refused.
// The temporary file is named ".ondara-PID-HOST-XXXXXX"; SIGINT, SIGTERM, SIGHUP and SIGPIPE
// while it exists remove it before the signal takes its course, and making one removes those
// of this host beside it whose process is gone (left by a SIGKILL).
//
// Usage:
//   platform::WholeFile file;
//   if (int err = file.open("out.csv", true)) { report platform::whole_file_error(err) }
//   file.write(data, size);              // as often as needed
//   if (int err = file.commit()) { ... } // the old file stays when it fails
//   int err = platform::save_file_whole("chart.png", bytes, false);  // all at once
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The refusals of our own, beside the errno values of the calls that failed.
constexpr int kWholeFileHardLinks = 10001;  // the file has other hard links
constexpr int kWholeFileOwner = 10002;      // its owner or group cannot be kept
constexpr int kWholeFileAttributes = 10003; // its extended attributes or ACL cannot be kept

class WholeFile {
 public:
  WholeFile() = default;
  ~WholeFile();  // abandon() unless committed
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Starts writing path. When replace is false an existing path is never touched, even when
  // it appears while the file is written. Returns 0 or what refused it: EEXIST (there is a file
  // and replace is false), EISDIR (a folder, or a name ending in '/'), EACCES (the file or the
  // folder may not be written), kWholeFile* (see above), ENOENT (no such folder), ELOOP, ...
  int open(const std::string& path, bool replace);
  // Writes bytes; 0, or the errno of the first write that failed (kept for commit).
  int write(const void* data, size_t size);
  // Puts the file in place (a stream: ends it); 0 or the errno of the step that failed, and
  // then nothing is left behind.
  int commit();
  // Removes the temporary file; the target stays as it was.
  void abandon();

  // Written directly: the target is not a regular file.
  bool streaming() const { return streaming_; }
  // The file written: the path given, or where its symbolic links lead.
  const std::string& target() const { return target_; }
  // The temporary file being written (empty for a stream, or once committed), for a reader
  // that checks the bytes before they take the target's place.
  const std::string& temporary() const { return temporary_; }
  // The device and inode of the target when it existed, else 0 (to compare with other files).
  dev_t device() const { return device_; }
  ino_t inode() const { return inode_; }

 private:
  int fail(int err);

  std::string target_, temporary_;
  int fd_ = -1;
  int error_ = 0;
  int slot_ = -1;  // the temporary file's place in the signal cleanup's list
  bool streaming_ = false;
  bool replace_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// Writes bytes to path whole (WholeFile above); 0 or the errno of what refused or failed.
int save_file_whole(const char* path, const std::vector<uint8_t>& bytes, bool replace);

// What an error of WholeFile means, for a message: strerror's text, or ours for our refusals
// and for EISDIR ("is a folder") and EEXIST ("exists already").
std::string whole_file_error(int err);

// The temporary names of this host and process: ".ondara-PID-HOST-" (HOST made safe).
std::string whole_file_temporary_prefix();

}  // namespace platform
