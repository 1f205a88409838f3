// The personal archive and the kept setup choices.
#include "app/personal.h"

#include <string>

#include "app/say_why.h"
#include "archive/archive_writer.h"
#include "archive/location.h"
#include "archive/names.h"
#include "platform/devices/pc.h"
#include "platform/graphics/cp437.h"
#include "platform/hosts/title_message.h"
#include "setup/kept_settings.h"

namespace {

// Whether the user's archive is the list's source now.
bool personal(const ProgramState& state) {
  return state.program_options.keep_choices && state.settings.archive_source == 0;
}

// The names archive file of the "nomi.rtm" choice: the --archive file, or ./NOMI.RTM.
void load_names_archive_file(ProgramState& state) {
  state.name_list.clear();
  if (state.program_options.archive.empty()) {
    load_archive(state.name_list);
  } else {
    load_archive_from(state.name_list, state.program_options.archive.c_str());
  }
}

// The user's archive; when it has no place (no home folder) the list is empty, and says so.
void load_user_archive(ProgramState& state) {
  state.name_list.clear();
  const std::string path = user_archive_path();
  if (path.empty()) {
    platform::say_why(state.texts->why_no_user_archive);
    return;
  }
  load_archive_from(state.name_list, path.c_str());
}

// A code page 437 text as UTF-8, the archive file's own encoding.
std::string utf8_of_cp437(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    const uint32_t cp = platform::cp437_to_unicode(static_cast<uint8_t>(*p));
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace

void load_choices_and_archive(ProgramState& state) {
  if (state.program_options.keep_choices && read_kept_settings(&state.settings)) {
    platform::set_speaker_muted(state.settings.music == 0);
  }
  if (personal(state)) {
    load_user_archive(state);
  } else {
    load_names_archive_file(state);
  }
}

void act_on_saved_settings(ProgramState& state, const Settings& before) {
  if (!state.program_options.keep_choices) return;
  if (state.settings.archive_source == 0) {
    const int err = keep_settings(state.settings);
    if (err != 0) platform::say_why(fill_text(state.texts->why_settings_not_kept, {system_error_name(err)}).c_str());
    load_user_archive(state);
  } else if (before.archive_source == 0) {
    forget_kept_settings();
    load_names_archive_file(state);
  }
}

void keep_in_personal_archive(ProgramState& state, const char* entry) {
  if (!personal(state)) return;
  const std::string path = user_archive_path();
  if (path.empty()) {
    platform::say_why(state.texts->why_no_user_archive);
    return;
  }
  const ArchiveAdd r = add_archive_line(path, utf8_of_cp437(entry), entry);
  switch (r.result) {
    case ArchiveAddResult::added:
    case ArchiveAddResult::listed:  // the file has it already: screen and file agree
      return;
    case ArchiveAddResult::full:
      platform::say_why(state.texts->why_list_full);
      return;
    default:
      platform::say_why(fill_text(state.texts->why_archive_not_kept, {system_error_name(r.error)}).c_str());
      return;
  }
}
