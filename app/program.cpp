// Start-up, the main loop and shutdown.
//
// The main loop polls the mouse without pause and hands every left-button press to the
// toolbar; after each press it carries out what the commands left for it in the shared
// flags: redraw the whole main screen, or take over a new person entry.
#include "app/program.h"

#include <cstring>

#include "app/personal.h"
#include "app/print.h"
#include "app/screens.h"
#include "app/toolbar.h"
#include "archive/names.h"
#include "editions/texts.h"
#include "platform/graphics/graphics.h"
#include "platform/host.h"
#include "toolkit/draw.h"
#include "toolkit/mouse.h"

namespace {


// Draws the main screen again after a setup dialog that had no save-under.
void redraw_main_screen(ProgramState& state) {
  state.redraw_requested = 0;
  hide_pointer();
  draw_main_screen(state);
  start_mouse(state.mouse_regs, 0);
  state.entry_text[0] = '\0';
  state.last_entry_text[0] = '\0';
}

// Ctrl+P acts on this program's state while it runs, and on nothing once it has ended.
class PrintKeyRegistration {
 public:
  explicit PrintKeyRegistration(ProgramState& state) { register_print_key(state); }
  ~PrintKeyRegistration() { unregister_print_key(); }
  PrintKeyRegistration(const PrintKeyRegistration&) = delete;
  PrintKeyRegistration& operator=(const PrintKeyRegistration&) = delete;
};

}  // namespace

ProgramState::ProgramState() : ProgramState(edition_texts, ProgramOptions{}) {}

ProgramState::ProgramState(const ProgramOptions& options) : ProgramState(edition_texts, options) {}


int run_ondara(ProgramState& state) {
  const PrintKeyRegistration print_key(state);
  load_choices_and_archive(state);
  start_graphics();
  show_splash(state.mouse_regs, *state.texts);
  draw_main_screen(state);
  start_mouse(state.mouse_regs, 0);

  while (state.quit_requested == 0) {
    poll_mouse(state.mouse_regs);
    if (!left_button_down(state.mouse_regs)) continue;
    handle_toolbar_press(state);
    refresh_forecast_display(state);
    if (state.redraw_requested != 0) redraw_main_screen(state);
    if (state.entry_changed != 0) take_over_entry(state);
  }

  hide_pointer();
  closegraph();
  restorecrtmode();
  return 0;
}

int run_ondara(const ProgramOptions& options) {
  ProgramState state(options);
  return run_ondara(state);
}
