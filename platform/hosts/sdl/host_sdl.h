// The SDL host's own entries besides the host:: functions: the shutdown that the window
// programs' main() calls, the window's identity, and the pieces of the host that tests look at
// directly (the keys and the speaker, whose headers come with this one).
#pragma once

#include <cstdint>

#include "platform/host.h"
#include "platform/hosts/sdl/audio.h"
#include "platform/hosts/sdl/key_map.h"

namespace platform {

// The window settings asked for on the command line; called before the program runs.
void sdl_window_settings(const host::WindowSettings& settings);

// Closes the window and the audio device and leaves SDL; called once the program has ended.
void sdl_shutdown();

// How the window shows itself to the desktop. A window program supplies its own definition of
// window_identity (linked beside the host); without one the window is of class "ondara" and
// has no icon of its own.
struct WindowIdentity {
  const char* app_id;     // the window's class (WM_CLASS), the desktop entry's id
  const uint32_t* icon;   // icon_size x icon_size pixels, 0xAARRGGBB, row-major; or null
  int icon_size;
};
extern const WindowIdentity window_identity;

}  // namespace platform
