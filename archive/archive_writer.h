// Adding one entry to a names archive file: the one way Ondara writes an archive (`ondara
// archive add`, and the window programs' personal archive).
//
// The new line goes after the last line of data (before a Ctrl-Z byte, which ends the data
// for the reader), with the file's own line ending; every other byte stays as it was. The new
// file is written whole beside the old one (platform::WholeFile: the old file's mode, owner,
// group, ACL and extended attributes kept; a symbolic link stays one; a file with other hard
// links, or one the user may not write, is refused), read back with the program's reader, and
// put in place of the old one only when it holds the entry: a crash, a signal or a full disk
// leaves the old file whole.
//
// Two adds at once: each takes a lock on the archive file itself (flock) and holds it until
// the new file stands in its place; one that waited finds the file replaced and adds to the new
// one, so no entry is lost, and an add that cannot take the lock adds nothing. A program that
// writes into the archive in place without that lock (an editor appending a line) while an add
// replaces it loses its line: the add read the file before it.
//
// Usage:
//   const ArchiveAdd r = add_archive_line(path, "Rossi Mario,15-1-1960", "Rossi Mario,15-1-1960");
//   if (r.result != ArchiveAddResult::added) { report r.detail }
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "archive/names.h"

// How an add went.
enum class ArchiveAddResult : int16_t {
  added,       // the file holds the entry now
  full,        // the file gives 30 people already
  listed,      // the file gives the same entry text already
  refused,     // the caller's check refused it (detail: its words)
  no_folder,   // the archive's folder cannot be made (detail: why)
  unreadable,  // the file cannot be opened or read (detail: strerror)
  not_a_file,  // a folder, a FIFO, a device
  unlockable,  // the lock cannot be taken (detail: strerror)
  too_large,   // larger than the program reads: the entry would not be seen
  unwritable,  // the new file cannot be written or put in place (detail: why)
};

// The two reasons of unwritable that are not the system's words.
inline constexpr const char* archive_not_a_regular_file = "not a regular file";
inline constexpr const char* archive_read_back_failed = "the written file does not read back with the entry";

struct ArchiveAdd {
  ArchiveAddResult result = ArchiveAddResult::added;
  std::string detail;  // what the result names (see above), else empty
  int error = 0;       // the errno (or platform::kWholeFile*) behind it, else 0
};

// Checks an entry against the list that the locked file gives; "" to add it, else the words
// of the refusal.
using ArchiveCheck = std::function<std::string(const NameList& listed)>;

// Adds line (the bytes written, without a line end) to the archive at path, whose reader gives
// entry (its code page 437 text, leading spaces gone), creating the file and its folder when
// missing. The caller has checked that entry is a name, a comma and a date of at most 30
// characters and that line holds no line break. check, when given, runs after the full and
// listed checks, on the list an existing file gives.
ArchiveAdd add_archive_line(const std::string& path, const std::string& line, const char* entry,
                            const ArchiveCheck& check = {});
