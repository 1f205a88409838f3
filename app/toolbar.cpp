// The toolbar commands and the forecast date.
//
// A press on a command button shows the button pressed, waits for the release and runs the
// command only when the button is released over itself. The month buttons step at once on
// a click and repeat, faster and faster, while held; their waits are measured with the
// 18.2 Hz tick clock. A press on the forecast field opens it for typing at once.
#include "app/toolbar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/personal.h"
#include "app/program.h"
#include "app/toolbar_tables.h"
#include "archive/dialog.h"
#include "archive/names.h"
#include "charts/charts.h"
#include "editions/texts.h"
#include "engine/dates.h"
#include "platform/graphics/graphics.h"
#include "platform/devices/pc.h"
#include "platform/hosts/title_message.h"
#include "setup/dialog.h"
#include "setup/settings.h"
#include "toolkit/draw.h"
#include "toolkit/mouse.h"
#include "toolkit/textfield.h"

const int16_t step_repeat_delays[4] = {20, 15, 10, 2};

namespace {

// Command numbers: the indexes of the toolbar table.
enum : int16_t { kMonthBack = 0, kMonthForward = 1, kDraw = 2, kSetup = 3, kExit = 4, kArchive = 5 };

// Ticks of the 18.2 Hz clock per 1/50 second.
constexpr double kTicksPerFiftieth = 0.364;


// The screen area under the setup dialog, with its shadow.
constexpr int kSetupX1 = 100, kSetupY1 = 100, kSetupX2 = 392, kSetupY2 = 422;


// The press opened the field: type into it until Enter; the forecast field's text becomes
// the forecast date to check.
void edit_field(ProgramState& state, int16_t f) {
  hide_pointer();
  setviewport(0, 0, 639, 479, 1);
  const Rect& r = screen_field_rects[f];
  edit_text_field("", state.*screen_fields[f].buffer, screen_fields[f].max_length, WHITE,
                  static_cast<int16_t>(r.x1 + 6), static_cast<int16_t>(r.y1 + 6), 0);
  if (f == 0) {
    state.forecast_changed = 1;
    std::strcpy(state.forecast_date_text, state.forecast_edit_buffer);
    int16_t day, month, year;
    if (parse_date_text(state.forecast_date_text, &day, &month, &year) == 0) {
      platform::say_why(state.texts->why_forecast_date);
    }
  }
  show_pointer();
}

// One step of a month button, shown at once.
void step_month(ProgramState& state, int16_t b) {
  if (b == kMonthBack) {
    step_month_back(state);
  } else {
    step_month_forward(state);
  }
  refresh_forecast_display(state);
}

// Steps once on a click, and repeatedly while the button is held over itself.
void month_button_loop(ProgramState& state, int16_t b) {
  MouseRegs& mouse_regs = state.mouse_regs;
  poll_mouse(mouse_regs);
  long t0 = bios_ticks();
  int16_t i = 0;
  while (left_button_down(mouse_regs) && hit_toolbar_button(mouse_regs.cx, mouse_regs.dx) == b) {
    poll_mouse(mouse_regs);
    const double elapsed = static_cast<double>(bios_ticks() - t0) / kTicksPerFiftieth;
    if (step_repeat_delays[i] > elapsed) {
      // Not yet due: go on while held; a release after a step ends the loop, a release
      // before the first step makes that step now.
      if (left_button_down(mouse_regs) || i > 0) continue;
    }
    step_month(state, b);
    if (i < 3) ++i;
    t0 = bios_ticks();
  }
}

// Saves the screen under the setup dialog and puts it back afterwards; without memory for
// the save-under the main loop draws the whole main screen again.
void setup_command(ProgramState& state) {
  const Settings before = state.settings;
  state.saved = 0;
  hide_pointer();
  const unsigned n = imagesize(kSetupX1, kSetupY1, kSetupX2, kSetupY2);
  void* block = alloc_block(n + 4);
  if (block != nullptr) {
    setviewport(0, 0, 639, 479, 1);
    getimage(kSetupX1, kSetupY1, kSetupX2, kSetupY2, block);
    run_setup_dialog(state, state.mouse_regs);
    setviewport(0, 0, 639, 479, 1);
    putimage(kSetupX1, kSetupY1, block, COPY_PUT);
    free_block(block);
    start_mouse(state.mouse_regs, 0);
  } else {
    state.redraw_requested = 1;
    run_setup_dialog(state, state.mouse_regs);
  }
  // "Music" set to silent silences the program's tones from now on.
  platform::set_speaker_muted(state.settings.music == 0);
  // "Archive": personal keeps the choices and reads the user's archive, "nomi.rtm" again
  // forgets them.
  if (state.saved != 0) act_on_saved_settings(state, before);
  state.saved = 0;
  // Charts on the screen were drawn in the old settings: the next Draw draws anew (Settings
  // is sixteen-bit fields without padding, so the bytes compare the choices).
  if (std::memcmp(&before, &state.settings, sizeof before) != 0) forget_last_charted_dates(state);
}

void run_command(ProgramState& state, int16_t b) {
  switch (b) {
    case kDraw: {
      int16_t day, month, year;
      if (parse_date_text(state.birth_date_text, &day, &month, &year) == 0 ||
          parse_date_text(state.forecast_date_text, &day, &month, &year) == 0) {
        platform::say_why(state.texts->why_draw);  // nothing to draw: say why
      }
      hide_pointer();
      draw_charts(state, state.settings, state.birth_date_text, *state.texts);
      show_pointer();
      break;
    }
    case kSetup:
      setup_command(state);
      break;
    case kExit:
      state.quit_requested = 1;
      break;
    case kArchive:
      // An empty archive: say how a person is added.
      if (state.name_list.count == 0) platform::say_why(state.texts->why_empty_archive);
      run_archive_dialog(state, state.mouse_regs);
      break;
    default:
      break;
  }
}

// A command button: pressed look, wait for the release, the command if released over the
// button, normal look again.
void command_button(ProgramState& state, int16_t b) {
  const MouseRegs& mouse_regs = state.mouse_regs;
  const Rect& r = toolbar[b].rect;
  hide_pointer();
  draw_button_down(r.x1, r.y1, r.x2, r.y2, toolbar_label(*state.texts, b));  // and its 200 ms pause
  show_pointer();
  wait_for_release(state.mouse_regs);
  if (hit_toolbar_button(mouse_regs.cx, mouse_regs.dx) == b) run_command(state, b);
  hide_pointer();
  draw_button(r.x1, r.y1, r.x2, r.y2, toolbar_label(*state.texts, b));
  show_pointer();
}

// Writes day, month and year into forecast_date_text as numbers joined by hyphens. The
// fields of a parsed date give at most 10 characters; anything longer would be cut.
void write_forecast(char (&forecast_date_text)[19], int16_t day, int16_t month, int16_t year) {
  char text[24];
  std::snprintf(text, sizeof text, "%d-%d-%d", day, month, year);
  const size_t n = std::min(std::strlen(text), sizeof forecast_date_text - 1);
  std::memcpy(forecast_date_text, text, n);
  forecast_date_text[n] = '\0';
}

}  // namespace

void handle_toolbar_press(ProgramState& state) {
  poll_mouse(state.mouse_regs);
  const int16_t x = state.mouse_regs.cx, y = state.mouse_regs.dx;
  const int16_t b = hit_toolbar_button(x, y);
  if (b == -1) {
    const int16_t f = hit_screen_field(x, y);
    if (f != -1) edit_field(state, f);
    return;
  }
  if (b == kMonthBack || b == kMonthForward) {
    month_button_loop(state, b);
    return;
  }
  command_button(state, b);
}

void step_month_back(ProgramState& state) {
  int16_t day, month, year;
  if (parse_date_text(state.forecast_date_text, &day, &month, &year) == 0) return;
  state.forecast_changed = 1;
  if (month == 1) {
    month = 12;
    if (year > 1300) --year;
  } else {
    --month;
  }
  write_forecast(state.forecast_date_text, day, month, year);
}

void step_month_forward(ProgramState& state) {
  int16_t day, month, year;
  if (parse_date_text(state.forecast_date_text, &day, &month, &year) == 0) return;
  state.forecast_changed = 1;
  if (month == 12) {
    month = 1;
    if (year < 3000) ++year;
  } else {
    ++month;
  }
  write_forecast(state.forecast_date_text, day, month, year);
}

