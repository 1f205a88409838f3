// What the browser host offers beyond host.h: the page's side of a run, and a view of the
// frame for the browser test.
#pragma once

#include <cstdint>

namespace platform::web {

// Offers the frame as it stands (without the mouse pointer) as a PNG download of that name;
// false when the browser offers no downloads.
bool download_frame_png(const char* name);

// Tells the page that the program has ended with the status, and stops taking its input.
void program_ended(int status);

}  // namespace platform::web

extern "C" {
// The frame as the page's RGBA bytes (640 x 480 x 4, row-major), through the current palette,
// with the mouse pointer composited when with_pointer is not 0. The buffer is the host's own
// and is rewritten by the next call.
const uint8_t* ondara_web_frame(int with_pointer);
}
