// The X11 present: under X11 the changed rectangle of the window's surface goes to the display
// as PutImage requests on the display connection, written to its socket in one system call.
// XCB, which Xlib shares the connection with, lends the socket's write side for that
// (xcb_take_socket) and counts the requests; its own flush would first poll the connection and
// may read the events waiting there into its queues. SDL's own update waits for the display's
// answer (a round trip and a second wake-up each present). The requests carry a copy of the
// pixels, so the surface may be written again at once.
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
  // coordinates) to the window; false when the present is off. *read_events is set when XCB
  // had to finish the write itself (the socket was full) and may have read events into its
  // queues meanwhile.
  bool put(const uint8_t* pixels, int pitch, int x, int y, int w, int h, bool* read_events);

 private:
  // XCB wants the socket's write side back: everything written is counted already.
  static void give_back(void* present);
  bool take_socket();
  // The requests of requests_ (count of them) onto the socket.
  void send(uint64_t count, bool* read_events);

  xcb_connection_t* connection_ = nullptr;  // nullptr when off
  int fd_ = -1;                             // its socket
  bool owner_ = false;                      // the socket's write side is lent to us
  uint64_t since_reply_ = 0;                // requests sent since one that has a reply
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  uint8_t depth_ = 0;
  size_t longest_request_ = 0;  // bytes
  std::vector<uint8_t> requests_;  // the requests with the rectangle's pixels, one after another
};

// The rows of one PutImage request for rows of row_bytes each, with a display that takes
// requests of longest_request bytes at most (PutImage's own fields take 24 of them): 1 at least.
int x11_rows_a_request(size_t longest_request, size_t row_bytes);

// Appends to out a PutImage request in the client's byte order (ZPixmap, no left pad) for the
// w x rows rectangle of 4-byte pixels at x, y of the drawable, its rows read from first_row on,
// pitch bytes apart. Of 24 bytes and the pixels when its length in 4-byte units fits 16 bits;
// else of 28, in the BIG-REQUESTS form (length 0, then the 32-bit length).
void x11_append_put_image(std::vector<uint8_t>& out, uint32_t drawable, uint32_t gc,
                          uint8_t depth, int x, int y, int w, int rows, const uint8_t* first_row,
                          size_t pitch);

}  // namespace platform
