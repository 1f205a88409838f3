// The names archive's default places.
#include "archive/location.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

// Whether something (a file, or anything else) exists at path.
bool exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

// An environment variable's value, empty when it is unset.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::string user_archive_path() {
  const std::string home = environment("HOME");
  std::string data_home = environment("XDG_DATA_HOME");
  // The freedesktop base directory rules ignore a relative value.
  if (data_home.empty() || data_home[0] != '/') {
    if (home.empty()) return "";
    data_home = home + "/.local/share";
  }
  std::string xdg = data_home + "/ondara/NOMI.RTM";
  if (!home.empty() && !exists(xdg)) {
    std::string old_place = home + "/NOMI.RTM";
    if (exists(old_place)) return old_place;
  }
  return xdg;
}

std::string default_archive_path() {
  if (exists("NOMI.RTM")) return "NOMI.RTM";
  const std::string user = user_archive_path();
  return user.empty() ? "NOMI.RTM" : user;
}
