#include "platform/display/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace platform {

int save_file_whole(const char* path, const std::vector<uint8_t>& bytes, bool replace) {
  const std::string target(path);
  if (!replace && access(path, F_OK) == 0) return EEXIST;
  const size_t slash = target.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
                     ".ondara-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return errno;
  int err = 0;
  size_t done = 0;
  while (err == 0 && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR) err = errno;
    if (n > 0) done += static_cast<size_t>(n);
  }
  // Readable as a file made with fopen would be (mkstemp makes it private to the owner).
  const mode_t mask = umask(0);
  umask(mask);
  if (err == 0 && fchmod(fd, 0666 & ~mask) != 0) err = errno;
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0) {
    // link() puts the file in place only where no file of that name stands; rename() over it.
    if (replace ? rename(temp.c_str(), path) != 0 : link(temp.c_str(), path) != 0) err = errno;
  }
  if (err != 0 || !replace) unlink(temp.c_str());
  return err;
}

}  // namespace platform
