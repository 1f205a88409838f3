// The names archive written whole or not at all.
#include "tools/ondara/archive_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "archive/names.h"
#include "tools/ondara/common.h"
#include "tools/ondara/people.h"

namespace ondara_cli {

namespace {

// Reads the whole file at path into data; false with errno when it cannot be read.
bool read_whole(const std::string& path, std::string* data) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      errno = error;
      return false;
    }
    if (n == 0) break;
    data->append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool write_all(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool listed(const std::string& cp437) {
  for (int16_t i = 0; i < name_list.count; ++i) {
    if (cp437 == name_list.entries[i]) return true;
  }
  return false;
}

}  // namespace

void add_archive_entry(const std::string& named, const std::string& entry) {
  // A symbolic link stays one: the file it points to is the one replaced.
  std::error_code link_error;
  const std::string path = std::filesystem::is_symlink(named, link_error)
                               ? std::filesystem::weakly_canonical(named, link_error).string()
                               : named;
  // The entry as the reader will see it: code page 437, leading spaces gone.
  std::string text;
  if (!cp437_of_utf8(entry, &text)) {
    usage_error("ENTRY: \"" + entry + "\" holds a character that the program cannot show");
  }
  if (text.find_first_of(";\n\r\x1a") != std::string::npos || text.find('\0') != std::string::npos) {
    usage_error("ENTRY: \"" + entry + "\" holds a \";\", a line break or a control character");
  }
  const size_t spaces = text.find_first_not_of(' ');
  if (spaces == std::string::npos) usage_error("ENTRY: empty; give \"Name,dd-mm-yyyy\"");
  text.erase(0, spaces);
  if (text.size() > 30) {
    usage_error("ENTRY: \"" + entry + "\" is longer than the 30 characters the program reads from a line");
  }
  char buffer[31];
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  const int16_t kind = classify_entry(buffer);
  if (kind != entry_name_and_date) {
    usage_error("ENTRY: \"" + entry + "\" is not a name, a comma and a valid date (\"Name,dd-mm-yyyy\")");
  }

  // The folder, made when missing, and locked while the archive is read and replaced, so that
  // two adds at once cannot lose one of the entries.
  const std::filesystem::path target(path);
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::error_code folder_error;
  std::filesystem::create_directories(folder, folder_error);
  if (folder_error) input_error("--archive: cannot make the folder " + folder.string() + ": " + folder_error.message());
  struct FolderLock {
    int fd;
    ~FolderLock() {
      if (fd >= 0) ::close(fd);
    }
  } lock{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (lock.fd >= 0) flock(lock.fd, LOCK_EX);

  // The archive as it is now.
  struct stat status{};
  const bool exists = ::stat(path.c_str(), &status) == 0;
  std::string old;
  if (exists) {
    if (!S_ISREG(status.st_mode)) input_error("--archive: " + path + " is not a regular file");
    if (!read_whole(path, &old)) input_error("--archive: cannot read " + path + ": " + std::strerror(errno));
    bool limit = false;
    read_archive(path, &limit);
    if (limit) input_error("--archive: " + path + " is larger than the program reads; the entry would not be seen");
    if (name_list.count >= 30) input_error("--archive: " + path + " is full: the program shows 30 people at most");
    if (listed(text)) input_error("ENTRY: \"" + entry + "\" is already in " + path);
    Person added;
    if (person_of_entry(entry, &added)) {
      for (const Person& p : listed_people()) {
        if (same_person(p, added)) {
          input_error("ENTRY: \"" + entry + "\" is already in " + path + " as \"" + p.name + "," + p.birth_text + "\"");
        }
      }
    }
  } else {
    name_list.clear();
  }
  const int16_t old_count = name_list.count;

  // The new bytes: the entry after the last line of data, before a Ctrl-Z if there is one.
  const size_t end_of_data = std::min(old.find('\x1a'), old.size());
  const std::string ending = old.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  std::string added;
  if (end_of_data > 0 && old[end_of_data - 1] != '\n') added += ending;
  added += entry + ending;
  const std::string data = old.substr(0, end_of_data) + added + old.substr(end_of_data);

  // Written beside the old file, then renamed over it.
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) input_error("--archive: cannot write beside " + path + ": " + std::strerror(errno));
  const auto fail = [&](const std::string& why) {
    ::close(fd);
    ::unlink(temporary.c_str());
    input_error("--archive: cannot write " + path + ": " + why + "; the archive is unchanged");
  };
  const mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd, exists ? (status.st_mode & 07777) : (0666 & ~mask)) != 0) fail(std::strerror(errno));
  if (!write_all(fd, data)) fail(std::strerror(errno));
  if (fsync(fd) != 0) fail(std::strerror(errno));

  // Read back as the program reads it: the old entries and the new one.
  read_archive(temporary);
  if (name_list.count != old_count + 1 || !listed(text)) fail("the written file does not read back with the entry");
  if (::close(fd) != 0) {
    ::unlink(temporary.c_str());
    input_error("--archive: cannot write " + path + ": " + std::strerror(errno) + "; the archive is unchanged");
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    input_error("--archive: cannot write " + path + ": " + std::strerror(error) + "; the archive is unchanged");
  }
  if (lock.fd >= 0) fsync(lock.fd);  // the rename itself on the disk
}

}  // namespace ondara_cli
