// Adding one entry to the names archive file: the only place where Ondara writes the archive.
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
