// The window host's events and waits: the system's events taken in through SDL and handed to
// the window, the mouse driver and the keyboard; under X11 the wait is a poll of the display
// connection itself. And the host's clock.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace platform::sdl_host {

// Microseconds since the program started.
int64_t now_us();

// SDL spoke with the display (a present, a title, full screen): its next look at the system's
// events may find some, whatever the display connection shows.
void spoke_with_display();
// The display connection to wait on and the display library's queue to look at (X11); -1 and
// nullptr under other video drivers and with no window.
void watch_display(int fd, Display* display);

// Waits up to limit_ms for the system's next event, then takes in and handles what came.
void pump_and_wait(int limit_ms);

}  // namespace platform::sdl_host
