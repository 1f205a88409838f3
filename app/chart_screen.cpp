// The chart screen drawn directly: the same drawing calls, in the same order and graphics
// state, as the program makes on its way from the splash to a drawn chart.
//
// The dialogs on that way (the archive dialog, the setup dialog) put the screen back exactly
// as it was, and every command leaves the 8 x 8 font at size 1 in force, so they are left out;
// the buttons pressed show their pressed look and their normal one again, as they do.
#include "app/chart_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/information_box.h"
#include "app/screens.h"
#include "app/state.h"
#include "app/toolbar_tables.h"
#include "charts/charts.h"
#include "platform/devices/mouse_driver.h"
#include "platform/devices/pc.h"
#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "toolkit/draw.h"
#include "toolkit/textfield.h"

namespace {

// Toolbar indexes of the commands on the way.
constexpr int16_t kDraw = 2, kSetup = 3, kArchive = 5;
// The splash's OK button.
constexpr int16_t kOkX1 = 300, kOkY1 = 230, kOkX2 = 360, kOkY2 = 260;

// A command button pressed and released over itself: its pressed look, then its normal one.
void press_button(const EditionTexts& texts, int16_t b) {
  const Rect& r = toolbar[b].rect;
  draw_button_down(r.x1, r.y1, r.x2, r.y2, toolbar_label(texts, b));
}
void release_button(const EditionTexts& texts, int16_t b) {
  const Rect& r = toolbar[b].rect;
  draw_button(r.x1, r.y1, r.x2, r.y2, toolbar_label(texts, b));
}

// What a command leaves in force for the main loop's texts.
void command_text_style() {
  setviewport(0, 0, 639, 479, 1);
  settextstyle(0, 0, 1);  // the 8 x 8 font, horizontal, size 1
  settextjustify(0, 2);   // left, top
}

}  // namespace

namespace {

// The drawing itself, on a fresh state record; the status 0 when the month was charted.
int draw(const ChartScreen& chart, const EditionTexts& texts) {
  ProgramOptions options;
  options.count = chart.count;
  ProgramState state(texts, options);

  start_graphics();  // its failure ends the drawing through exit_program
  draw_splash(texts);
  draw_big_button_down(kOkX1, kOkY1, kOkX2, kOkY2, BLUE, texts.ok_label);
  draw_main_screen(state);
  // (The mouse is started here; its pointer is never part of the frame.)

  // The forecast field is preset to the system date, the month's date here.
  std::snprintf(state.forecast_edit_buffer, sizeof state.forecast_edit_buffer,
                texts.forecast_preset_format, static_cast<int>(chart.month.day),
                static_cast<int>(chart.month.month), static_cast<int>(chart.month.year));

  // The archive dialog hands the entry over; the main loop takes it over.
  press_button(texts, kArchive);
  command_text_style();
  release_button(texts, kArchive);
  const size_t n = std::min(chart.entry.size(), sizeof state.entry_text - 1);
  std::memcpy(state.entry_text, chart.entry.data(), n);
  state.entry_text[n] = '\0';
  state.entry_changed = 1;
  command_text_style();
  take_over_entry(state);

  // The setup dialog saves the settings asked for.
  if (std::memcmp(&chart.settings, &state.settings, sizeof chart.settings) != 0) {
    press_button(texts, kSetup);
    state.settings = chart.settings;
    forget_last_charted_dates(state);
    command_text_style();
    release_button(texts, kSetup);
  }

  // The forecast field opened and its preset date confirmed with Enter.
  const Rect& f = screen_field_rects[0];
  const auto x = static_cast<int16_t>(f.x1 + 6), y = static_cast<int16_t>(f.y1 + 6);
  draw_text_field("", state.forecast_edit_buffer, screen_fields[0].max_length, WHITE, x, y, 0);
  blank_cursor_cell(static_cast<int16_t>(x + 8 * std::strlen(state.forecast_edit_buffer)), y);
  state.forecast_changed = 1;
  std::strcpy(state.forecast_date_text, state.forecast_edit_buffer);
  refresh_forecast_display(state);

  // Draw.
  press_button(texts, kDraw);
  const DateYMD before = state.last_charted_dates[1];
  draw_charts(state, state.settings, state.birth_date_text, texts);
  const bool charted = state.last_charted_dates[1].year != before.year ||
                       state.last_charted_dates[1].month != before.month ||
                       state.last_charted_dates[1].day != before.day;
  release_button(texts, kDraw);
  return charted ? 0 : 3;
}

}  // namespace

bool draw_chart_screen(const ChartScreen& chart, const EditionTexts& texts, platform::Machine& pc) {
  const platform::MachineBinding bound(pc);
  pc.reset();
  return platform::run_program([&] { return draw(chart, texts); }) == 0;
}
