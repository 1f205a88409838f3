// The X11 present (x11_present.h): the changed rectangle as PutImage requests, written to the
// display connection's socket with the write side lent by XCB.
#include "platform/hosts/sdl/x11_present.h"

#include <X11/Xlib-xcb.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

constexpr uint8_t kPutImage = 72;  // the request's major opcode
constexpr uint8_t kZPixmap = 2;    // its image format
// XCB works out the sequence number of what the display sends back from the 16 bits of it that
// the display sends, so at most 65535 requests without a reply may lie between two replies: a
// request with a reply (GetInputFocus, its reply discarded) goes before the first of ours and
// again after this many.
constexpr uint64_t kRequestsBetweenReplies = 8192;
// The requests are written in batches of about this many bytes at most.
constexpr size_t kBatchBytes = size_t{1} << 18;
// The longest request whose length in 4-byte units fits the request's 16-bit field.
constexpr size_t kLongestShortRequest = size_t{0xFFFF} * 4;

template <typename T>
void put_field(uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

}  // namespace

int x11_rows_a_request(size_t longest_request, size_t row_bytes) {
  constexpr size_t kPutImageFields = 24;
  const size_t room = longest_request > kPutImageFields ? longest_request - kPutImageFields : 0;
  return static_cast<int>(std::max<size_t>(1, room / row_bytes));
}

void x11_append_put_image(std::vector<uint8_t>& out, uint32_t drawable, uint32_t gc,
                          uint8_t depth, int x, int y, int w, int rows, const uint8_t* first_row,
                          size_t pitch) {
  const size_t row_bytes = static_cast<size_t>(w) * 4;
  const size_t data = row_bytes * static_cast<size_t>(rows);
  const bool big = 24 + data > kLongestShortRequest;
  const size_t head = big ? 28 : 24;
  const size_t start = out.size();
  out.resize(start + head + data);
  uint8_t* r = out.data() + start;
  r[0] = kPutImage;
  r[1] = kZPixmap;
  size_t at = 4;
  if (big) {
    put_field<uint16_t>(r + 2, 0);
    put_field<uint32_t>(r + 4, static_cast<uint32_t>((head + data) / 4));
    at = 8;
  } else {
    put_field<uint16_t>(r + 2, static_cast<uint16_t>((head + data) / 4));
  }
  put_field<uint32_t>(r + at, drawable);
  put_field<uint32_t>(r + at + 4, gc);
  put_field<uint16_t>(r + at + 8, static_cast<uint16_t>(w));
  put_field<uint16_t>(r + at + 10, static_cast<uint16_t>(rows));
  put_field<int16_t>(r + at + 12, static_cast<int16_t>(x));
  put_field<int16_t>(r + at + 14, static_cast<int16_t>(y));
  r[at + 16] = 0;  // left pad
  r[at + 17] = depth;
  r[at + 18] = 0;
  r[at + 19] = 0;
  for (int k = 0; k < rows; ++k) {
    std::memcpy(r + head + row_bytes * k, first_row + pitch * k, row_bytes);
  }
}

void X11Present::open(Display* display, ::Window window) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display, window, &a)) return;
  int formats = 0;
  XPixmapFormatValues* f = XListPixmapFormats(display, &formats);
  bool bits32 = false;
  for (int i = 0; i < formats; ++i) {
    bits32 |= f[i].depth == a.depth && f[i].bits_per_pixel == 32 && f[i].scanline_pad == 32;
  }
  if (f) XFree(f);
  xcb_connection_t* c = XGetXCBConnection(display);
  if (!bits32 || !c || xcb_get_setup(c)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return;
  connection_ = c;
  fd_ = xcb_get_file_descriptor(c);
  owner_ = false;
  since_reply_ = kRequestsBetweenReplies;
  window_ = static_cast<xcb_window_t>(window);
  depth_ = static_cast<uint8_t>(a.depth);
  gc_ = xcb_generate_id(c);
  xcb_create_gc(c, gc_, window_, 0, nullptr);
  longest_request_ = size_t{xcb_get_maximum_request_length(c)} * 4;
}

void X11Present::close() {
  if (connection_) xcb_free_gc(connection_, gc_);  // XCB takes the socket back for it
  connection_ = nullptr;
  owner_ = false;
}

void X11Present::give_back(void* present) { static_cast<X11Present*>(present)->owner_ = false; }

bool X11Present::take_socket() {
  if (owner_) return true;
  uint64_t sent = 0;
  owner_ = xcb_take_socket(connection_, &X11Present::give_back, this, 0, &sent) != 0;
  return owner_;
}

void X11Present::send(uint64_t count, bool* read_events) {
  if (since_reply_ + count >= kRequestsBetweenReplies) {
    // XCB writes this one itself when it takes the socket back or is handed it again, and may
    // read events meanwhile.
    xcb_discard_reply(connection_, xcb_get_input_focus(connection_).sequence);
    since_reply_ = 0;
    *read_events = true;
  }
  // A broken connection: SDL hears of it from the display library at its next look.
  if (!take_socket()) return;
  const uint8_t* at = requests_.data();
  size_t left = requests_.size();
  const ssize_t n = ::send(fd_, at, left, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n > 0) {
    at += n;
    left -= static_cast<size_t>(n);
  }
  if (left == 0) {
    // Written: XCB only counts the requests (with no bytes to write it makes no system call).
    xcb_writev(connection_, nullptr, 0, count);
  } else {
    // The socket is full (or the call was interrupted): XCB writes the rest, waiting for the
    // socket and reading what the display sends meanwhile.
    iovec rest{const_cast<uint8_t*>(at), left};
    xcb_writev(connection_, &rest, 1, count);
    *read_events = true;
  }
  since_reply_ += count;
}

bool X11Present::put(const uint8_t* pixels, int pitch, int x, int y, int w, int h,
                     bool* read_events) {
  *read_events = false;
  if (!connection_) return false;
  const size_t row_bytes = static_cast<size_t>(w) * 4;
  // Room for the longer head of a BIG-REQUESTS request where one may be needed.
  const size_t longest =
      longest_request_ > kLongestShortRequest ? longest_request_ - 4 : longest_request_;
  const int band = x11_rows_a_request(longest, row_bytes);
  requests_.clear();
  uint64_t count = 0;
  for (int y0 = y; y0 < y + h; y0 += band) {
    const int rows = std::min(band, y + h - y0);
    x11_append_put_image(requests_, window_, gc_, depth_, x, y0, w, rows,
                         pixels + static_cast<size_t>(y0) * pitch + static_cast<size_t>(x) * 4,
                         static_cast<size_t>(pitch));
    ++count;
    if (requests_.size() >= kBatchBytes || y0 + rows >= y + h) {
      send(count, read_events);
      requests_.clear();
      count = 0;
    }
  }
  return true;
}

}  // namespace platform
