// The names archive read with the program's reading code, and people looked up in it.
#include "tools/ondara/people.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "archive/names.h"
#include "platform/graphics/cp437.h"
#include "platform/graphics/utf8.h"
#include "platform/hosts/messages.h"

namespace ondara_cli {

NameList name_list;

namespace {

// Each entry of name_list as the file writes it (see written_text), by the entry's bytes.
std::map<std::string, std::string> written_entries;

// Appends code point c as UTF-8.
void append_utf8(std::string* out, uint32_t c) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool listed(const char* text) {
  for (int16_t i = 0; i < name_list.count; ++i) {
    if (std::strcmp(name_list.entries[i], text) == 0) return true;
  }
  return false;
}

// The outcome of a line the list has room for, as load_archive decides it.
LineOutcome classify_line(char* line, bool cut) {
  char text[31];
  std::memcpy(text, line, sizeof text);
  const int16_t kind = classify_entry(text);
  if (kind == entry_name_and_date) {
    if (listed(text)) return LineOutcome::repeat;
    add_name_entry(name_list, text);
    return LineOutcome::taken;
  }
  if (cut) return LineOutcome::cut;
  if (kind == 1) return LineOutcome::no_name;
  const char* comma = std::strchr(text, ',');
  const char* date = comma != nullptr ? comma + 1 : text;
  while (*date == ' ') ++date;
  const bool digits = std::strpbrk(date, "0123456789") != nullptr;
  return digits ? LineOutcome::wrong_date : LineOutcome::no_date;
}

// The raw bytes of each line of the data as the reader splits them: a byte order mark at the
// start skipped, carriage returns dropped, up to a Ctrl-Z and the read limit.
std::vector<std::string> raw_lines(const std::string& path) {
  std::vector<std::string> lines;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return lines;
  std::string line;
  long read = 0;
  bool any = false;
  for (int c; read < archive_read_limit && (c = std::fgetc(file)) != EOF && c != 0x1A; ++read) {
    any = true;
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      any = false;
    } else {
      line += static_cast<char>(c);
    }
  }
  if (any) lines.push_back(line);
  std::fclose(file);
  if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0) lines[0].erase(0, 3);
  return lines;
}

// Why a line's characters are not read as written (a marked message, *value the code point its
// %s stands for), or nullptr when they are: bytes that are not UTF-8 (read as code page 437, as
// a file of the original program), or a character that code page 437 lacks (read as the code
// page 437 characters of its bytes).
const char* encoding_note(const std::string& raw, std::string* value) {
  const char* p = raw.data();
  const char* end = p + raw.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    uint32_t code = 0;
    if (!platform::utf8_next(&p, end, &code)) return N_("not UTF-8: its bytes are read as code page 437");
    if (platform::unicode_to_cp437(code) < 0) {
      char text[16];
      std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
      *value = text;
      // TRANSLATORS: the character's code point (U+20AC).
      return N_("%s has no code page 437 character: its bytes are read one by one");
    }
  }
  return nullptr;
}

// The bytes of raw that the program keeps as a line's text, as ArchiveFile reads them: the
// leading spaces skipped, up to a ";", a zero byte or the 30th character, a UTF-8 sequence
// for a code page 437 character from 0x80 up counted as one character; *reading gets the
// program's reading of them.
std::string kept_bytes(const std::string& raw, std::string* reading) {
  std::string bytes;
  reading->clear();
  size_t i = raw.find_first_not_of(' ');
  for (int characters = 0; i < raw.size() && raw[i] != ';' && raw[i] != '\0' && characters < 30; ++characters) {
    const auto c = static_cast<unsigned char>(raw[i]);
    size_t used = 1;
    int read_as = c;
    if (c >= 0x80) {
      const char* p = raw.data() + i;
      uint32_t code = 0;
      if (platform::utf8_next(&p, raw.data() + raw.size(), &code) && platform::unicode_to_cp437(code) >= 0x80) {
        read_as = platform::unicode_to_cp437(code);
        used = static_cast<size_t>(p - (raw.data() + i));
      }
    }
    bytes.append(raw, i, used);
    *reading += static_cast<char>(read_as);
    i += used;
  }
  return bytes;
}

// Whether bytes are UTF-8 without control characters (C0, DEL or C1).
bool plain_utf8(const std::string& bytes) {
  const char* p = bytes.data();
  const char* end = p + bytes.size();
  while (p < end) {
    uint32_t code = 0;
    if (!platform::utf8_next(&p, end, &code) || code < 0x20 || (code >= 0x7F && code < 0xA0)) return false;
  }
  return true;
}

}  // namespace

std::string written_text(const std::string& raw, const char* kept) {
  std::string reading;
  std::string bytes = kept_bytes(raw, &reading);
  // The bytes stand for what the program kept only when they read as it (the file read
  // twice may have changed in between).
  if (reading == kept && plain_utf8(bytes)) return bytes;
  return utf8_of_cp437(kept);
}

std::string utf8_of_cp437(const std::string& text) {
  std::string out;
  for (unsigned char c : text) append_utf8(&out, platform::cp437_to_unicode(c));
  return out;
}

bool cp437_of_utf8(const std::string& text, std::string* out) {
  out->clear();
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    uint32_t code = 0;
    if (!platform::utf8_next(&p, end, &code)) return false;
    const int c = platform::unicode_to_cp437(code);
    if (c < 0) return false;
    *out += static_cast<char>(c);
  }
  return true;
}

std::vector<ArchiveLine> read_archive(const std::string& path, bool* reached_limit) {
  name_list.clear();
  ArchiveFile file;
  const ArchiveOpen opened = file.open(path.c_str());
  if (opened == ArchiveOpen::missing) {
    input_error(messages::format(access(path.c_str(), F_OK) != 0
                                     ? _("--archive: cannot read the names archive %s (none there yet: ondara archive "
                                         "add \"Name,dd-mm-yyyy\" makes it)")
                                     : _("--archive: cannot read the names archive %s"),
                                 {path}));
  }
  if (opened == ArchiveOpen::not_a_file) input_error(messages::format(_("--archive: %s is not a regular file"), {path}));

  std::vector<ArchiveLine> lines;
  std::vector<std::string> kept;  // each line's characters as the program keeps them
  char line[31];
  bool cut = false;
  while (file.next_line(line, &cut)) {
    if (line[0] == '\0') continue;  // blank, spaces or a comment
    const LineOutcome outcome = name_list.count >= 30 ? LineOutcome::past_30 : classify_line(line, cut);
    lines.push_back(ArchiveLine{file.line_number(), utf8_of_cp437(line), outcome, nullptr, "", ""});
    kept.emplace_back(line);
  }
  const std::vector<std::string> raw = raw_lines(path);
  written_entries.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    ArchiveLine& taken = lines[i];
    if (taken.number >= 1 && static_cast<size_t>(taken.number) <= raw.size()) {
      const std::string& bytes = raw[static_cast<size_t>(taken.number - 1)];
      taken.note = encoding_note(bytes, &taken.note_value);
      taken.written = written_text(bytes, kept[i].c_str());
    } else {
      taken.written = taken.text;
    }
    if (taken.outcome == LineOutcome::taken) written_entries.emplace(kept[i], taken.written);
  }
  if (reached_limit != nullptr) *reached_limit = file.reached_limit();
  return lines;
}

const char* outcome_text(LineOutcome outcome) {
  switch (outcome) {
    case LineOutcome::taken: return N_("taken");
    case LineOutcome::no_name: return N_("a date without a name and comma");
    case LineOutcome::no_date: return N_("no date");
    case LineOutcome::wrong_date: return N_("wrong date");
    case LineOutcome::cut: return N_("longer than 30 characters: the 30 kept are no entry");
    case LineOutcome::repeat: return N_("the same as an earlier line");
    case LineOutcome::past_30: return N_("over 30: the list is full, the line is not read");
  }
  return "";
}

std::vector<Person> listed_people() {
  std::vector<Person> people;
  for (int16_t i = 0; i < name_list.count; ++i) {
    const char* entry = name_list.entries[i];
    const char* date = std::strchr(entry, ',') + 1;
    while (*date == ' ') ++date;
    int16_t d = 0, m = 0, y = 0;
    parse_date_text(date, &d, &m, &y);
    const auto found = written_entries.find(entry);
    const std::string written = found != written_entries.end() ? found->second : utf8_of_cp437(entry);
    const size_t comma = written.find(',');
    std::string birth_text = written.substr(comma + 1);
    birth_text.erase(0, birth_text.find_first_not_of(' '));
    birth_text.erase(birth_text.find_last_not_of(' ') + 1);
    people.push_back(Person{written.substr(0, comma), birth_text, DateYMD{y, m, d}});
  }
  return people;
}

namespace {

// A name as people mean it: blanks around it dropped, a run of blanks as one.
std::string name_key(const std::string& name) {
  std::string key;
  for (char c : name) {
    if (c == ' ' && (key.empty() || key.back() == ' ')) continue;
    key += c;
  }
  if (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

// What makes a person one person: the name's key and the day of the birth.
struct PersonKey {
  std::string name;
  int32_t day = 0;
  bool operator==(const PersonKey& other) const { return day == other.day && name == other.name; }
};

PersonKey person_key(const Person& p) { return {name_key(p.name), day_number(p.birth)}; }

}  // namespace

bool same_person(const Person& a, const Person& b) { return person_key(a) == person_key(b); }

bool person_of_entry(const std::string& entry, Person* person) {
  const size_t comma = entry.find(',');
  if (comma == std::string::npos) return false;
  std::string date = entry.substr(comma + 1);
  date.erase(0, date.find_first_not_of(' '));
  date.erase(date.find_last_not_of(' ') + 1);
  int16_t d = 0, m = 0, y = 0;
  if (date.find('\0') != std::string::npos || parse_date_text(date.c_str(), &d, &m, &y) == 0) return false;
  *person = Person{entry.substr(0, comma), date, DateYMD{y, m, d}};
  return true;
}

namespace {

std::string lower_ascii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Edit distance of two short texts.
size_t distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string listing(const std::vector<Person>& people) {
  std::string text;
  for (const Person& p : people) {
    if (!text.empty()) text += "; ";
    text += p.name + "," + p.birth_text;
  }
  return text;
}

}  // namespace

Person find_person(const std::string& name, const Options& options) {
  check_name("--person", name);
  const std::string path = options.archive_path();
  read_archive(path);
  const std::vector<Person> people = listed_people();
  // With a comma the whole entry is meant ("Rossi,15-1-1960", the date as any date is read),
  // otherwise the name: as written, or else ignoring case when that leaves one person.
  const bool whole = name.find(',') != std::string::npos;
  Person asked{name_key(name), "", {}};
  if (whole) {
    asked.name = name_key(name.substr(0, name.find(',')));
    asked.birth = read_date("--person", name.substr(name.find(',') + 1));
  }
  const auto add_once = [](std::vector<Person>* list, const Person& p) {
    for (const Person& q : *list) {
      if (same_person(p, q)) return;
    }
    list->push_back(p);
  };
  std::vector<Person> exact, near, caseless;
  const std::string wanted = lower_ascii(name);
  for (const Person& p : people) {
    const std::string key = whole ? p.name + "," + p.birth_text : p.name;
    if (name_key(p.name) == asked.name && (!whole || day_number(p.birth) == day_number(asked.birth))) {
      add_once(&exact, p);
      continue;
    }
    if (!whole && lower_ascii(name_key(p.name)) == lower_ascii(asked.name)) add_once(&caseless, p);
    // Near: the one text holds the other, or the name or one of its words is within two
    // letters of the one asked for.
    const std::string other = lower_ascii(key);
    bool close = other.find(wanted) != std::string::npos || wanted.find(other) != std::string::npos ||
                 distance(other, wanted) <= 2;
    size_t start = 0;
    while (!close && start < other.size()) {
      size_t end = other.find_first_of(" ,", start);
      if (end == std::string::npos) end = other.size();
      if (end > start) close = distance(other.substr(start, end - start), wanted) <= 2;
      start = end + 1;
    }
    if (close) near.push_back(p);
  }
  if (exact.empty()) exact = caseless;
  if (exact.size() == 1) return exact[0];
  if (exact.size() > 1) {
    input_error(messages::format(_("--person: \"%s\" is more than one person in %s: %s (name the entry: --person "
                                   "\"NAME,DATE\")"),
                                 {name, path, listing(exact)}));
  }
  input_error(near.empty() ? messages::format(_("--person: no \"%s\" in %s (ondara archive list shows the names)"),
                                              {name, path})
                           : messages::format(_("--person: no \"%s\" in %s; near: %s"), {name, path, listing(near)}));
}

std::vector<Person> everyone(const Options& options) {
  const std::string path = options.archive_path();
  bool limit = false;
  const std::vector<ArchiveLine> lines = read_archive(path, &limit);
  // How many lines each reason left out, in the order of the reasons.
  const LineOutcome reasons[] = {LineOutcome::wrong_date, LineOutcome::no_date, LineOutcome::no_name,
                                 LineOutcome::cut,        LineOutcome::repeat,  LineOutcome::past_30};
  std::string why;
  int total = 0;
  for (LineOutcome reason : reasons) {
    int n = 0;
    for (const ArchiveLine& line : lines) n += line.outcome == reason;
    if (n == 0) continue;
    total += n;
    why += std::string(why.empty() ? "" : "; ") + std::to_string(n) + " " + _(outcome_text(reason));
  }
  if (limit) why += std::string(why.empty() ? "" : "; ") + _("the file past its first megabyte not read");
  if (!why.empty()) {
    std::fputs(messages::format(NP_("ondara: warning: %s: %s line left out as the archive dialog leaves it out: %s\n",
                                    "ondara: warning: %s: %s lines left out as the archive dialog leaves them out: %s\n",
                                    static_cast<unsigned long>(total)),
                                {shown_text(path), std::to_string(total), why})
                   .c_str(),
               stderr);
  }
  // One person once, however the lines write the name and the date (as same_person tells
  // them apart), each line read once.
  std::vector<std::pair<long, PersonKey>> taken;  // the taken lines' numbers and keys
  for (const ArchiveLine& line : lines) {
    Person other;
    if (line.outcome == LineOutcome::taken && person_of_entry(line.written, &other)) {
      taken.emplace_back(line.number, person_key(other));
    }
  }
  std::vector<Person> once;
  std::vector<PersonKey> once_keys;
  for (const Person& p : listed_people()) {
    const PersonKey key = person_key(p);
    if (std::find(once_keys.begin(), once_keys.end(), key) != once_keys.end()) continue;
    once.push_back(p);
    once_keys.push_back(key);
    std::string numbers;
    int count = 0;
    for (const auto& [number, other] : taken) {
      if (other == key) {
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(number);
        ++count;
      }
    }
    if (count > 1) {
      std::fprintf(stderr, _("ondara: warning: %s: lines %s are one person, %s, %s: listed once\n"), shown_text(path).c_str(),
                   numbers.c_str(), shown_text(name_key(p.name)).c_str(), date_text(p.birth).c_str());
    }
  }
  return once;
}

}  // namespace ondara_cli
