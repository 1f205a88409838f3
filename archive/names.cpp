// The names archive file, the sorted name list and the entry text operations.
#include "archive/names.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/dates.h"
#include "platform/graphics/cp437.h"

NameList name_list;
char entry_text[40];
int16_t entry_changed;
char name_text[30];
char birth_date_text[30];

namespace {

constexpr int16_t list_capacity = 30;  // entries the list holds at most
constexpr int16_t line_length = 30;    // characters of a file line that are kept
constexpr int end_of_data = -1;

// The archive file as the loader reads it: text mode (carriage returns dropped, Ctrl-Z ends
// the data, a read error ends it too), with room to put back a few bytes.
struct ArchiveReader {
  FILE* file;
  int ended;                  // 1 once the end of the data has been met
  unsigned char put_back[4];  // bytes to be read again, the last one first
  int put_back_count;
};

// The next byte of the file in text mode, or end_of_data.
int read_text_byte(ArchiveReader* r) {
  while (!r->ended) {
    int c = std::fgetc(r->file);
    if (c == EOF || c == 0x1A) {
      r->ended = 1;
    } else if (c != 0x0D) {
      return c;
    }
  }
  return end_of_data;
}

// The next byte, taking put-back bytes first.
int next_byte(ArchiveReader* r) {
  if (r->put_back_count > 0) return r->put_back[--r->put_back_count];
  return read_text_byte(r);
}

// Puts bytes[0..n-1] back so that bytes[0] is read next.
void put_back_bytes(ArchiveReader* r, const unsigned char* bytes, int n) {
  for (int i = n - 1; i >= 0 && r->put_back_count < 4; i--) {
    r->put_back[r->put_back_count++] = bytes[i];
  }
}

// The next character of the file as code page 437: a well-formed UTF-8 sequence for a
// character that code page 437 has becomes that one byte; any other byte is passed on as it
// stands, so a file written in code page 437 reads unchanged.
int next_char(ArchiveReader* r) {
  int lead = next_byte(r);
  if (lead < 0xC2 || lead > 0xF4) return lead;  // ASCII, end of data, or no lead byte

  int follow;                   // continuation bytes the lead asks for
  int low = 0x80, high = 0xBF;  // range of the first continuation byte
  uint32_t code;
  if (lead <= 0xDF) {
    follow = 1;
    code = static_cast<uint32_t>(lead & 0x1F);
  } else if (lead <= 0xEF) {
    follow = 2;
    code = static_cast<uint32_t>(lead & 0x0F);
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else {
    follow = 3;
    code = static_cast<uint32_t>(lead & 0x07);
    if (lead == 0xF0) low = 0x90;   // no overlong forms
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  }

  unsigned char taken[3];
  int n = 0;
  bool whole = true;
  for (int i = 0; i < follow && whole; i++) {
    int c = next_byte(r);
    if (c == end_of_data) {
      whole = false;
    } else {
      taken[n++] = static_cast<unsigned char>(c);
      whole = c >= low && c <= high;
      code = (code << 6) | static_cast<uint32_t>(c & 0x3F);
      low = 0x80;
      high = 0xBF;
    }
  }
  if (whole) {
    int cp437 = platform::unicode_to_cp437(code);
    if (cp437 >= 0x80) return cp437;
  }
  put_back_bytes(r, taken, n);
  return lead;
}

}  // namespace

void load_archive() {
  ArchiveReader reader = {};
  reader.file = std::fopen("NOMI.RTM", "rb");
  if (reader.file == nullptr) return;

  char line[line_length + 1];
  while (name_list.count < list_capacity) {
    int c = next_char(&reader);
    if (c == end_of_data) break;
    while (c == ' ') c = next_char(&reader);

    int16_t length = 0;
    while (c != end_of_data && c != '\n' && c != ';') {
      if (length < line_length) line[length++] = static_cast<char>(c);
      c = next_char(&reader);
    }
    line[length] = '\0';
    while (c != end_of_data && c != '\n') c = next_char(&reader);  // the comment

    if (length > 0 && classify_entry(line) == 2) add_name_entry(line);
  }
  std::fclose(reader.file);
}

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

void extract_birth_date(const char* text) {
  const char* comma = std::strchr(text, ',');
  const char* date = comma != nullptr ? comma + 1 : text;
  size_t n = std::strlen(date);
  if (n > sizeof birth_date_text - 1) n = sizeof birth_date_text - 1;
  std::memmove(birth_date_text, date, n);
  birth_date_text[n] = '\0';
}

void extract_name(const char* text) {
  const char* comma = std::strchr(text, ',');
  size_t n = comma != nullptr ? static_cast<size_t>(comma - text) : 0;
  if (n > sizeof name_text - 1) n = sizeof name_text - 1;
  std::memmove(name_text, text, n);
  name_text[n] = '\0';
}

void add_name_entry(const char* text) {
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
