// Start-up, the main loop and shutdown.
//
// The main loop polls the mouse without pause and hands every left-button press to the
// toolbar; after each press it carries out what the commands left for it in the shared
// flags: redraw the whole main screen, or take over a new person entry.
#include "app/program.h"

#include <cstring>

#include "app/options.h"
#include "app/print.h"
#include "app/screens.h"
#include "app/toolbar.h"
#include "archive/names.h"
#include "platform/graphics/graphics.h"
#include "platform/host.h"
#include "toolkit/draw.h"
#include "toolkit/mouse.h"

ProgramOptions program_options;
char last_entry_text[40];
int16_t quit_requested;
int16_t redraw_requested;

namespace {

// Places of the name and the birth date in the information box.
constexpr int kNameX = 245, kNameY = 400;
constexpr int kBirthDateX = 270, kBirthDateY = 420;

// Draws the main screen again after a setup dialog that had no save-under.
void redraw_main_screen() {
  redraw_requested = 0;
  hide_pointer();
  draw_main_screen();
  start_mouse(0);
  entry_text[0] = '\0';
  last_entry_text[0] = '\0';
}

}  // namespace

void take_over_entry() {
  const int16_t kind = classify_entry(entry_text);
  if (kind != 0) {
    setviewport(0, 0, 639, 479, 1);
    settextjustify(0, 2);
    setcolor(LIGHTGRAY);  // erase the texts shown so far in the colour of the box
    outtextxy(kNameX, kNameY, name_text);
    outtextxy(kBirthDateX, kBirthDateY, birth_date_text);
    extract_birth_date(entry_text);
    setcolor(BLUE);
    outtextxy(kBirthDateX, kBirthDateY, birth_date_text);
    if (kind == 2) {
      extract_name(entry_text);
      outtextxy(kNameX, kNameY, name_text);
      add_name_entry(entry_text);
    }
    std::strcpy(last_entry_text, entry_text);
  } else {
    std::strcpy(entry_text, last_entry_text);
  }
  entry_changed = 0;
}

int ondara_main() {
  register_print_key();
  if (program_options.archive.empty()) {
    load_archive();
  } else {
    load_archive_from(program_options.archive.c_str());
  }
  start_graphics();
  show_splash();
  draw_main_screen();
  start_mouse(0);

  while (quit_requested == 0) {
    poll_mouse();
    if (!left_button_down()) continue;
    handle_toolbar_press();
    refresh_forecast_display();
    if (redraw_requested != 0) redraw_main_screen();
    if (entry_changed != 0) take_over_entry();
  }

  hide_pointer();
  closegraph();
  restorecrtmode();
  return 0;
}
