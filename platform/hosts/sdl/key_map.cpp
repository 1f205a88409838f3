// The window's keys (key_map.h).
#include "platform/hosts/sdl/key_map.h"

#include <SDL.h>

#include "platform/hosts/keys.h"

namespace platform {

// The table is searched first and the first matching symbol decides; only a symbol that is not in
// it is tried as a Ctrl letter. Shift, Ctrl and Alt leave a table key's code unchanged. Each name
// in the table must be one that key_by_name finds, because its result is dereferenced at once.
int sdl_key_code(int32_t sym, uint16_t mod) {
  // SDL's key symbols onto the named keys; the keypad's keys only without Num Lock (with it
  // they come as text).
  struct SdlKey {
    SDL_Keycode sym;
    const char* name;
    bool keypad;
  };
  // The keypad's Enter is marked false, so it gives its code whatever the state of Num Lock.
  static constexpr SdlKey kSdlKeys[] = {
      {SDLK_RETURN, "enter", false},  {SDLK_KP_ENTER, "enter", false},
      {SDLK_BACKSPACE, "backspace", false}, {SDLK_TAB, "tab", false},
      {SDLK_ESCAPE, "esc", false},    {SDLK_LEFT, "left", false},
      {SDLK_RIGHT, "right", false},   {SDLK_UP, "up", false},
      {SDLK_DOWN, "down", false},     {SDLK_HOME, "home", false},
      {SDLK_END, "end", false},       {SDLK_PAGEUP, "pgup", false},
      {SDLK_PAGEDOWN, "pgdn", false}, {SDLK_INSERT, "ins", false},
      {SDLK_DELETE, "del", false},    {SDLK_F1, "f1", false},
      {SDLK_F2, "f2", false},         {SDLK_F3, "f3", false},
      {SDLK_F4, "f4", false},         {SDLK_F5, "f5", false},
      {SDLK_F6, "f6", false},         {SDLK_F7, "f7", false},
      {SDLK_F8, "f8", false},         {SDLK_F9, "f9", false},
      {SDLK_F10, "f10", false},       {SDLK_F11, "f11", false},
      {SDLK_F12, "f12", false},       {SDLK_KP_4, "left", true},
      {SDLK_KP_6, "right", true},     {SDLK_KP_8, "up", true},
      {SDLK_KP_2, "down", true},      {SDLK_KP_7, "home", true},
      {SDLK_KP_1, "end", true},       {SDLK_KP_9, "pgup", true},
      {SDLK_KP_3, "pgdn", true},      {SDLK_KP_0, "ins", true},
      {SDLK_KP_PERIOD, "del", true},
  };
  for (const SdlKey& k : kSdlKeys) {
    if (k.sym != sym) continue;
    if (k.keypad && (mod & KMOD_NUM)) return 0;
    return signed_key_code(*key_by_name(k.name));
  }
  // Ctrl with a letter gives the control code 1..26.
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && sym >= SDLK_a && sym <= SDLK_z) {
    // The letter symbols are consecutive, so Ctrl+C gives 1 + 2 = 3.
    return 1 + (sym - SDLK_a);
  }
  return 0;
}

SdlKeyPress sdl_key_press(int32_t sym, uint16_t mod, bool repeat) {
  // The host's keys must be tested before sdl_key_code, which would give Enter's code for
  // Alt+Enter and 16 for Ctrl+P.
  if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT)) {
    return {repeat ? SdlKeyPress::nothing : SdlKeyPress::full_screen, 0};
  }
  if (sym == SDLK_p && (mod & KMOD_CTRL) && !(mod & KMOD_ALT)) {
    return {repeat ? SdlKeyPress::nothing : SdlKeyPress::print, 0};
  }
  // Repeats pass through here, so a held key goes on sending its code.
  return {SdlKeyPress::program, sdl_key_code(sym, mod)};
}

}  // namespace platform
