// The names archive written whole or not at all.
#include "tools/ondara/archive_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "archive/names.h"
#include "platform/display/whole_file.h"
#include "platform/hosts/messages.h"
#include "tools/ondara/common.h"
#include "tools/ondara/people.h"

namespace ondara_cli {

namespace {

// The archive open for reading and locked: fd is the file that stands at path now (not one
// that another add has since replaced), or -1 when there is no file at path.
struct LockedArchive {
  int fd = -1;
  ~LockedArchive() {
    if (fd >= 0) ::close(fd);
  }
};

// Opens and locks the archive at path (a file another add renames over it while this one
// waits for the lock is opened again). An input_error when it cannot be read or locked.
void open_locked(const std::string& path, LockedArchive* archive) {
  for (;;) {
    // O_NONBLOCK: a FIFO named like the archive is refused below, not waited for.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return;
      input_error(messages::format(_("--archive: cannot read %s: %s"), {path, std::strerror(errno)}));
    }
    archive->fd = fd;
    struct stat opened{};
    if (fstat(fd, &opened) != 0) input_error(messages::format(_("--archive: cannot read %s: %s"), {path, std::strerror(errno)}));
    if (!S_ISREG(opened.st_mode)) input_error(messages::format(_("--archive: %s is not a regular file"), {path}));
    while (flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        input_error(messages::format(_("--archive: cannot lock %s against other adds: %s; the archive is unchanged"),
                                     {path, std::strerror(errno)}));
      }
    }
    struct stat now{};
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino) return;
    ::close(fd);  // replaced meanwhile: the new file is the one to add to
    archive->fd = -1;
  }
}

// Reads the locked archive, at most as much as the program reads of it: a larger file is an
// input_error (the entry would not be seen), found without reading it.
std::string read_bounded(const std::string& path, int fd) {
  struct stat st{};
  if (fstat(fd, &st) != 0) input_error(messages::format(_("--archive: cannot read %s: %s"), {path, std::strerror(errno)}));
  const auto limit = static_cast<size_t>(archive_read_limit);
  const auto too_large = [&] {
    input_error(messages::format(_("--archive: %s is larger than the program reads; the entry would not be seen"), {path}));
  };
  if (st.st_size > static_cast<off_t>(limit)) too_large();
  std::string data(limit + 1, '\0');
  size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::pread(fd, data.data() + got, data.size() - got, static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      input_error(messages::format(_("--archive: cannot read %s: %s"), {path, std::strerror(errno)}));
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  if (got > limit) too_large();
  data.resize(got);
  return data;
}

bool listed(const std::string& cp437) {
  for (int16_t i = 0; i < name_list.count; ++i) {
    if (cp437 == name_list.entries[i]) return true;
  }
  return false;
}

[[noreturn]] void cannot_write(const std::string& path, const std::string& why) {
  input_error(messages::format(_("--archive: cannot write %s: %s; the archive is unchanged"), {path, why}));
}

}  // namespace

void add_archive_entry(const std::string& path, const std::string& entry) {
  check_name("ENTRY", entry);
  // The entry as the reader will see it: code page 437, leading spaces gone.
  std::string text;
  if (!cp437_of_utf8(entry, &text)) {
    usage_error(messages::format(_("ENTRY: \"%s\" holds a character that the program cannot show"), {entry}));
  }
  if (text.find_first_of(";\n\r\x1a") != std::string::npos || text.find('\0') != std::string::npos) {
    usage_error(messages::format(_("ENTRY: \"%s\" holds a \";\", a line break or a control character"), {entry}));
  }
  const size_t spaces = text.find_first_not_of(' ');
  if (spaces == std::string::npos) usage_error(_("ENTRY: empty; give \"Name,dd-mm-yyyy\""));
  text.erase(0, spaces);
  if (text.size() > 30) {
    usage_error(messages::format(_("ENTRY: \"%s\" is longer than the 30 characters the program reads from a line"), {entry}));
  }
  char buffer[31];
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  const int16_t kind = classify_entry(buffer);
  if (kind != entry_name_and_date) {
    usage_error(messages::format(_("ENTRY: \"%s\" is not a name, a comma and a valid date (\"Name,dd-mm-yyyy\")"), {entry}));
  }

  // The folder, made when missing (a symbolic link's own folder stays as it is).
  if (path.empty()) usage_error(_("--archive: an empty name names no file"));
  const std::filesystem::path named(path);
  if (named.has_parent_path()) {
    std::error_code folder_error;
    std::filesystem::create_directories(named.parent_path(), folder_error);
    if (folder_error) {
      input_error(messages::format(_("--archive: cannot make the folder %s: %s"),
                                   {named.parent_path().string(), folder_error.message()}));
    }
  }

  for (;;) {
    // The archive as it is now, locked until the new one stands in its place, so that two
    // adds at once cannot lose one of the entries.
    LockedArchive archive;
    open_locked(path, &archive);
    const bool exists = archive.fd >= 0;
    std::string old;
    if (exists) {
      old = read_bounded(path, archive.fd);
      read_archive(path);
      if (name_list.count >= 30) input_error(messages::format(_("--archive: %s is full: the program shows 30 people at most"), {path}));
      if (listed(text)) input_error(messages::format(_("ENTRY: \"%s\" is already in %s"), {entry, path}));
      Person person;
      if (person_of_entry(entry, &person)) {
        for (const Person& p : listed_people()) {
          if (same_person(p, person)) {
            input_error(messages::format(_("ENTRY: \"%s\" is already in %s as \"%s\""),
                                         {entry, path, p.name + "," + p.birth_text}));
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

    // Written whole beside the old file (which keeps its mode, owner, ACL and links), read
    // back as the program reads it, and only then put in its place. A new archive is made
    // only where none has appeared meanwhile (else the add starts again, on that one).
    platform::WholeFile file;
    int err = file.open(path, exists);
    if (err == EEXIST && !exists) continue;
    if (err != 0) cannot_write(path, platform::whole_file_error(err));
    if (file.streaming()) cannot_write(path, _("not a regular file"));
    err = file.write(data.data(), data.size());
    if (err != 0) cannot_write(path, std::strerror(err));
    read_archive(file.temporary());
    if (name_list.count != old_count + 1 || !listed(text)) {
      cannot_write(path, _("the written file does not read back with the entry"));
    }
    err = file.commit();
    if (err == EEXIST && !exists) continue;
    if (err != 0) cannot_write(path, platform::whole_file_error(err));
    return;
  }
}

}  // namespace ondara_cli
