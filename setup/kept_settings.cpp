// The setup's choices kept in a small text file of the user's configuration folder.
#include "setup/kept_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/whole_file.h"

namespace {

// The first line of a file of ours.
constexpr const char* kHeader = "ondara-settings 1";
// A file of ours is a few hundred bytes; a larger one is not read.
constexpr size_t kMostBytes = 4096;
// The record's fields in order: four switches, then six colour choices.
constexpr const char* kSwitches[4] = {"grid_style", "print_target", "music", "archive_source"};
constexpr const char* kColours[6] = {"physical_colour", "emotional_colour",      "mental_colour",
                                     "general_colour",  "biorhythm_grid_colour", "general_grid_colour"};

int16_t* switch_field(Settings& s, int i) {
  int16_t* fields[4] = {&s.grid_style, &s.print_target, &s.music, &s.archive_source};
  return fields[i];
}

ColourChoice* colour_field(Settings& s, int i) {
  ColourChoice* fields[6] = {&s.physical_colour, &s.emotional_colour,      &s.mental_colour,
                             &s.general_colour,  &s.biorhythm_grid_colour, &s.general_grid_colour};
  return fields[i];
}

// Whether the setup dialog can give a colour choice, light or not: red, green or blue for the
// three cycles' curves and the grids; red, green or black (dark grey when light) for the
// general curve (colour 3), whose third column gives black.
bool choice_allowed(int colour, int rgb, int light) {
  if (light != 0 && light != 1) return false;
  if (rgb == 4 || rgb == 2) return true;
  return rgb == (colour == 3 ? 0 : 1);
}

// A whole number of the text that is all digits, or -1.
int small_number(const std::string& text) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(text.c_str());
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The file's bytes, when it is a regular file no larger than kMostBytes.
bool read_small_file(const std::string& path, std::string* data) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= static_cast<off_t>(kMostBytes);
  if (ok) {
    char buffer[kMostBytes + 1];
    size_t got = 0;
    for (;;) {
      const ssize_t n = ::read(fd, buffer + got, sizeof buffer - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      got += static_cast<size_t>(n);
      if (got > kMostBytes) {
        ok = false;
        break;
      }
    }
    if (ok) data->assign(buffer, got);
  }
  ::close(fd);
  return ok;
}

// The settings a file's text gives, by the rules of the header; false for anything else.
bool parse(const std::string& text, Settings* out) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != kHeader) return false;
  Settings s = default_settings;
  bool seen[10] = {};
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::istringstream words(line);
    std::string key, a, b, more;
    words >> key >> a;
    const bool two = static_cast<bool>(words >> b);
    if (words >> more) return false;
    int field = -1;
    for (int i = 0; i < 4; ++i) {
      if (key == kSwitches[i]) field = i;
    }
    for (int i = 0; i < 6; ++i) {
      if (key == kColours[i]) field = 4 + i;
    }
    if (field < 0 || seen[field]) return false;
    seen[field] = true;
    const int first = small_number(a);
    if (field < 4) {
      if (two || (first != 0 && first != 1)) return false;
      *switch_field(s, field) = static_cast<int16_t>(first);
    } else {
      const int second = two ? small_number(b) : -1;
      if (!choice_allowed(field - 4, first, second)) return false;
      *colour_field(s, field - 4) = {static_cast<int16_t>(first), static_cast<int16_t>(second)};
    }
  }
  for (const bool each : seen) {
    if (!each) return false;
  }
  if (s.archive_source != 0) return false;  // kept only while personal
  *out = s;
  return true;
}

}  // namespace

std::string kept_settings_path() {
  std::string config_home = environment("XDG_CONFIG_HOME");
  // The freedesktop base directory rules ignore a relative value.
  if (config_home.empty() || config_home[0] != '/') {
    const std::string home = environment("HOME");
    if (home.empty()) return "";
    config_home = home + "/.config";
  }
  return config_home + "/ondara/settings";
}

bool read_kept_settings(Settings* settings) {
  const std::string path = kept_settings_path();
  std::string text;
  if (path.empty() || !read_small_file(path, &text)) return false;
  return parse(text, settings);
}

int keep_settings(const Settings& settings) {
  const std::string path = kept_settings_path();
  if (path.empty()) return ENOENT;
  std::error_code folder_error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), folder_error);
  if (folder_error) return folder_error.value();
  Settings s = settings;
  std::string text = kHeader;
  text += '\n';
  for (int i = 0; i < 4; ++i) {
    text += kSwitches[i];
    text += ' ';
    text += std::to_string(*switch_field(s, i));
    text += '\n';
  }
  for (int i = 0; i < 6; ++i) {
    const ColourChoice c = *colour_field(s, i);
    text += kColours[i];
    text += ' ';
    text += std::to_string(c.rgb);
    text += ' ';
    text += std::to_string(c.light);
    text += '\n';
  }
  return platform::save_file_whole(path.c_str(), std::vector<uint8_t>(text.begin(), text.end()), true);
}

int forget_kept_settings() {
  const std::string path = kept_settings_path();
  if (path.empty()) return 0;
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
  return errno;
}
