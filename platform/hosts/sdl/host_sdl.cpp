// The SDL host: the PC's screen as a window, its mouse, keyboard and speaker through SDL2.
// Its parts, one job a file: the window and the present (window.cpp, with the pure helpers
// of present.cpp), the X11 present (x11_present.cpp), the events and waits (events.cpp), the
// keys (key_map.cpp), the speaker (audio.cpp) and text mode (console.cpp). Here: what is left
// of the PC, the date and the checks that a real machine always passes.
#include <ctime>

#include "platform/host.h"

namespace host {

void today(int* day, int* month, int* year) {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  *day = local.tm_mday;
  *month = local.tm_mon + 1;
  *year = local.tm_year + 1900;
}

bool may_alloc_block() { return true; }
bool may_register_graphics() { return true; }
bool mouse_driver_present() { return true; }

}  // namespace host
