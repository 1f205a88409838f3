// The scripted host: the host:: functions over the virtual PC, carrying out a replay script's
// steps at their virtual times (script_timeline.h), in the run's own folder (run_folder.h).
// What a run keeps (its clock, its steps, its log) is the host's part of the machine it runs
// on, so that runs one after another in one process are as runs in processes of their own.
//
// Not emulated: wall-clock time (the clock moves only by delays and polls), a display (the
// frame is only saved by `shot`), a terminal (text-mode output goes to the log).
#include "platform/hosts/script/script_host.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <system_error>
#include <vector>

#include "platform/devices/mouse_driver.h"
#include "platform/devices/pc.h"
#include "platform/display/frame.h"
#include "platform/display/whole_file.h"
#include "platform/host.h"
#include "platform/hosts/console_key.h"
#include "platform/hosts/print_key.h"
#include "platform/hosts/script/run_folder.h"
#include "platform/hosts/script/script_reader.h"
#include "platform/hosts/script/script_timeline.h"
#include "platform/machine.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

using script::Event;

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

// The run of the bound machine: the host's part of it, made when first asked for.
ScriptRun& current_run() {
  std::shared_ptr<void>& part = machine().host;
  if (!part) part = std::make_shared<ScriptRun>();
  return *static_cast<ScriptRun*>(part.get());
}

void log_line(const std::string& line) {
  ScriptRun& run = current_run();
  run.log.push_back(line);
  if (run.out) *run.out << line << '\n' << std::flush;
}

// Ends the program from inside the host: the run's status is then 0.
[[noreturn]] void stop_program() { throw ProgramExit{0}; }

fs::path resolve(const std::string& path) {
  ScriptRun& run = current_run();
  const fs::path p(path);
  return p.is_absolute() ? p : run.start_dir / p;
}

std::string line_prefix(int line) { return line > 0 ? "line " + std::to_string(line) + ": " : ""; }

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
  ScriptRun& run = current_run();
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
  ScriptRun& run = current_run();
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

bool script_done() {
  ScriptRun& run = current_run();
  return run.next == run.events.size();
}

void skip_waiting_time() {
  ScriptRun& run = current_run();
  uint64_t until = 0;
  if (!program_waiting(&until)) return;
  const uint64_t next_step = script_done() ? run.end_time : run.events[run.next].time;
  run.clock = script::leap_while_waiting(run.clock, std::min(until, next_step));
}

// Counts a request of a kind that a `fail` line may refuse; true when it is granted.
bool grant(ScriptFailure kind) {
  ScriptRun& run = current_run();
  if (!run.running) return true;
  const int n = ++run.requests[static_cast<int>(kind)];
  for (const Script::Failure& f : run.script->failures) {
    if (f.kind == kind && (f.nth == 0 || f.nth == n)) return false;
  }
  return true;
}

void end_tone() {
  ScriptRun& run = current_run();
  if (run.tone_frequency != 0) {
    log_line("tone " + std::to_string(run.tone_frequency) + " " +
             std::to_string(run.clock - run.tone_start));
  }
  run.tone_frequency = 0;
}

// Clears the run state when run_script leaves, however it leaves.
struct RunGuard {
  ScriptRun& run;
  ~RunGuard() {
    run.running = false;
    run.script = nullptr;
    run.out = nullptr;
    run.events.clear();
  }
};

}  // namespace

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

  ScriptRun& run = current_run();
  run = ScriptRun{};
  run.start_dir = start;
  std::string archive_data;
  if (!script.archive.empty()) {
    const std::string why = read_archive(resolve(script.archive), &archive_data);
    if (!why.empty()) {
      result.script_error = true;
      result.error =
          line_prefix(script.archive_line) + "archive " + script::printable(script.archive) + ": " + why;
      result.status = 2;
      return result;
    }
  }

  RunFolder dir(start);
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

  RunGuard guard{run};
  machine().reset();
  run.script = &script;
  run.out = log_out;
  run.events = script::expand(script, &run.end_time);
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

uint64_t script_clock_ms() { return current_run().clock; }

}  // namespace platform

// ---- The host ----

namespace host {

using platform::current_run;
using platform::ScriptRun;

bool open_display(char* reason, size_t reason_size) {
  if (!platform::grant(platform::ScriptFailure::graphics)) {
    if (reason && reason_size) std::snprintf(reason, reason_size, "no display (the script said so)");
    return false;
  }
  return true;
}

void close_display() {}

void poll() {
  ScriptRun& run = current_run();
  if (run.running && platform::script_done() && run.clock >= run.end_time) {
    run.ended_by_script = true;
    platform::stop_program();
  }
  if (run.running) platform::skip_waiting_time();
  ++run.clock;
  if (run.running) platform::run_due(run.clock);
}

void delay(unsigned ms) {
  ScriptRun& run = current_run();
  const uint64_t until = run.clock + ms;
  if (run.running) platform::run_due(until);
  if (platform::delay_ends_now()) return;  // at the key's moment
  run.clock = until;
}

uint64_t now_ms() { return current_run().clock; }

void tone(unsigned frequency) {
  ScriptRun& run = current_run();
  if (!run.running) return;
  platform::end_tone();
  run.tone_frequency = frequency;
  run.tone_start = run.clock;
}

void today(int* day, int* month, int* year) {
  ScriptRun& run = current_run();
  const platform::Script* s = run.script;
  *day = s ? s->day : 5;
  *month = s ? s->month : 3;
  *year = s ? s->year : 1994;
}

void console_write(const char* text) {
  ScriptRun& run = current_run();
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
  ScriptRun& run = current_run();
  if (!run.running) return -1;
  // Between keys the clock jumps to the script's next step.
  return platform::wait_console_key([&run] {
    if (platform::script_done()) return false;
    platform::run_due(run.events[run.next].time);
    return true;
  });
}

bool may_alloc_block() { return platform::grant(platform::ScriptFailure::alloc); }
bool may_register_graphics() { return platform::grant(platform::ScriptFailure::register_graphics); }
bool mouse_driver_present() { return platform::grant(platform::ScriptFailure::mouse); }

}  // namespace host
