// The names archive written whole or not at all.
#include "archive/archive_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/display/whole_file.h"

namespace {

// The archive open for reading and locked: fd is the file that stands at path now (not one
// that another add has since replaced), or -1 when there is no file at path.
struct LockedArchive {
  int fd = -1;
  LockedArchive() = default;
  ~LockedArchive() {
    if (fd >= 0) ::close(fd);
  }
  LockedArchive(const LockedArchive&) = delete;
  LockedArchive& operator=(const LockedArchive&) = delete;
};

ArchiveAdd failed(ArchiveAddResult result, int error, std::string detail = "") {
  ArchiveAdd r;
  r.result = result;
  r.error = error;
  r.detail = std::move(detail);
  return r;
}

// Opens and locks the archive at path (a file another add renames over it while this one
// waits for the lock is opened again). Result added when it went well.
ArchiveAdd open_locked(const std::string& path, LockedArchive* archive) {
  for (;;) {
    // O_NONBLOCK: a FIFO named like the archive is refused below, not waited for.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return {};
      return failed(ArchiveAddResult::unreadable, errno, std::strerror(errno));
    }
    archive->fd = fd;
    struct stat opened{};
    if (fstat(fd, &opened) != 0) return failed(ArchiveAddResult::unreadable, errno, std::strerror(errno));
    if (!S_ISREG(opened.st_mode)) return failed(ArchiveAddResult::not_a_file, EINVAL);
    while (flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) return failed(ArchiveAddResult::unlockable, errno, std::strerror(errno));
    }
    struct stat now{};
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino) return {};
    ::close(fd);  // replaced meanwhile: the new file is the one to add to
    archive->fd = -1;
  }
}

// Reads the locked archive, at most as much as the program reads of it: a larger file is
// too_large (the entry would not be seen), found without reading it.
ArchiveAdd read_bounded(int fd, std::string* data) {
  struct stat st{};
  if (fstat(fd, &st) != 0) return failed(ArchiveAddResult::unreadable, errno, std::strerror(errno));
  const auto limit = static_cast<size_t>(archive_read_limit);
  if (st.st_size > static_cast<off_t>(limit)) return failed(ArchiveAddResult::too_large, EFBIG);
  data->assign(limit + 1, '\0');
  size_t got = 0;
  while (got < data->size()) {
    const ssize_t n = ::pread(fd, data->data() + got, data->size() - got, static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return failed(ArchiveAddResult::unreadable, errno, std::strerror(errno));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > limit) return failed(ArchiveAddResult::too_large, EFBIG);
  data->resize(got);
  return {};
}

bool listed(const NameList& list, const char* entry) {
  for (int16_t i = 0; i < list.count; ++i) {
    if (std::strcmp(list.entries[i], entry) == 0) return true;
  }
  return false;
}

ArchiveAdd cannot_write(int err) {
  return failed(ArchiveAddResult::unwritable, err, platform::whole_file_error(err));
}

}  // namespace

ArchiveAdd add_archive_line(const std::string& path, const std::string& line, const char* entry,
                            const ArchiveCheck& check) {
  // The folder, made when missing (a symbolic link's own folder stays as it is).
  const std::filesystem::path named(path);
  if (named.has_parent_path()) {
    std::error_code folder_error;
    std::filesystem::create_directories(named.parent_path(), folder_error);
    if (folder_error) {
      return failed(ArchiveAddResult::no_folder, folder_error.value(), folder_error.message());
    }
  }

  for (;;) {
    // The archive as it is now, locked until the new one stands in its place, so that two
    // adds at once cannot lose one of the entries.
    LockedArchive archive;
    ArchiveAdd opened = open_locked(path, &archive);
    if (opened.result != ArchiveAddResult::added) return opened;
    const bool exists = archive.fd >= 0;
    std::string old;
    NameList list;
    if (exists) {
      ArchiveAdd read = read_bounded(archive.fd, &old);
      if (read.result != ArchiveAddResult::added) return read;
      load_archive_from(list, path.c_str());
      if (list.count >= 30) return failed(ArchiveAddResult::full, 0);
      if (listed(list, entry)) return failed(ArchiveAddResult::listed, 0);
      if (check) {
        std::string refusal = check(list);
        if (!refusal.empty()) return failed(ArchiveAddResult::refused, 0, std::move(refusal));
      }
    }
    const int16_t old_count = list.count;

    // The new bytes: the entry after the last line of data, before a Ctrl-Z if there is one.
    const size_t end_of_data = std::min(old.find('\x1a'), old.size());
    const std::string ending = old.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string added;
    if (end_of_data > 0 && old[end_of_data - 1] != '\n') added += ending;
    added += line;
    added += ending;
    std::string data = old.substr(0, end_of_data);
    data += added;
    data += old.substr(end_of_data);

    // Written whole beside the old file (which keeps its mode, owner, ACL and links), read
    // back as the program reads it, and only then put in its place. A new archive is made
    // only where none has appeared meanwhile (else the add starts again, on that one).
    platform::WholeFile file;
    int err = file.open(path, exists);
    if (err == EEXIST && !exists) continue;
    if (err != 0) return cannot_write(err);
    if (file.streaming()) return failed(ArchiveAddResult::unwritable, EINVAL, archive_not_a_regular_file);
    err = file.write(data.data(), data.size());
    if (err != 0) return failed(ArchiveAddResult::unwritable, err, std::strerror(err));
    NameList written;
    load_archive_from(written, file.temporary().c_str());
    if (written.count != old_count + 1 || !listed(written, entry)) {
      return failed(ArchiveAddResult::unwritable, EIO, archive_read_back_failed);
    }
    err = file.commit();
    if (err == EEXIST && !exists) continue;
    if (err != 0) return cannot_write(err);
    return {};
  }
}
