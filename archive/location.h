// Where the names archive lives when no --archive option names a file.
//
// The user's archive follows the freedesktop layout: $XDG_DATA_HOME/ondara/NOMI.RTM, with
// ~/.local/share standing for XDG_DATA_HOME when it is unset, empty or not an absolute path;
// where only ~/NOMI.RTM exists (the place of earlier versions), that file. The window programs
// started from the desktop are given the user's archive; `ondara` looks in the current folder
// first and takes ./NOMI.RTM when it exists.
//
// Usage:
//   const std::string path = default_archive_path();  // "NOMI.RTM", or the user's archive
#pragma once

#include <string>

// The user's archive file by the rule above; empty when neither XDG_DATA_HOME (absolute) nor
// HOME is set. The file and its folder need not exist.
std::string user_archive_path();

// "NOMI.RTM" (the current folder's) when that exists, else user_archive_path(); "NOMI.RTM"
// also when the user's archive has no place (no HOME).
std::string default_archive_path();
