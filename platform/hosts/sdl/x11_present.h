// The X11 present: under X11 the changed rectangle of the window's surface goes to the display
// as a PutImage request of its own on the display connection (through XCB, which Xlib shares
// it with), then a flush. SDL's own update waits for the display's answer (a round trip and a
// second wake-up each present), and Xlib's flush reads the connection as well. The request
// carries a copy of the pixels, so the surface may be written again at once.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class X11Present {
 public:
  // Sets up the present for the window, or leaves it off when the display does not take
  // 32-bit pixels as they lie in memory (least significant byte first).
  void open(Display* display, ::Window window);
  void close();
  bool on() const { return connection_ != nullptr; }

  // Sends the rectangle x, y, w, h of the 4-byte pixels (pitch bytes a row; the window's own
  // coordinates) to the window and flushes; false when the present is off.
  bool put(const uint8_t* pixels, int pitch, int x, int y, int w, int h);

 private:
  xcb_connection_t* connection_ = nullptr;  // nullptr when off
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  uint8_t depth_ = 0;
  size_t longest_request_ = 0;  // bytes
  std::vector<uint8_t> rows_;   // the rectangle's pixels, row after row
};

// The rows of one PutImage request for rows of row_bytes each, with a display that takes
// requests of longest_request bytes at most (PutImage's own fields take 24 of them): 1 at least.
int x11_rows_a_request(size_t longest_request, size_t row_bytes);

}  // namespace platform
