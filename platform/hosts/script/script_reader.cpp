// Reading a replay script: each line into commands and settings (or the line number and what is
// wrong with it), and the Script builders that tests use in code.
#include "platform/hosts/script/script_reader.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/devices/pc.h"
#include "platform/display/frame.h"
#include "platform/graphics/cp437.h"
#include "platform/graphics/utf8.h"
#include "platform/hosts/keys.h"
#include "platform/hosts/script/script_host.h"
#include "platform/hosts/today.h"

namespace platform {

namespace script {

bool parse_int(const std::string& s, long long lo, long long hi, long long* out) {
  long long v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  if (ec != std::errc() || p != end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Decodes UTF-8 into code page 437 codes; false at a malformed sequence or a character that
// code page 437 lacks (what names it).
bool utf8_to_cp437(const std::string& text, std::string* out, std::string* what) {
  out->clear();
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    uint32_t cp;
    if (!utf8_next(&p, end, &cp)) {
      *what = "malformed UTF-8";
      return false;
    }
    const int code = unicode_to_cp437(cp);
    if (code < 0) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
      *what = std::string("character ") + buf + " has no code page 437 key";
      return false;
    }
    out->push_back(static_cast<char>(code));
  }
  return true;
}

std::vector<std::string> split_words(const std::string& s) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) words.push_back(s.substr(i, j - i));
    i = j;
  }
  return words;
}

// The text with every byte that is not printable escaped as \xNN (control bytes, DEL, bytes
// that are not well-formed UTF-8 and the C1 controls), so that a message quoting a script never
// sends raw bytes to the terminal.
std::string printable(const std::string& text) {
  std::string out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(*p++);
      continue;
    }
    const char* start = p;
    uint32_t cp = 0;
    if (byte >= 0x80 && utf8_next(&p, end, &cp) && cp >= 0xA0) {
      out.append(start, p);
      continue;
    }
    p = start + 1;
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
    out += hex;
  }
  return out;
}

}  // namespace script

namespace {

using script::parse_int;
using script::printable;
using script::split_words;
using script::utf8_to_cp437;

// The steps of parse_line. Each returns "" when its line is right, else what is wrong.

std::string usage(const char* text) { return std::string("usage: ") + text; }

// True for a `type` line: the word type, then the end of the line or a blank.
bool is_type_line(const std::string& raw, size_t start) {
  return raw.compare(start, 4, "type") == 0 &&
         (raw.size() == start + 4 || raw[start + 4] == ' ' || raw[start + 4] == '\t');
}

// `type TEXT`: the rest of the line as it stands, after the word and one blank.
std::string parse_type(const std::string& raw, size_t start, int line, Script* s) {
  if (raw.size() <= start + 5) return "type needs a text";
  ScriptCommand c;
  c.kind = ScriptCommand::Kind::type;
  c.line = line;
  std::string what;
  if (!utf8_to_cp437(raw.substr(start + 5), &c.text, &what)) return what;
  s->commands.push_back(std::move(c));
  return "";
}

// `fail graphics|register|mouse|alloc [N]`.
std::string parse_failure(const std::vector<std::string>& w, Script* s) {
  const size_t args = w.size() - 1;
  if (args < 1 || args > 2) return usage("fail graphics|register|mouse|alloc [N]");
  ScriptFailure kind;
  if (w[1] == "graphics") kind = ScriptFailure::graphics;
  else if (w[1] == "register") kind = ScriptFailure::register_graphics;
  else if (w[1] == "mouse") kind = ScriptFailure::mouse;
  else if (w[1] == "alloc") kind = ScriptFailure::alloc;
  else return "cannot fail '" + w[1] + "' (graphics, register, mouse or alloc)";
  long long nth = 0;
  if (args == 2 && !parse_int(w[2], 1, 1000000000, &nth)) return "not a count: " + w[2];
  s->fail(kind, static_cast<int>(nth));
  return "";
}

bool is_setting(const std::string& cmd) { return cmd == "date" || cmd == "archive" || cmd == "fail"; }

// The settings lines `date`, `archive` and `fail`.
std::string parse_setting(const std::vector<std::string>& w, int line, Script* s) {
  const std::string& cmd = w[0];
  const size_t args = w.size() - 1;
  if (cmd == "date") {
    if (args != 1) return usage("date D-M-YYYY");
    SystemDate date;
    if (!parse_date(w[1], &date)) return "not a date: " + w[1];
    s->set_date(date.day, date.month, date.year);
    return "";
  }
  if (cmd == "archive") {
    if (args != 1) return usage("archive PATH");
    s->set_archive(w[1]);
    s->archive_line = line;
    return "";
  }
  return parse_failure(w, s);
}

// `move X Y` and `click X Y`.
std::string parse_pointer_place(const std::vector<std::string>& w, Script* s) {
  const bool move = w[0] == "move";
  if (w.size() != 3) return usage(move ? "move X Y" : "click X Y");
  long long x, y;
  if (!parse_int(w[1], 0, kFrameWidth - 1, &x)) return "x must be 0..639: " + w[1];
  if (!parse_int(w[2], 0, kFrameHeight - 1, &y)) return "y must be 0..479: " + w[2];
  if (move) s->move(static_cast<int>(x), static_cast<int>(y));
  else s->click(static_cast<int>(x), static_cast<int>(y));
  return "";
}

// `key NAME|CODE`.
std::string parse_key(const std::vector<std::string>& w, Script* s) {
  if (w.size() != 2) return usage("key NAME|CODE");
  long long code;
  if (parse_int(w[1], 1, 255, &code)) {
    s->key(static_cast<int>(code));
  } else if (const NamedKey* k = key_by_name(w[1])) {
    if (k->extended) s->key_extended(k->code);
    else s->key(k->code);
  } else {
    return "unknown key: " + w[1];
  }
  return "";
}

// `shot FILE [pointer] [scale N]`.
std::string parse_shot(const std::vector<std::string>& w, Script* s) {
  const size_t args = w.size() - 1;
  bool pointer = false;
  long long scale = 1;
  size_t i = 2;
  if (i <= args && w[i] == "pointer") pointer = (++i, true);
  if (i + 1 <= args && w[i] == "scale") {
    if (!parse_int(w[i + 1], 1, 16, &scale)) return "scale must be 1..16: " + w[i + 1];
    i += 2;
  }
  if (args < 1 || i <= args) return usage("shot FILE [pointer] [scale N]");
  s->shot(w[1], pointer, static_cast<int>(scale));
  return "";
}

// The commands after the settings, but `type`: one or more steps appended to the script.
std::string parse_command(const std::vector<std::string>& w, Script* s) {
  const std::string& cmd = w[0];
  const size_t args = w.size() - 1;
  if (cmd == "move" || cmd == "click") return parse_pointer_place(w, s);
  if (cmd == "press" || cmd == "release") {
    if (args != 0) return cmd + " takes nothing";
    if (cmd == "press") s->press();
    else s->release();
    return "";
  }
  if (cmd == "key") return parse_key(w, s);
  if (cmd == "wait") {
    long long ms;
    if (args != 1) return usage("wait MS");
    if (!parse_int(w[1], 0, 1000000000, &ms)) return "not a time in ms: " + w[1];
    s->wait(static_cast<unsigned>(ms));
    return "";
  }
  if (cmd == "shot") return parse_shot(w, s);
  if (cmd == "print") {
    if (args != 0) return "print takes nothing";
    s->print();
    return "";
  }
  return "unknown command: " + cmd;
}

// Parses one line (comment-free, not blank) into the script; "" when it is right, else what
// is wrong. The first line that is not a setting closes the settings.
std::string parse_line(const std::string& raw, int line, bool* settings_closed, Script* s) {
  const size_t start = raw.find_first_not_of(" \t");
  if (is_type_line(raw, start)) {
    std::string wrong = parse_type(raw, start, line, s);
    if (wrong.empty()) *settings_closed = true;
    return wrong;
  }
  std::string text = raw;
  const size_t hash = text.find('#');
  if (hash != std::string::npos) text.resize(hash);
  const std::vector<std::string> w = split_words(text);
  if (w.empty()) return "";

  if (is_setting(w[0])) {
    if (*settings_closed) return w[0] + " must come before the first other command";
    return parse_setting(w, line, s);
  }
  *settings_closed = true;
  const size_t before = s->commands.size();
  std::string wrong = parse_command(w, s);
  if (!wrong.empty()) return wrong;
  for (size_t i = before; i < s->commands.size(); ++i) s->commands[i].line = line;
  return "";
}

}  // namespace

Script& Script::set_date(int d, int m, int y) {
  day = d;
  month = m;
  year = y;
  return *this;
}

Script& Script::set_archive(const std::string& path) {
  archive = path;
  return *this;
}

Script& Script::fail(ScriptFailure kind, int nth) {
  failures.push_back({kind, nth});
  return *this;
}

namespace {

// Appends a command of the kind to the script and returns it, for its arguments.
ScriptCommand& add(Script& script, ScriptCommand::Kind kind) {
  script.commands.emplace_back();
  script.commands.back().kind = kind;
  return script.commands.back();
}

}  // namespace

Script& Script::move(int x, int y) {
  ScriptCommand& c = add(*this, ScriptCommand::Kind::move);
  c.x = x;
  c.y = y;
  return *this;
}

Script& Script::press() {
  add(*this, ScriptCommand::Kind::press);
  return *this;
}

Script& Script::release() {
  add(*this, ScriptCommand::Kind::release);
  return *this;
}

Script& Script::click(int x, int y) {
  ScriptCommand& c = add(*this, ScriptCommand::Kind::click);
  c.x = x;
  c.y = y;
  return *this;
}

Script& Script::key(int code) {
  add(*this, ScriptCommand::Kind::key).code = code;
  return *this;
}

Script& Script::key_extended(int scan_code) {
  ScriptCommand& c = add(*this, ScriptCommand::Kind::key);
  c.code = scan_code;
  c.extended = true;
  return *this;
}

Script& Script::key_name(const std::string& name) {
  const NamedKey* k = key_by_name(name);
  if (!k) throw std::invalid_argument("unknown key: " + name);
  return k->extended ? key_extended(k->code) : key(k->code);
}

Script& Script::type(const std::string& utf8_text) {
  std::string codes, what;
  if (!utf8_to_cp437(utf8_text, &codes, &what)) throw std::invalid_argument(what);
  add(*this, ScriptCommand::Kind::type).text = std::move(codes);
  return *this;
}

Script& Script::wait(unsigned ms) {
  add(*this, ScriptCommand::Kind::wait).ms = ms;
  return *this;
}

Script& Script::shot(const std::string& file, bool with_pointer, int scale) {
  ScriptCommand& c = add(*this, ScriptCommand::Kind::shot);
  c.scale = scale;
  c.text = file;
  c.pointer = with_pointer;
  return *this;
}

Script& Script::print() {
  add(*this, ScriptCommand::Kind::print);
  return *this;
}

Script& Script::call(std::function<void()> probe) {
  add(*this, ScriptCommand::Kind::call).probe = std::move(probe);
  return *this;
}

bool parse_script(const std::string& text, Script* out, std::string* error, int* line) {
  Script s;
  bool settings_closed = false;
  int n = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) eol = text.size();
    std::string raw = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++n;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const size_t first = raw.find_first_not_of(" \t");
    if (first == std::string::npos || raw[first] == '#') continue;
    const std::string what = parse_line(raw, n, &settings_closed, &s);
    if (!what.empty()) {
      if (error) *error = "line " + std::to_string(n) + ": " + printable(what);
      if (line) *line = n;
      return false;
    }
  }
  *out = std::move(s);
  return true;
}

}  // namespace platform
