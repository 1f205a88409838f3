// The window host's window, as its other files see it: the window and how the frame is
// presented in it (window.cpp), for the events (events.cpp) that show, resize and close it,
// move the pointer over it and press the host's own keys.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/display/frame.h"
#include "platform/host.h"
#include "platform/hosts/frame_pacer.h"
#include "platform/hosts/sdl/present.h"
#include "platform/hosts/sdl/x11_present.h"

namespace platform::sdl_host {

struct WindowState {
  bool video = false;                 // the video subsystem is initialised
  SDL_Window* window = nullptr;
  platform::FramePacer pacer{16667};  // when a changed frame is presented (one refresh apart)
  std::vector<uint8_t> indices = std::vector<uint8_t>(platform::kFramePixels);  // to present
  std::vector<uint8_t> shown = std::vector<uint8_t>(platform::kFramePixels);    // presented
  bool whole = true;                  // the next present paints the whole window, bars too
  Placement at;                       // the picture's whole scale and place in the window
  int64_t title_until_us = 0;         // when the title's message leaves it, 0 for none
  X11Present x11;                     // the changed rectangle's way to the display under X11
  host::WindowSettings settings;      // asked for on the command line
};
extern WindowState window;

// Presents a changed frame unless one was presented less than a refresh ago.
void present_if_due();
// Milliseconds until a pending frame may be presented, or limit when none is pending.
int wait_limit_ms(int limit);
// The whole window is painted again at the next present (it was shown, exposed or resized).
void repaint_whole();
void toggle_full_screen();
// The print key: its action's message in the title for a few seconds, and on standard error.
void print_key();
// The program's message of why it did nothing, in the title for a few seconds.
void show_why();
// The title without a message once the message's time is up.
void restore_title_if_due();
// The pointer to the window pixel x, y (the frame's nearest edge from the letterbox bars).
void mouse_to(int x, int y);

}  // namespace platform::sdl_host
