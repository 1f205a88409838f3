// Saving a picture file whole or not at all: the bytes go into a temporary file in the same
// folder, which then takes the file's name, so that no reader ever sees half a file and a
// full disk leaves nothing behind.
//
// Usage:
//   int err = platform::save_file_whole("chart.png", bytes, false);
//   if (err == EEXIST) ... the file is there already (and was left alone)
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Writes bytes to path through a temporary file beside it. When replace is false an existing
// path is never touched, even when it appears while the file is written. Returns 0, or the
// errno of the step that failed (EEXIST: the path exists and replace is false; ENOSPC: no
// room on the disk; EACCES, EROFS: the folder cannot be written); nothing is left behind then.
int save_file_whole(const char* path, const std::vector<uint8_t>& bytes, bool replace);

}  // namespace platform
