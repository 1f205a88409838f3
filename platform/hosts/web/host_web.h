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

// How the page's ?date= is read: the reader gives the day, month and year of a text it takes
// and returns false for one it refuses (then the browser's date is today). Without a reader,
// D-M-YYYY with the calendar's month lengths.
void set_date_reader(bool (*reader)(const char* text, int* day, int* month, int* year));

}  // namespace platform::web

extern "C" {
// A buffer of 1024 bytes for a text that the page passes to an exported function: the page
// writes its texts there, never on the program's stack (a sleeping program still uses it).
char* ondara_web_buffer();
// The frame as the page's RGBA bytes (640 x 480 x 4, row-major), through the current palette,
// with the mouse pointer composited when with_pointer is not 0. The buffer is the host's own
// and is rewritten by the next call.
const uint8_t* ondara_web_frame(int with_pointer);
}
