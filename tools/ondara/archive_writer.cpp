// The names archive written whole or not at all, by the archive's own writer.
#include "tools/ondara/archive_writer.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "archive/archive_writer.h"
#include "archive/names.h"
#include "platform/hosts/messages.h"
#include "tools/ondara/common.h"
#include "tools/ondara/people.h"

namespace ondara_cli {

// Turns a command-line entry into one line of the names archive. The UTF-8 text is converted to
// code page 437, stripped of leading spaces, measured and classified, and only then given to
// add_archive_line together with a callback that looks for the same person written differently. A
// bad entry ends in usage_error and trouble with the file in input_error; the code relies on
// neither coming back, so a normal return means the entry was added. Messages quote the entry as
// typed, while the converted text is what goes to the writer.
void add_archive_entry(const std::string& path, const std::string& entry) {
  check_name("ENTRY", entry);
  // The entry as the reader will see it: code page 437, leading spaces gone.
  std::string text;
  if (!cp437_of_utf8(entry, &text)) {
    usage_error(messages::format(_("ENTRY: \"%s\" holds a character that the program cannot show"), {entry}));
  }
  // The NUL needs a search of its own, because the set given to find_first_of is a C string and
  // ends at its terminator. A NUL let through would cut the text short where c_str() is used
  // below.
  if (text.find_first_of(";\n\r\x1a") != std::string::npos || text.find('\0') != std::string::npos) {
    usage_error(messages::format(_("ENTRY: \"%s\" holds a \";\", a line break or a control character"), {entry}));
  }
  const size_t spaces = text.find_first_not_of(' ');
  if (spaces == std::string::npos) usage_error(_("ENTRY: empty; give \"Name,dd-mm-yyyy\""));
  // Leading spaces go before the length is checked, so two spaces and 30 characters still pass.
  // Code page 437 has one byte per character, so size() counts characters here: "é" is 1, where
  // the UTF-8 entry has 2.
  text.erase(0, spaces);
  if (text.size() > 30) {
    usage_error(messages::format(_("ENTRY: \"%s\" is longer than the 30 characters the program reads from a line"), {entry}));
  }
  // Room for 30 characters and the terminator; the length check above is what keeps the copy
  // within it.
  char buffer[31];
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  const int16_t kind = classify_entry(buffer);
  if (kind != entry_name_and_date) {
    usage_error(messages::format(_("ENTRY: \"%s\" is not a name, a comma and a valid date (\"Name,dd-mm-yyyy\")"), {entry}));
  }
  if (path.empty()) usage_error(_("--archive: an empty name names no file"));

  // The same person written another way (the date read, the name ignoring case) is a repeat.
  const ArchiveCheck same_person_listed = [&](const NameList&) -> std::string {
    Person person;
    if (!person_of_entry(entry, &person)) return "";
    // The NameList handed to the callback is not used: listed_people answers for the archive read
    // last, so the file is read again here. An empty result means no objection, a text says why
    // the entry is refused.
    read_archive(path);
    for (const Person& p : listed_people()) {
      if (same_person(p, person)) {
        return messages::format(_("ENTRY: \"%s\" is already in %s as \"%s\""), {entry, path, p.name + "," + p.birth_text});
      }
    }
    return "";
  };
  const ArchiveAdd r = add_archive_line(path, entry, text.c_str(), same_person_listed);
  // The cases after added have no break, since input_error does not return. A new result needs its
  // own case here, or the function would return as if the entry had been added.
  switch (r.result) {
    case ArchiveAddResult::added:
      return;
    case ArchiveAddResult::full:
      input_error(messages::format(_("--archive: %s is full: the program shows 30 people at most"), {path}));
    case ArchiveAddResult::listed:
      input_error(messages::format(_("ENTRY: \"%s\" is already in %s"), {entry, path}));
    case ArchiveAddResult::refused:
      input_error(r.detail);
    case ArchiveAddResult::no_folder:
      input_error(messages::format(_("--archive: cannot make the folder %s: %s"),
                                   {std::filesystem::path(path).parent_path().string(), r.detail}));
    case ArchiveAddResult::unreadable:
      input_error(messages::format(_("--archive: cannot read %s: %s"), {path, r.detail}));
    case ArchiveAddResult::not_a_file:
      input_error(messages::format(_("--archive: %s is not a regular file"), {path}));
    case ArchiveAddResult::unlockable:
      input_error(messages::format(_("--archive: cannot lock %s against other adds: %s; the archive is unchanged"),
                                   {path, r.detail}));
    case ArchiveAddResult::too_large:
      input_error(messages::format(_("--archive: %s is larger than the program reads; the entry would not be seen"), {path}));
    case ArchiveAddResult::unwritable: {
      // Two details are recognised by their constants and get a wording of their own; any other is
      // looked up in the message catalogue as it stands.
      const std::string why = r.detail == archive_not_a_regular_file ? _("not a regular file")
                              : r.detail == archive_read_back_failed ? _("the written file does not read back with the entry")
                                                                     : std::string(_(r.detail.c_str()));
      input_error(messages::format(_("--archive: cannot write %s: %s; the archive is unchanged"), {path, why}));
    }
  }
}

}  // namespace ondara_cli
