// The page's view of the program (web builds only): what the screen shows, the places of the
// picture that answer to a click (for the page's buttons over the canvas), the month the
// charts last drew as a table of values, the number of people in the archive, and the check
// of the page's ?date= by the program's own date rules. The page's script asks for these
// after each presented frame and writes them into its buttons, its live region and its hidden
// table, for the keyboard and screen readers; nothing here draws or changes the program's
// state.
//
// The state is one JSON object (see ondara_page_state below); texts of the program (names,
// dates) are code page 437 bytes and are given as UTF-8.
#include <emscripten.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/toolbar_tables.h"
#include "editions/texts.h"
#include "archive/names.h"
#include "charts/charts.h"
#include "engine/cycles.h"
#include "engine/dates.h"
#include "platform/devices/pc.h"
#include "platform/graphics/cp437.h"
#include "platform/host.h"
#include "platform/hosts/web/host_web.h"

namespace {

// The running program's state, while it runs.
const ProgramState* program = nullptr;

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
// empty (the splash); the dialogs say while they are open.
const char* screen_name() {
  if (program == nullptr || program->forecast_edit_buffer[0] == '\0') return "splash";
  if (program->dialog_page >= 0) return "archive";
  if (program->dialog_open) return "setup";
  return "main";
}

// One place of the picture that answers to a click: an id of the page's, the edition's text
// that names it, its rectangle (screen pixels, edges included; a click at its centre does what
// a click anywhere in it does), and for a choice whether it is the one chosen (-1: not a
// choice).
struct Control {
  const char* id;
  std::string label;
  Rect rect;
  int chosen = -1;
};

// The text without a last ':' ("Prevision:" names the field after it).
std::string without_colon(const char* text) {
  std::string s = text;
  if (!s.empty() && s.back() == ':') s.pop_back();
  return s;
}

// The controls of the main screen, in the order of a session: DATA, the forecast field,
// Draw, the month buttons, SetUp, Exit!.
void main_controls(const EditionTexts& texts, std::vector<Control>* out) {
  static constexpr struct { const char* id; int16_t button; } order[] = {
      {"data", 5}, {"forecast", -1}, {"draw", 2}, {"back", 0}, {"forward", 1}, {"setup", 3}, {"exit", 4}};
  for (const auto& c : order) {
    if (c.button < 0) {
      out->push_back({c.id, without_colon(texts.label_forecast), screen_field_rects[0]});
    } else {
      out->push_back({c.id, toolbar_label(texts, c.button), toolbar[c.button].rect});
    }
  }
}

// The archive dialog's: the lines of the page shown that hold an entry, the entry line, the
// page buttons and the close box (as its loop tests them: a line answers from 5 pixels above
// its text, the first from the list's top).
void archive_controls(const EditionTexts& texts, std::vector<Control>* out) {
  static constexpr const char* lines[] = {"line0", "line1", "line2", "line3", "line4", "line5", "line6"};
  const NameList& list = program->name_list;
  for (int16_t k = 0; k < 7; ++k) {
    const int index = 7 * program->dialog_page + k;
    if (index >= list.count) break;
    const auto top = static_cast<int16_t>(k == 0 ? 230 : 225 + 15 * k);
    out->push_back({lines[k], list.entries[index], {318, top, 597, static_cast<int16_t>(239 + 15 * k)}});
  }
  out->push_back({"entry", std::string(texts.archive_label) + " " + texts.archive_hint, {318, 370, 597, 386}});
  out->push_back({"page-back", toolbar_label(texts, 0), {313, 340, 373, 360}});
  out->push_back({"page-forward", toolbar_label(texts, 1), {545, 340, 605, 360}});
  out->push_back({"close", "", {304, 204, 315, 215}});
}

// The setup dialog's, top to bottom in each column: each switch's two choices, the curve
// colour matrix, the two grid colour columns, Exit and Save, named by the dialog's own texts
// and marked by the draft's choices.
void setup_controls(const EditionTexts& texts, std::vector<Control>* out) {
  const Settings& draft = program->settings_draft;
  const int16_t switches[4] = {draft.grid_style, draft.print_target, draft.music, draft.archive_source};
  static constexpr int16_t switch_top[4] = {165, 225, 283, 343}, switch_split[4] = {177, 237, 295, 355},
                           switch_bottom[4] = {191, 251, 311, 371};
  static constexpr const char* switch_ids[4][2] = {
      {"backdrop-1", "backdrop-0"}, {"print-1", "print-0"}, {"music-1", "music-0"}, {"archive-1", "archive-0"}};
  for (int i = 0; i < 4; ++i) {
    const std::string group = std::string(texts.setup_texts[3 * i].text) + ": ";
    out->push_back({switch_ids[i][0], group + texts.setup_texts[3 * i + 1].text,
                    {121, switch_top[i], 217, switch_split[i]}, switches[i] != 0 ? 1 : 0});
    out->push_back({switch_ids[i][1], group + texts.setup_texts[3 * i + 2].text,
                    {121, static_cast<int16_t>(switch_split[i] + 1), 217, switch_bottom[i]},
                    switches[i] == 0 ? 1 : 0});
  }
  // The matrix: a row a curve, the columns named by the dialog's "R  G  B  L"; the dot of a
  // curve stands in the column of its rgb (R 4, G 2, B 1 or 0).
  static constexpr const char* cell_ids[4][4] = {{"cell0-r", "cell0-g", "cell0-b", "cell0-l"},
                                                 {"cell1-r", "cell1-g", "cell1-b", "cell1-l"},
                                                 {"cell2-r", "cell2-g", "cell2-b", "cell2-l"},
                                                 {"cell3-r", "cell3-g", "cell3-b", "cell3-l"}};
  static constexpr int16_t cell_left[4] = {311, 326, 341, 356};
  std::string letters[4];
  int n = 0;
  for (const char* p = texts.setup_texts[13].text; *p && n < 4; ++p) {
    if (*p == ' ') {
      if (!letters[n].empty()) ++n;
    } else {
      letters[n] += *p;
    }
  }
  const ColourChoice curves[4] = {draft.physical_colour, draft.emotional_colour, draft.mental_colour,
                                  draft.general_colour};
  for (int r = 0; r < 4; ++r) {
    const int rgb = curves[r].rgb;
    const int dot = rgb == 4 ? 0 : rgb == 2 ? 1 : rgb == 1 || rgb == 0 ? 2 : -1;
    const std::string row = std::string(texts.setup_texts[12].text) + ": " + texts.setup_texts[14 + r].text + " ";
    for (int c = 0; c < 4; ++c) {
      const int chosen = c < 3 ? (c == dot ? 1 : 0) : (curves[r].light != 0 ? 1 : 0);
      out->push_back({cell_ids[r][c], row + letters[c],
                      {cell_left[c], static_cast<int16_t>(181 + 15 * r), static_cast<int16_t>(cell_left[c] + 13),
                       static_cast<int16_t>(194 + 15 * r)},
                      chosen});
    }
  }
  // The grid colour columns: R, G, B and L, as the dialog's circles show them (one red circle
  // among R, G and B: G for rgb 2 or 3, B for 1, else R).
  static constexpr int16_t grid_top[2][4] = {{250, 265, 280, 296}, {319, 336, 350, 365}};
  static constexpr int16_t grid_bottom[2][4] = {{260, 275, 289, 309}, {329, 344, 360, 377}};
  static constexpr const char* grid_ids[2][4] = {{"grid0-r", "grid0-g", "grid0-b", "grid0-l"},
                                                 {"grid1-r", "grid1-g", "grid1-b", "grid1-l"}};
  const ColourChoice grids[2] = {draft.biorhythm_grid_colour, draft.general_grid_colour};
  const VerticalText* grid_names[2] = {&texts.monthly_grid_text, &texts.general_grid_text};
  for (int g = 0; g < 2; ++g) {
    const int rgb = grids[g].rgb;
    const int red_circle = rgb == 2 || rgb == 3 ? 1 : rgb == 1 ? 2 : 0;
    const std::string group = std::string(texts.grids_text.text) + " " + grid_names[g]->text + ": ";
    for (int c = 0; c < 4; ++c) {
      const int chosen = c < 3 ? (c == red_circle ? 1 : 0) : (grids[g].light != 0 ? 1 : 0);
      out->push_back({grid_ids[g][c], group + texts.setup_texts[18 + 4 * g + c].text,
                      {302, grid_top[g][c], 359, grid_bottom[g][c]}, chosen});
    }
  }
  out->push_back({"setup-exit", texts.setup_exit_label, {135, 390, 205, 410}});
  out->push_back({"setup-save", texts.setup_save_label, {285, 390, 355, 410}});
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

// The controls the program shows now, as the page's JSON (see ondara_page_controls).
std::string controls_json() {
  std::vector<Control> controls;
  const EditionTexts& texts = edition_texts;
  const std::string screen = screen_name();
  if (program != nullptr) {
    if (screen == "splash") {
      controls.push_back({"ok", texts.ok_label, {300, 230, 360, 260}});
    } else if (screen == "archive") {
      archive_controls(texts, &controls);
    } else if (screen == "setup") {
      setup_controls(texts, &controls);
    } else {
      main_controls(texts, &controls);
    }
  }
  std::string out = "{\"screen\":\"" + screen + "\",\"field\":";
  out += platform::keyboard_text_entry() ? "true" : "false";
  out += ",\"controls\":[";
  for (size_t i = 0; i < controls.size(); ++i) {
    const Control& c = controls[i];
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%s{\"id\":\"%s\",\"x1\":%d,\"y1\":%d,\"x2\":%d,\"y2\":%d,\"chosen\":%d,\"label\":",
                  i > 0 ? "," : "", c.id, c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2, c.chosen);
    out += buffer;
    append_string(&out, c.label.c_str());
    out += '}';
  }
  out += "]}";
  return out;
}

std::string controls;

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

// The page's program: the program with the default options (its personal archive and kept
// choices in the page's file system, which the page stores), its state open to the page's
// questions while it runs.
int ondara_main() {
  ProgramOptions options;
  options.keep_choices = true;  // the setup's personal archive and choices, kept by the page
  ProgramState running{options};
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

// The places of the picture that answer to a click on the screen shown now, for the page's
// buttons over the canvas, as JSON:
//   {"screen": as above, "field": as above, "controls": [{"id", "x1", "y1", "x2", "y2" (screen
//    pixels, edges included; a click at the centre acts as one anywhere inside), "chosen": 1
//    or 0 for a choice of the setup dialog (the chosen one), -1 for anything else, "label":
//    the edition's text that names it ("" for the archive dialog's close box)}, ...]}
// Only when it differs from the last call's answer: else null, so that the page can ask after
// every presented frame. The text is the page's own and is rewritten by the next call.
EMSCRIPTEN_KEEPALIVE const char* ondara_page_controls() {
  std::string now = controls_json();
  if (now == controls) return nullptr;
  controls = std::move(now);
  return controls.c_str();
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
