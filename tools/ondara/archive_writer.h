// Adding one entry to the names archive file: the only place where Ondara writes the archive.
//
// The new line goes after the last line of data (before a Ctrl-Z byte, which ends the data
// for the reader), with the file's own line ending; every other byte stays as it was. The new
// file is written beside the old one under a temporary name, read back with the program's
// reader, and renamed over the old one only when it holds the entry: a crash or a full disk
// leaves the old file whole.
#pragma once

#include <string>

namespace ondara_cli {

// Adds entry ("Name,dd-mm-yyyy", UTF-8) to the archive at path, creating the file (and its
// folder) when it does not exist. A usage_error for an entry that is not a name, a comma and a
// date the program takes; an input_error for a full archive, a repeat, or a file that cannot
// be read or written. When path is a symbolic link, the file it points to is replaced.
void add_archive_entry(const std::string& named, const std::string& entry);

}  // namespace ondara_cli
