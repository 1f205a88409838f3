// `ondara archive add`: one entry checked as the command line takes it (UTF-8, one line, at
// most 30 characters, a name, a comma and a date, not the same person again) and added to the
// names archive by the archive's own writer (archive/archive_writer.h: locked, written whole,
// read back before it takes the old file's place).
#pragma once

#include <string>

namespace ondara_cli {

// Adds entry ("Name,dd-mm-yyyy", UTF-8) to the archive at path, creating the file (and its
// folder) when it does not exist. A usage_error for an entry that is not a name, a comma and a
// date the program takes; an input_error for a full archive, a repeat, or a file that cannot
// be read or written, or larger than the program reads (found without reading it). When path
// is a symbolic link, the file it leads to is written.
void add_archive_entry(const std::string& named, const std::string& entry);

}  // namespace ondara_cli
