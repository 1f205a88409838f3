// The scripted host: a virtual PC with a virtual clock, driven by a script.
//
// Usage:
//   platform::Script script;
//   std::string error;
//   if (!platform::parse_script(text, &script, &error, nullptr)) { report error; exit 2 }
//   auto pc = std::make_unique<platform::Machine>();
//   platform::RunResult r = platform::run_script(script, ondara_main, &std::cout, *pc);
//   if (r.script_error) { report r.error; exit 2 }
//
// Tests may build a script in code instead:
//   platform::Script s;
//   s.click(320, 245).wait(500).call([] { EXPECT_EQ(...); }).key_name("enter");
//
// The virtual clock starts at 0 ms and moves only forward: by each delay, and by 1 ms at every
// poll (mouse service 3, kbhit, getch, the tick clock). Commands run in order, each at the
// virtual time the previous one left; a command falls due at its time wherever the program is
// (inside a delay, the commands whose time falls within it run at their own times). While the
// program waits (its polls bring nothing new: pc.h's program_waiting), the clock leaps towards
// the earliest of the next command's time, the end of the script and the next moment what the
// program reads can change by itself (the next tick of the tick clock it reads, the end of a
// quick click), by whole rounds of 720,720 ms, so that the same poll of the program's round
// (of up to 16 polls) comes to that moment as with the polls one by one: a long `wait` costs
// about as little as a short one, and every log and shot stays the same.
//
// Script text, one command a line; `#` starts a comment (for `type`, only at the start of the
// line, since its text is the rest of the line):
//   date D-M-YYYY        the system date (default 5-3-1994)
//   archive PATH         PATH copied into the run's working directory as NOMI.RTM (a regular
//                        file only; its first kArchiveCopyLimit bytes)
//   fail graphics|register|mouse|alloc [N]
//                        the Nth request of that kind fails, every one without N: entering
//                        graphics mode / driver or font registration / mouse reset (no driver)
//                        / a save-under block
//   move X Y             pointer to (X, Y), 0..639 and 0..479
//   press | release      left button down / up
//   click X Y            move, press, 60 ms later release; the next command falls due then
//   key NAME|CODE        one key: enter, backspace, tab, esc, left, right, up, down, home, end,
//                        pgup, pgdn, del, ins, f1..f12, or a decimal code 1..255
//   type TEXT            the rest of the line, one key a character 250 ms apart, the first at
//                        once; the next command falls due 250 ms after the last character
//   wait MS              the next command falls due MS ms later
//   shot FILE [pointer] [scale N]
//                        the frame as a PNG, or a 16-colour PCX when FILE ends in .pcx (with
//                        the mouse pointer when asked), enlarged N times (1..16, nearest
//                        neighbour) when asked
//   print                what the window's Ctrl+P does (the print key's action, print_key.h),
//                        logged as `print MESSAGE`; files it writes go into the run's directory
// Settings lines (date, archive, fail) come before the first other command. Paths are
// resolved against the working directory of the caller of run_script.
//
// The log, one line per event: `tone FREQ MS` when a tone ends, `console TEXT` for each line of
// text-mode output, `print MESSAGE` for each print, and at the end `exit STATUS` or, when the script ran out while the program
// was still running (it is stopped at its next poll), `end of script`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace platform {

struct Machine;

// The most of an archive file that a run copies in: as much as the program reads of it.
constexpr size_t kArchiveCopyLimit = 1048576;

// One script command.
struct ScriptCommand {
  enum class Kind { move, press, release, click, key, type, wait, shot, print, call };
  Kind kind = Kind::wait;
  int line = 0;                 // line in the script text, 0 when built in code
  int x = 0, y = 0;             // move, click: frame pixels
  int code = 0;                 // key: the code, or the scan code of an extended key
  bool extended = false;        // key: sent as 0 then code
  std::string text;             // type: code page 437 codes; shot: the file
  bool pointer = false;         // shot: with the mouse pointer
  int scale = 1;                // shot: enlargement, 1..16
  unsigned ms = 0;              // wait
  std::function<void()> probe;  // call: run at the command's time
};

// What a `fail` line makes fail.
enum class ScriptFailure { graphics, register_graphics, mouse, alloc };

struct Script {
  int day = 5, month = 3, year = 1994;  // the system date
  std::string archive;                  // copied in as NOMI.RTM when not empty
  int archive_line = 0;
  struct Failure {
    ScriptFailure kind;
    int nth;  // 1 for the first request of its kind, 0 for every request
  };
  std::vector<Failure> failures;
  std::vector<ScriptCommand> commands;

  // Builders with the meaning of the script lines above. type() takes UTF-8 text and throws
  // std::invalid_argument for a character that code page 437 lacks; key_name() throws for an
  // unknown name.
  Script& set_date(int d, int m, int y);
  Script& set_archive(const std::string& path);
  Script& fail(ScriptFailure kind, int nth = 0);
  Script& move(int x, int y);
  Script& press();
  Script& release();
  Script& click(int x, int y);
  Script& key(int code);               // an ordinary key, 1..255
  Script& key_extended(int scan_code); // an extended key
  Script& key_name(const std::string& name);
  Script& type(const std::string& utf8_text);
  Script& wait(unsigned ms);
  Script& shot(const std::string& file, bool with_pointer = false, int scale = 1);
  Script& print();
  Script& call(std::function<void()> probe);
};

// Reads a script text. On a wrong line returns false, with "line N: what is wrong" in error
// and N in line (either may be null).
bool parse_script(const std::string& text, Script* out, std::string* error, int* line);

struct RunResult {
  int status = 0;               // the program's exit status (0 when the script stopped it)
  bool ended_by_script = false; // the script ran out while the program was still running
  bool script_error = false;    // the script could not be carried out (see error)
  std::string error;            // "line N: ..." (an unreadable archive, an unwritable shot)
  std::vector<std::string> log; // the log lines, without line ends
  // The steps that never ran because the program ended before their time: the script lines
  // they come from (in order, each once; 0 stands for commands built in code), and how many
  // of them were calls (a check inside a call that never ran has checked nothing).
  std::vector<int> lines_not_run;
  size_t calls_not_run = 0;
};

// Runs entry on the machine pc, bound for the run and first put back to power-on (display,
// graphics library, mouse, devices; the virtual clock starts at 0), in a fresh temporary
// working directory, carrying out the script. Each log line is also written to log_out (when
// not null) as it happens. Afterwards pc holds what the run left (the frame, the devices).
RunResult run_script(const Script& script, const std::function<int()>& entry,
                     std::ostream* log_out, Machine& pc);
// The same on the machine bound now (a test's own).
RunResult run_script(const Script& script, const std::function<int()>& entry,
                     std::ostream* log_out);

// The virtual clock in milliseconds (for probes).
uint64_t script_clock_ms();

}  // namespace platform
