// What a key pressed in the window does: the host's own keys, or the program's code.
#include "platform/hosts/sdl/key_map.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using platform::SdlKeyPress;

TEST(sdl_key_press, the_hosts_own_keys_act_once_and_never_reach_the_program) {
  struct Case {
    int32_t sym;
    uint16_t mod;
    bool repeat;
    SdlKeyPress::Kind kind;
    int code;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_LALT, false, SdlKeyPress::full_screen, 0},
      {SDLK_KP_ENTER, KMOD_RALT, false, SdlKeyPress::full_screen, 0},
      {SDLK_RETURN, KMOD_LALT, true, SdlKeyPress::nothing, 0},  // held: once
      {SDLK_p, KMOD_LCTRL, false, SdlKeyPress::print, 0},
      {SDLK_p, KMOD_RCTRL | KMOD_LSHIFT, false, SdlKeyPress::print, 0},
      {SDLK_p, KMOD_LCTRL, true, SdlKeyPress::nothing, 0},
      {SDLK_p, KMOD_LCTRL | KMOD_LALT, false, SdlKeyPress::program, 0},  // no control code
      {SDLK_p, KMOD_NONE, false, SdlKeyPress::program, 0},               // comes as text
      {SDLK_RETURN, KMOD_NONE, false, SdlKeyPress::program, 13},
      {SDLK_RETURN, KMOD_NONE, true, SdlKeyPress::program, 13},  // the program's keys repeat
      {SDLK_o, KMOD_LCTRL, false, SdlKeyPress::program, 15},
      {SDLK_F1, KMOD_NONE, false, SdlKeyPress::program, -59},
  };
  for (const Case& c : cases) {
    const SdlKeyPress press = platform::sdl_key_press(c.sym, c.mod, c.repeat);
    EXPECT_EQ(press.kind, c.kind) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    if (c.kind == SdlKeyPress::program) {
      EXPECT_EQ(press.code, c.code) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    }
  }
}

}  // namespace
