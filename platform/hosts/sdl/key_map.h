// The window's keys: what a key pressed in the window does (the host's own keys, or a code for
// the program's keyboard), and SDL's key symbols as the keyboard's DOS codes.
#pragma once

#include <cstdint>

namespace platform {

// The DOS code of a key that SDL reports without text (SDL key symbol and modifier state):
// an ordinary code > 0, an extended key as minus its scan code, 0 for no key.
int sdl_key_code(int32_t sym, uint16_t mod);

// What a key press in the window does: Alt+Enter toggles full screen, Ctrl+P is the print key
// (both the host's own: the program never sees them, and held down they act once: their
// repeats do nothing), any other key goes to the program's keyboard as sdl_key_code gives it
// (0: nothing, the key comes as text).
struct SdlKeyPress {
  enum Kind { full_screen, print, nothing, program } kind;
  int code;  // for program
};
SdlKeyPress sdl_key_press(int32_t sym, uint16_t mod, bool repeat);

}  // namespace platform
