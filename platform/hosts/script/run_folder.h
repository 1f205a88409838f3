// The run's own folder: a fresh temporary working directory that a replay run is carried out
// in, removed with whatever is in it when the run ends, and also when a signal ends the runner
// meanwhile; and the archive file copied into it.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace platform {

// Reads the archive file for a run, at most kArchiveCopyLimit bytes of it (script_host.h);
// "" when it was read, else what is wrong ("no such file", "not a regular file", "cannot read
// it"). Only a regular file is taken: a directory is no archive, and a pipe or a device could
// hold up the run.
std::string read_archive(const std::filesystem::path& path, std::string* data);

// The run's temporary working directory: made and entered by enter(), left (for back) and
// removed on destruction. While it exists, every signal that ends the runner and can be caught
// (an interrupt, a termination, a hang-up, a closed pipe, SIGUSR1, ...) removes it with
// whatever is in it before the signal takes its course. One at a time: signals are the
// process's.
class RunFolder {
 public:
  explicit RunFolder(std::filesystem::path back) : back_(std::move(back)) {}
  // Makes the folder under the temporary directory and enters it; false with a reason.
  bool enter(std::string* error);
  const std::filesystem::path& path() const { return dir_; }
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

 private:
  std::filesystem::path back_, dir_;
};

// Removes every file of the directory open as fd, and every folder inside it that is empty
// (a folder that holds something stays: what a run leaves is files), with calls that are safe
// in a signal handler only (getdents64, unlinkat).
void remove_entries(int fd);

}  // namespace platform
