// The scripted host: the host:: functions over a virtual PC, and the script that drives it.
//
// Not emulated: wall-clock time (the clock moves only by delays and polls), a display (the
// frame is only saved by `shot`), a terminal (text-mode output goes to the log).
#include "platform/hosts/script/script_host.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "platform/devices/mouse_driver.h"
#include "platform/devices/pc.h"
#include "platform/display/frame.h"
#include "platform/display/whole_file.h"
#include "platform/graphics/cp437.h"
#include "platform/graphics/utf8.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/hosts/console_key.h"
#include "platform/hosts/keys.h"
#include "platform/hosts/print_key.h"
#include "platform/hosts/today.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// One step of the expanded script, at its virtual time.
struct Event {
  enum class Kind { move, press, release, key, shot, print, call };
  Kind kind;
  uint64_t time;                  // virtual ms
  const ScriptCommand* command;   // the command it comes from
  int code = 0;                   // key: the code (extended: the scan code)
  bool extended = false;
};

// The run in progress on the virtual PC.
struct ScriptRun {
  uint64_t clock = 0;            // virtual ms since the run started
  bool running = false;          // a run_script is in progress
  const Script* script = nullptr;
  std::vector<Event> events;     // the script's steps in time order
  size_t next = 0;               // first step not yet carried out
  uint64_t end_time = 0;         // when the script has run out
  std::ostream* out = nullptr;   // where log lines go as they happen
  std::vector<std::string> log;
  std::string console_line;      // text-mode output not yet ended by a line end
  unsigned tone_frequency = 0;   // the tone sounding now, 0 when none
  uint64_t tone_start = 0;       // when it started
  int requests[4] = {};          // requests so far of each ScriptFailure kind
  bool ended_by_script = false;
  bool script_error = false;
  std::string error;
  fs::path start_dir;            // the directory paths are resolved against
};
ScriptRun run;

void log_line(const std::string& line) {
  run.log.push_back(line);
  if (run.out) *run.out << line << '\n' << std::flush;
}

// Ends the program from inside the host: the run's status is then 0.
[[noreturn]] void stop_program() { throw ProgramExit{0}; }

fs::path resolve(const std::string& path) {
  const fs::path p(path);
  return p.is_absolute() ? p : run.start_dir / p;
}

std::string line_prefix(int line) { return line > 0 ? "line " + std::to_string(line) + ": " : ""; }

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

// Writes a shot: a PNG, or a PCX for a name ending in .pcx (any case), enlarged scale times.
bool write_shot(const fs::path& path, const std::vector<uint8_t>& pixels, int scale,
                std::string* why) {
  std::string extension = path.extension().string();
  for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const bool pcx = extension == ".pcx";
  if (!pcx && scale == 1) return write_frame_png(path.c_str(), pixels.data(), why);
  const std::vector<uint8_t> picture =
      scale == 1 ? pixels : enlarge_picture(pixels.data(), kFrameWidth, kFrameHeight, scale);
  const int w = kFrameWidth * scale, h = kFrameHeight * scale;
  if (!pcx) return write_indexed_png(path.c_str(), picture.data(), w, h, why);
  const int err = save_file_whole(path.c_str(), encode_pcx(picture.data(), w, h), true);
  if (err != 0) {
    *why = "cannot write " + path.string() + ": " + whole_file_error(err);
    return false;
  }
  return true;
}

void carry_out(const Event& event) {
  const ScriptCommand& c = *event.command;
  switch (event.kind) {
    case Event::Kind::move:
      mouse_host_motion(c.x, c.y);
      break;
    case Event::Kind::press:
      mouse_host_button(true);
      break;
    case Event::Kind::release:
      mouse_host_button(false);
      break;
    case Event::Kind::key:
      if (event.extended) {
        keyboard_push_extended(static_cast<uint8_t>(event.code));
      } else {
        keyboard_push(static_cast<uint8_t>(event.code));
      }
      break;
    case Event::Kind::shot: {
      std::vector<uint8_t> pixels(kFramePixels);
      compose_display(pixels.data(), c.pointer);
      std::string why;
      if (!write_shot(resolve(c.text), pixels, c.scale, &why)) {
        run.script_error = true;
        run.error = line_prefix(c.line) + why;
        stop_program();
      }
      break;
    }
    case Event::Kind::print: {
      const std::string message = run_print_action();
      log_line(message.empty() ? "print" : "print " + message);
      break;
    }
    case Event::Kind::call:
      if (c.probe) c.probe();
      break;
  }
}

// Carries out every step due by time t, each at its own time; the clock ends at t or later.
// For a delay that ends at a key (delay_until_key), it ends at the step's time that brought
// the key instead, once every step of that same moment is carried out.
void run_due(uint64_t t) {
  while (run.next < run.events.size() && run.events[run.next].time <= t) {
    const Event& event = run.events[run.next++];
    run.clock = std::max(run.clock, event.time);
    carry_out(event);
    if (delay_ends_now()) {
      while (run.next < run.events.size() &&
             run.events[run.next].time <= run.clock) {
        carry_out(run.events[run.next++]);
      }
      return;
    }
  }
  run.clock = std::max(run.clock, t);
}

bool script_done() { return run.next == run.events.size(); }

// While the program waits (its polls bring nothing new), each poll would only move the clock
// by 1 ms until the next moment anything can change: the script's next step, the end of the
// script, or what the program reads changing by itself (the tick clock's next tick, the end of
// a quick click). The clock leaps over those polls at once, by a whole number of rounds of
// kWaitingRound ms, and the rest of the way poll by poll: a waiting program goes round the same
// few polls (a mouse look, a key look, ...) again and again, so that a leap of whole rounds of
// any length up to 16 polls (and of many more) brings the same poll to the moment of change as
// the polls one by one would have, and the program sees everything at the same millisecond.
constexpr uint64_t kWaitingRound = 720720;  // the least common multiple of 1 to 16

void skip_waiting_time() {
  uint64_t until = 0;
  if (!program_waiting(&until)) return;
  const uint64_t next_step = script_done() ? run.end_time : run.events[run.next].time;
  const uint64_t target = std::min(until, next_step);
  if (target <= run.clock + 1) return;
  run.clock += (target - 1 - run.clock) / kWaitingRound * kWaitingRound;
}

// Counts a request of a kind that a `fail` line may refuse; true when it is granted.
bool grant(ScriptFailure kind) {
  if (!run.running) return true;
  const int n = ++run.requests[static_cast<int>(kind)];
  for (const Script::Failure& f : run.script->failures) {
    if (f.kind == kind && (f.nth == 0 || f.nth == n)) return false;
  }
  return true;
}

void end_tone() {
  if (run.tone_frequency != 0) {
    log_line("tone " + std::to_string(run.tone_frequency) + " " +
             std::to_string(run.clock - run.tone_start));
  }
  run.tone_frequency = 0;
}

// The script as steps in time order, and the time at which it runs out.
void expand(const Script& script) {
  run.events.clear();
  uint64_t t = 0;
  auto add = [&](Event::Kind kind, uint64_t at, const ScriptCommand& c, int code = 0,
                 bool extended = false) {
    run.events.push_back(Event{kind, at, &c, code, extended});
  };
  for (const ScriptCommand& c : script.commands) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
      case K::move: add(Event::Kind::move, t, c); break;
      case K::press: add(Event::Kind::press, t, c); break;
      case K::release: add(Event::Kind::release, t, c); break;
      case K::click:
        add(Event::Kind::move, t, c);
        add(Event::Kind::press, t, c);
        t += 60;
        add(Event::Kind::release, t, c);
        break;
      case K::key: add(Event::Kind::key, t, c, c.code, c.extended); break;
      case K::type:
        for (unsigned char ch : c.text) {
          add(Event::Kind::key, t, c, ch);
          t += 250;
        }
        break;
      case K::wait: t += c.ms; break;
      case K::shot: add(Event::Kind::shot, t, c); break;
      case K::print: add(Event::Kind::print, t, c); break;
      case K::call: add(Event::Kind::call, t, c); break;
    }
  }
  run.end_time = t;
}

// ---- Script text ----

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

// Reads the archive file for the run, at most kArchiveCopyLimit bytes of it; "" when it was
// read, else what is wrong. Only a regular file is taken: a directory is no archive, and a
// pipe or a device could hold up the run.
std::string read_archive(const fs::path& path, std::string* data) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return "no such file";
  if (!fs::is_regular_file(status)) return "not a regular file";
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return "cannot read it";
  data->clear();
  char chunk[65536];
  size_t n;
  while (data->size() < kArchiveCopyLimit &&
         (n = std::fread(chunk, 1, std::min(sizeof chunk, kArchiveCopyLimit - data->size()), f)) > 0) {
    data->append(chunk, n);
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return failed ? "cannot read it" : "";
}

// While a run's directory exists, every signal that ends the runner and can be caught (an
// interrupt, a termination, a hang-up, a closed pipe, SIGUSR1, ...) removes it with whatever
// is in it (the archive copy, the files a `print` wrote) before the signal takes its course.
// Only calls that are safe in a signal handler are made: the directory's entries are read with
// the getdents64 system call on a descriptor opened beforehand, and removed with unlinkat.
const int cleanup_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGUSR2,
                               SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, SIGPWR};
struct sigaction previous_actions[std::size(cleanup_signals)];
bool handler_installed[std::size(cleanup_signals)];
char signal_dir[4096];
int signal_dir_fd = -1;
volatile std::sig_atomic_t signal_cleanup_armed = 0;

// Removes every entry of the directory open as fd (a folder inside it, when empty).
void remove_entries(int fd) {
  struct Entry {  // the kernel's struct linux_dirent64
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
  };
  alignas(8) char buffer[4096];
  for (int pass = 0; pass < 64; ++pass) {
    if (lseek(fd, 0, SEEK_SET) != 0) return;
    bool removed = false;
    for (;;) {
      const long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
        at += entry->length;
        const char* name = entry->name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        if (unlinkat(fd, name, 0) == 0 || unlinkat(fd, name, AT_REMOVEDIR) == 0) removed = true;
      }
    }
    if (!removed) return;
  }
}

void remove_run_dir_on_signal(int sig) {
  if (signal_cleanup_armed) {
    signal_cleanup_armed = 0;
    if (signal_dir_fd >= 0) remove_entries(signal_dir_fd);
    rmdir(signal_dir);
  }
  for (size_t i = 0; i < std::size(cleanup_signals); ++i) {
    if (cleanup_signals[i] == sig) sigaction(sig, &previous_actions[i], nullptr);
  }
  raise(sig);  // delivered with the previous action once this handler returns
}

void arm_signal_cleanup(const fs::path& dir) {
  if (dir.string().size() >= sizeof signal_dir) return;
  std::snprintf(signal_dir, sizeof signal_dir, "%s", dir.c_str());
  signal_dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  signal_cleanup_armed = 1;
  for (size_t i = 0; i < std::size(cleanup_signals); ++i) {
    struct sigaction action = {};
    action.sa_handler = remove_run_dir_on_signal;
    sigemptyset(&action.sa_mask);
    for (int other : cleanup_signals) sigaddset(&action.sa_mask, other);
    handler_installed[i] = false;
    if (sigaction(cleanup_signals[i], nullptr, &previous_actions[i]) != 0) continue;
    if (previous_actions[i].sa_handler == SIG_IGN) continue;  // ignored stays ignored
    handler_installed[i] = sigaction(cleanup_signals[i], &action, nullptr) == 0;
  }
}

void disarm_signal_cleanup() {
  signal_cleanup_armed = 0;
  if (signal_dir_fd >= 0) close(signal_dir_fd);
  signal_dir_fd = -1;
  for (size_t i = 0; i < std::size(cleanup_signals); ++i) {
    if (handler_installed[i]) sigaction(cleanup_signals[i], &previous_actions[i], nullptr);
    handler_installed[i] = false;
  }
}

// The run's temporary working directory: made and entered by enter(), left and removed on
// destruction, and removed too when a signal ends the runner meanwhile.
class WorkDir {
 public:
  explicit WorkDir(const fs::path& back) : back_(back) {}
  bool enter(std::string* error) {
    std::string pattern = (fs::temp_directory_path() / "ondara-run-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      *error = "cannot make a temporary directory";
      return false;
    }
    dir_ = pattern;
    arm_signal_cleanup(dir_);
    if (chdir(dir_.c_str()) != 0) {
      *error = "cannot enter " + dir_.string();
      return false;
    }
    return true;
  }
  const fs::path& path() const { return dir_; }
  ~WorkDir() {
    if (dir_.empty()) return;
    if (chdir(back_.c_str()) != 0) { /* the directory is still removed below */ }
    std::error_code ec;
    fs::remove_all(dir_, ec);
    disarm_signal_cleanup();
  }
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

 private:
  fs::path back_, dir_;
};

// Clears the run state when run_script leaves, however it leaves.
struct RunGuard {
  ~RunGuard() {
    run.running = false;
    run.script = nullptr;
    run.out = nullptr;
    run.events.clear();
  }
};

}  // namespace

// ---- Script builders ----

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

RunResult run_script(const Script& script, const std::function<int()>& entry, std::ostream* log_out,
                     Machine& pc) {
  const MachineBinding bound(pc);
  return run_script(script, entry, log_out);
}

RunResult run_script(const Script& script, const std::function<int()>& entry, std::ostream* log_out) {
  RunResult result;
  std::error_code ec;
  const fs::path start = fs::current_path(ec);
  if (ec) {
    result.script_error = true;
    result.error = "cannot read the working directory";
    result.status = 2;
    return result;
  }

  run = ScriptRun{};
  run.start_dir = start;
  std::string archive_data;
  if (!script.archive.empty()) {
    const std::string why = read_archive(resolve(script.archive), &archive_data);
    if (!why.empty()) {
      result.script_error = true;
      result.error =
          line_prefix(script.archive_line) + "archive " + printable(script.archive) + ": " + why;
      result.status = 2;
      return result;
    }
  }

  WorkDir dir(start);
  if (!dir.enter(&result.error)) {
    result.script_error = true;
    result.status = 2;
    return result;
  }
  if (!script.archive.empty()) {
    std::ofstream copy(dir.path() / "NOMI.RTM", std::ios::binary);
    copy << archive_data;
    if (!copy.flush()) {
      result.script_error = true;
      result.error = "cannot copy the archive into the working directory";
      result.status = 2;
      return result;
    }
  }

  RunGuard guard;
  machine().reset();
  run.script = &script;
  run.out = log_out;
  expand(script);
  run.running = true;

  const int status = run_program(entry);

  end_tone();
  if (!run.console_line.empty()) {
    log_line("console " + run.console_line);
    run.console_line.clear();
  }
  if (run.script_error) {
    result.script_error = true;
    result.error = run.error;
    result.status = 2;
  } else if (run.ended_by_script) {
    result.ended_by_script = true;
    log_line("end of script");
  } else {
    result.status = status;
    log_line("exit " + std::to_string(status));
    for (size_t i = run.next; i < run.events.size(); ++i) {
      const Event& e = run.events[i];
      if (e.kind == Event::Kind::call) ++result.calls_not_run;
      if (result.lines_not_run.empty() || result.lines_not_run.back() != e.command->line) {
        result.lines_not_run.push_back(e.command->line);
      }
    }
  }
  result.log = std::move(run.log);
  return result;
}

uint64_t script_clock_ms() { return run.clock; }

}  // namespace platform

// ---- The host ----

namespace host {

using platform::run;

bool open_display(char* reason, size_t reason_size) {
  if (!platform::grant(platform::ScriptFailure::graphics)) {
    if (reason && reason_size) std::snprintf(reason, reason_size, "no display (the script said so)");
    return false;
  }
  return true;
}

void close_display() {}

void poll() {
  if (run.running && platform::script_done() && run.clock >= run.end_time) {
    run.ended_by_script = true;
    platform::stop_program();
  }
  if (run.running) platform::skip_waiting_time();
  ++run.clock;
  if (run.running) platform::run_due(run.clock);
}

void delay(unsigned ms) {
  const uint64_t until = run.clock + ms;
  if (run.running) platform::run_due(until);
  if (platform::delay_ends_now()) return;  // at the key's moment
  run.clock = until;
}

uint64_t now_ms() { return run.clock; }

void tone(unsigned frequency) {
  if (!run.running) return;
  platform::end_tone();
  run.tone_frequency = frequency;
  run.tone_start = run.clock;
}

void today(int* day, int* month, int* year) {
  const platform::Script* s = run.script;
  *day = s ? s->day : 5;
  *month = s ? s->month : 3;
  *year = s ? s->year : 1994;
}

void console_write(const char* text) {
  if (!run.running) return;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') {
      platform::log_line("console " + run.console_line);
      run.console_line.clear();
    } else if (*p != '\r') {
      run.console_line.push_back(*p);
    }
  }
}

int console_wait_key() {
  if (!run.running) return -1;
  // Between keys the clock jumps to the script's next step.
  return platform::wait_console_key([] {
    if (platform::script_done()) return false;
    platform::run_due(run.events[run.next].time);
    return true;
  });
}

bool may_alloc_block() { return platform::grant(platform::ScriptFailure::alloc); }
bool may_register_graphics() { return platform::grant(platform::ScriptFailure::register_graphics); }
bool mouse_driver_present() { return platform::grant(platform::ScriptFailure::mouse); }

}  // namespace host
