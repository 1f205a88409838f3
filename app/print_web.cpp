// The print key in the browser: the "file <pcx>" choice offers the screen as a PNG download
// (ONDARA01.PNG, then 02, ...); the browser has no print queue, so "printer" says so.
#include <cstdio>
#include <string>

#include "app/print.h"
#include "app/say_why.h"
#include "platform/hosts/print_key.h"
#include "platform/hosts/web/host_web.h"

std::string print_screen(ProgramState& state) {
  const PrintTexts& t = state.texts->print;
  if (state.settings.print_target != 0) return fill_text(t.not_printed, {t.browser_no_printer});
  int& number = state.pictures_offered;
  char name[16];
  std::snprintf(name, sizeof name, "ONDARA%02d.PNG", number % 99 + 1);
  if (!platform::web::download_frame_png(name)) return fill_text(t.nothing_saved, {t.no_downloads});
  ++number;
  return fill_text(t.offered, {name});
}

void register_print_key(ProgramState& state) {
  platform::set_print_action([&state] { return print_screen(state); });
}

void unregister_print_key() { platform::set_print_action(nullptr); }
