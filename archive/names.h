// The names archive: the file NOMI.RTM read once at start-up into a sorted in-memory list of
// up to 30 entry texts, and the operations that take an entry text apart. An entry text is an
// optional name and comma followed by a date text ("Rossi Mario,15-1-1960").
//
// File format, one entry a line: carriage returns are dropped wherever they stand, a Ctrl-Z
// byte ends the data, leading spaces are skipped, ";" starts a comment, only the first 30
// characters of a line count, and only lines with a name, a comma and a valid date are taken.
// A UTF-8 sequence for a character that code page 437 has reads as that one byte; a UTF-8
// byte order mark at the start of the file is skipped. Only a regular file is read (not a
// directory, a pipe or a device), and only its first archive_read_limit bytes.
#pragma once

#include <cstdint>
#include <cstdio>

// The sorted list: entries 0..count-1 in strictly ascending byte order (unsigned), each a
// heap copy of a name-and-date entry text, kept until the list ends (or is cleared).
struct NameList {
  int16_t count = 0;
  char* entries[30] = {};

  NameList() = default;
  ~NameList() { clear(); }
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;
  // Releases every entry: the list is empty again.
  void clear();
};

// The person entry of the running program and the list it is picked from (part of the
// program's state record).
struct ArchiveState {
  NameList name_list;
  // The current person entry (written by the archive dialog, taken over by the main loop).
  char entry_text[40] = {};
  // 1 when entry_text must be taken over by the main loop.
  int16_t entry_changed = 0;
  // The name of the last accepted entry (the part before its comma).
  char name_text[30] = {};
  // The birth date text of the last accepted entry (the part after its comma).
  char birth_date_text[30] = {};
  // The page of the list that the archive dialog shows while it is open; -1 while it is closed.
  // Read by the web page's controls over the picture, never by the program.
  int16_t dialog_page = -1;
};

// The bytes of the archive file that are read at most: the data ends there as if the file
// did. A real archive of 30 people is a few kilobytes; the limit keeps a file that never ends
// from holding up the start.
constexpr long archive_read_limit = 1048576;  // 1 MiB

// How opening an archive file went.
enum class ArchiveOpen : int16_t {
  opened,      // a regular file, open for reading
  missing,     // no such file, or it cannot be opened
  not_a_file,  // a directory, a pipe, a device or anything else but a regular file
};

// The archive file read as the program reads it, one line at a time (the rules above).
class ArchiveFile {
 public:
  ArchiveFile() = default;
  ~ArchiveFile();
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  // Opens path; never waits (a pipe with no writer is refused, not waited for).
  ArchiveOpen open(const char* path);
  // Reads the size bytes at data (kept by the caller while this reads) as the file's bytes.
  void open_bytes(const char* data, long size);
  // The next line: its kept characters (leading spaces skipped, up to a ";" and at most 30
  // of them, as code page 437) into line, with its terminating zero; *cut (when not null)
  // tells whether characters past the 30th were dropped. False at the end of the data.
  bool next_line(char line[31], bool* cut = nullptr);
  // Lines returned so far (the number of the last one).
  long line_number() const { return line_number_; }
  // Whether the data ended at archive_read_limit rather than at the file's end or a Ctrl-Z.
  bool reached_limit() const { return reached_limit_; }

 private:
  int raw_byte();
  int next_byte();
  int next_char();

  FILE* file_ = nullptr;
  const unsigned char* data_ = nullptr;  // the bytes read from memory instead of a file
  long data_size_ = 0;
  long bytes_read_ = 0;
  bool ended_ = false;
  bool reached_limit_ = false;
  bool at_start_ = true;
  long line_number_ = 0;
  unsigned char ahead_[4] = {};  // bytes read but not yet decoded, in file order
  int ahead_count_ = 0;
};

// Reads the archive file at path into the list, until the list is full or the data ends; a
// missing file, or one that is not a regular file, adds nothing.
ArchiveOpen load_archive_from(NameList& name_list, const char* path);

// Reads the size bytes at data into the list as the bytes of an archive file, by the same
// rules (the read limit included).
void load_archive_bytes(NameList& name_list, const char* data, long size);

// Reads NOMI.RTM in the current directory into the list; a missing file leaves it empty.
void load_archive(NameList& name_list);

// Removes the leading spaces of text in place, then returns its kind: 0 not acceptable,
// 1 a date alone, 2 a name, a comma and a date (the constants below).
int16_t classify_entry(char* text);
constexpr int16_t entry_not_acceptable = 0;
constexpr int16_t entry_date_alone = 1;
constexpr int16_t entry_name_and_date = 2;

// Copies the date part of text (after its first comma, or all of it) into
// archive.birth_date_text, at most 29 characters.
void extract_birth_date(ArchiveState& archive, const char* text);

// Copies the part of text before its first comma into archive.name_text, at most 29
// characters; without a comma name_text becomes empty.
void extract_name(ArchiveState& archive, const char* text);

// Inserts a copy of text at its sorted place in the list, unless an equal entry is there,
// the list is full or no memory is left.
void add_name_entry(NameList& name_list, const char* text);
