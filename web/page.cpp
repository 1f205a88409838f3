// The page's view of the program (web builds only): what the screen shows, the month the
// charts last drew as a table of values, the number of people in the archive, and the check
// of the page's ?date= by the program's own date rules. The page's script asks for these
// after each presented frame and writes them into its live region and its hidden table, for
// screen readers; nothing here draws or changes the program's state.
//
// The state is one JSON object (see ondara_page_state below); texts of the program (names,
// dates) are code page 437 bytes and are given as UTF-8.
#include <emscripten.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/program.h"
#include "archive/names.h"
#include "charts/charts.h"
#include "engine/cycles.h"
#include "engine/dates.h"
#include "platform/devices/pc.h"
#include "platform/display/frame.h"
#include "platform/graphics/cp437.h"
#include "platform/host.h"
#include "platform/hosts/web/host_web.h"

namespace {

// The running program's state, while it runs.
const ProgramState* program = nullptr;

// A frame pixel that only the archive dialog covers with its cyan (colour 3) body; the setup
// dialog, the only other one with a save-under, lies left of it.
constexpr int kArchiveDialogX = 305, kArchiveDialogY = 395;
constexpr int kCyan = 3;

// Appends text (code page 437 bytes) as a JSON string.
void append_string(std::string* out, const char* text) {
  *out += '"';
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<uint8_t>(*p);
    const uint32_t cp = c < 128 ? c : platform::cp437_to_unicode(c);
    if (cp == '"' || cp == '\\') {
      *out += '\\';
      *out += static_cast<char>(cp);
    } else if (cp < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(cp));
      *out += escaped;
    } else if (cp < 0x80) {
      *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      *out += static_cast<char>(0xC0 | cp >> 6);
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out += static_cast<char>(0xE0 | cp >> 12);
      *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  *out += '"';
}

// Which screen the program shows: before the main screen is drawn its forecast field is
// empty (the splash); a dialog holds a save-under while it is open.
const char* screen_name() {
  if (program == nullptr || program->forecast_edit_buffer[0] == '\0') return "splash";
  if (platform::blocks_in_use() > 0) {
    const uint8_t* frame = platform::frame_pixels();
    return (frame[kArchiveDialogY * platform::kFrameWidth + kArchiveDialogX] & 15) == kCyan
               ? "archive"
               : "setup";
  }
  return "main";
}

// The month the charts last drew, one row a day: day, weekday index, day count, the three
// cycle values and their mean, computed as the charts compute them.
void append_month(std::string* out) {
  if (program == nullptr) {
    *out += "null";
    return;
  }
  const DateYMD birth = program->last_charted_dates[0];
  const DateYMD month = program->last_charted_dates[1];
  if (birth.year == 0 || month.year == 0) {
    *out += "null";
    return;
  }
  double values[3][31] = {};
  for (int16_t cycle = 0; cycle < 3; ++cycle) fill_cycle_values(cycle, values[cycle], birth, month);
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "{\"birth\":[%d,%d,%d],\"month\":[%d,%d],\"days\":[",
                static_cast<int>(birth.day), static_cast<int>(birth.month),
                static_cast<int>(birth.year), static_cast<int>(month.month),
                static_cast<int>(month.year));
  *out += buffer;
  const int32_t length = days_in_month(month);
  for (int32_t d = 1; d <= length; ++d) {
    const DateYMD date = {month.year, month.month, d};
    const double p = values[0][d - 1], e = values[1][d - 1], m = values[2][d - 1];
    std::snprintf(buffer, sizeof buffer, "%s[%d,%d,%d,%.3f,%.3f,%.3f,%.3f]", d > 1 ? "," : "",
                  static_cast<int>(d),
                  static_cast<int>(weekday_index(static_cast<int16_t>(d),
                                                 static_cast<int16_t>(month.month),
                                                 static_cast<int16_t>(month.year))),
                  static_cast<int>(day_count(date, birth)), p, e, m,
                  general_efficiency(p, e, m));
    *out += buffer;
  }
  *out += "]}";
}

// The page's ?date= read as the program reads a typed date.
bool program_date(const char* text, int* day, int* month, int* year) {
  int16_t d, m, y;
  if (!parse_date_text(text, &d, &m, &y)) return false;
  *day = d;
  *month = m;
  *year = y;
  return true;
}

// Today's date from the page's ?date= follows the program's rules for dates.
struct DateRule {
  DateRule() { platform::web::set_date_reader(program_date); }
} date_rule;

std::string state;

}  // namespace

// The page's program: the program with the default options, its state open to the page's
// questions while it runs.
int ondara_main() {
  ProgramState running{ProgramOptions{}};
  program = &running;
  struct Forget {
    ~Forget() { program = nullptr; }
  } forget;
  return run_ondara(running);
}

extern "C" {

// The program's state for the page, as JSON:
//   {"screen": "splash" | "main" | "archive" | "setup", "field": true while a text field is
//    open, "people": entries in the name list, "name", "birth": the person shown,
//    "forecast": the date accepted for the charts, "charted": null or {"birth": [d, m, y],
//    "month": [m, y], "days": [[day, weekday index (0 Thursday), day count, physical,
//    emotional, mental, mean], ...]}}
// The text is the page's own and is rewritten by the next call.
EMSCRIPTEN_KEEPALIVE const char* ondara_page_state() {
  state = "{\"screen\":\"";
  state += screen_name();
  state += "\",\"field\":";
  state += platform::keyboard_text_entry() ? "true" : "false";
  state += ",\"people\":" + std::to_string(program ? program->name_list.count : 0);
  state += ",\"name\":";
  append_string(&state, program ? program->name_text : "");
  state += ",\"birth\":";
  append_string(&state, program ? program->birth_date_text : "");
  state += ",\"forecast\":";
  append_string(&state, program ? program->forecast_date_text : "");
  state += ",\"charted\":";
  append_month(&state);
  state += '}';
  return state.c_str();
}

// The people that the archive file NOMI.RTM in the folder dir (of the page's file system)
// gives, read as the program reads its archive at start-up; the program's own list stays as
// it is. -1 when the folder cannot be entered.
EMSCRIPTEN_KEEPALIVE int ondara_page_people_in(const char* dir) {
  char cwd[256];
  if (!getcwd(cwd, sizeof cwd) || chdir(dir) != 0) return -1;
  int count = 0;
  {
    NameList list;
    load_archive(list);
    count = list.count;
  }
  if (chdir(cwd) != 0) return -1;
  return count;
}

// 1 when the text is a date that the program takes (as a typed date), else 0.
EMSCRIPTEN_KEEPALIVE int ondara_page_date_ok(const char* text) {
  int d, m, y;
  return program_date(text, &d, &m, &y) ? 1 : 0;
}

}  // extern "C"
