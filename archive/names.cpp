// The names archive file, the sorted name list and the entry text operations.
#include "archive/names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/dates.h"
#include "platform/graphics/cp437.h"
#include "platform/graphics/utf8.h"

namespace {

constexpr int16_t list_capacity = 30;  // entries the list holds at most
constexpr int16_t line_length = 30;    // characters of a file line that are kept
constexpr int end_of_data = -1;

}  // namespace

void NameList::clear() {
  for (int16_t i = 0; i < count; i++) {
    std::free(entries[i]);
    entries[i] = nullptr;
  }
  count = 0;
}

ArchiveFile::~ArchiveFile() {
  if (file_ != nullptr) std::fclose(file_);
}

ArchiveOpen ArchiveFile::open(const char* path) {
  // Without O_NONBLOCK, opening a pipe waits for a writer; a regular file reads the same
  // either way.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ArchiveOpen::missing;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return ArchiveOpen::not_a_file;
  }
  file_ = fdopen(fd, "rb");
  if (file_ == nullptr) {
    ::close(fd);
    return ArchiveOpen::missing;
  }
  return ArchiveOpen::opened;
}

void ArchiveFile::open_bytes(const char* data, long size) {
  data_ = reinterpret_cast<const unsigned char*>(data);
  data_size_ = data == nullptr || size < 0 ? 0 : size;
}

int ArchiveFile::raw_byte() {
  if (file_ != nullptr) return std::fgetc(file_);
  return bytes_read_ < data_size_ ? data_[bytes_read_] : EOF;
}

// The next byte of the file in text mode (carriage returns dropped, Ctrl-Z, a read error or
// the read limit end the data), or end_of_data.
int ArchiveFile::next_byte() {
  while (!ended_) {
    if (bytes_read_ >= archive_read_limit) {
      // A file of exactly the limit is read whole: only a byte past it is data not read.
      const int past = raw_byte();
      ended_ = true;
      reached_limit_ = past != EOF && past != 0x1A;
      break;
    }
    const int c = raw_byte();
    bytes_read_++;
    if (c == EOF || c == 0x1A) {
      ended_ = true;
    } else if (c != 0x0D) {
      return c;
    }
  }
  return end_of_data;
}

// The next character of the file as code page 437: a well-formed UTF-8 sequence for a
// character from 0x80 up that code page 437 has becomes that one byte; any other byte is
// passed on as it stands, so a file written in code page 437 reads unchanged.
int ArchiveFile::next_char() {
  while (ahead_count_ < 4) {
    const int c = next_byte();
    if (c == end_of_data) break;
    ahead_[ahead_count_++] = static_cast<unsigned char>(c);
  }
  if (at_start_) {
    at_start_ = false;
    if (ahead_count_ >= 3 && ahead_[0] == 0xEF && ahead_[1] == 0xBB && ahead_[2] == 0xBF) {
      std::memmove(ahead_, ahead_ + 3, static_cast<size_t>(ahead_count_ - 3));
      ahead_count_ -= 3;
      return next_char();
    }
  }
  if (ahead_count_ == 0) return end_of_data;

  int c = ahead_[0];
  int used = 1;
  if (c >= 0x80) {
    const char* begin = reinterpret_cast<const char*>(ahead_);
    const char* p = begin;
    uint32_t code;
    if (platform::utf8_next(&p, begin + ahead_count_, &code)) {
      const int cp437 = platform::unicode_to_cp437(code);
      if (cp437 >= 0x80) {
        c = cp437;
        used = static_cast<int>(p - begin);
      }
    }
  }
  std::memmove(ahead_, ahead_ + used, static_cast<size_t>(ahead_count_ - used));
  ahead_count_ -= used;
  return c;
}

bool ArchiveFile::next_line(char line[31], bool* cut) {
  if (file_ == nullptr && data_ == nullptr) return false;
  int c = next_char();
  if (c == end_of_data) return false;
  while (c == ' ') c = next_char();

  int16_t length = 0;
  bool dropped = false;
  while (c != end_of_data && c != '\n' && c != ';') {
    if (length < line_length) {
      line[length++] = static_cast<char>(c);
    } else {
      dropped = true;
    }
    c = next_char();
  }
  line[length] = '\0';
  while (c != end_of_data && c != '\n') c = next_char();  // the comment
  if (cut != nullptr) *cut = dropped;
  line_number_++;
  return true;
}

namespace {

void load_lines(NameList& name_list, ArchiveFile& file) {
  char line[line_length + 1];
  while (name_list.count < list_capacity && file.next_line(line)) {
    if (line[0] != '\0' && classify_entry(line) == entry_name_and_date) add_name_entry(name_list, line);
  }
}

}  // namespace

ArchiveOpen load_archive_from(NameList& name_list, const char* path) {
  ArchiveFile file;
  const ArchiveOpen opened = file.open(path);
  if (opened != ArchiveOpen::opened) return opened;
  load_lines(name_list, file);
  return opened;
}

void load_archive_bytes(NameList& name_list, const char* data, long size) {
  ArchiveFile file;
  file.open_bytes(data, size);
  load_lines(name_list, file);
}

void load_archive(NameList& name_list) { load_archive_from(name_list, "NOMI.RTM"); }

int16_t classify_entry(char* text) {
  size_t spaces = std::strspn(text, " ");
  if (spaces > 0) std::memmove(text, text + spaces, std::strlen(text + spaces) + 1);

  const char* comma = std::strchr(text, ',');
  const char* date = comma != nullptr ? comma + 1 : text;
  int16_t kind = comma != nullptr ? 2 : 1;
  if (*date == '\0') return 0;
  while (*date == ' ') date++;

  int16_t day, month, year;
  return parse_date_text(date, &day, &month, &year) ? kind : 0;
}

void extract_birth_date(ArchiveState& archive, const char* text) {
  char (&birth_date_text)[30] = archive.birth_date_text;
  const char* comma = std::strchr(text, ',');
  const char* date = comma != nullptr ? comma + 1 : text;
  size_t n = std::strlen(date);
  if (n > sizeof birth_date_text - 1) n = sizeof birth_date_text - 1;
  std::memmove(birth_date_text, date, n);
  birth_date_text[n] = '\0';
}

void extract_name(ArchiveState& archive, const char* text) {
  char (&name_text)[30] = archive.name_text;
  const char* comma = std::strchr(text, ',');
  size_t n = comma != nullptr ? static_cast<size_t>(comma - text) : 0;
  if (n > sizeof name_text - 1) n = sizeof name_text - 1;
  std::memmove(name_text, text, n);
  name_text[n] = '\0';
}

void add_name_entry(NameList& name_list, const char* text) {
  // strcmp compares the bytes as unsigned values, the shorter text first on a prefix.
  int against_last = 1;  // an empty list counts as smaller than any text
  if (name_list.count > 0) against_last = std::strcmp(text, name_list.entries[name_list.count - 1]);
  if (against_last == 0 || name_list.count >= list_capacity) return;

  size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(size));
  if (copy == nullptr) return;
  std::memcpy(copy, text, size);

  int16_t slot = name_list.count;
  if (against_last < 0) {
    slot = 0;
    while (std::strcmp(name_list.entries[slot], text) < 0) slot++;
    if (std::strcmp(name_list.entries[slot], text) == 0) {
      std::free(copy);
      return;
    }
    for (int16_t i = name_list.count; i > slot; i--)
      name_list.entries[i] = name_list.entries[i - 1];
  }
  name_list.entries[slot] = copy;
  name_list.count++;
}
