// The X11 present (x11_present.h): the changed rectangle as XCB PutImage requests.
#include "platform/hosts/sdl/x11_present.h"

#include <X11/Xlib-xcb.h>

#include <algorithm>
#include <cstring>

namespace platform {

int x11_rows_a_request(size_t longest_request, size_t row_bytes) {
  constexpr size_t kPutImageFields = 24;
  const size_t room = longest_request > kPutImageFields ? longest_request - kPutImageFields : 0;
  return static_cast<int>(std::max<size_t>(1, room / row_bytes));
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
  window_ = static_cast<xcb_window_t>(window);
  depth_ = static_cast<uint8_t>(a.depth);
  gc_ = xcb_generate_id(c);
  xcb_create_gc(c, gc_, window_, 0, nullptr);
  longest_request_ = size_t{xcb_get_maximum_request_length(c)} * 4;
}

void X11Present::close() {
  if (connection_) xcb_free_gc(connection_, gc_);
  connection_ = nullptr;
}

bool X11Present::put(const uint8_t* pixels, int pitch, int x, int y, int w, int h) {
  if (!connection_) return false;
  const size_t row_bytes = static_cast<size_t>(w) * 4;
  const int band = x11_rows_a_request(longest_request_, row_bytes);
  for (int y0 = y; y0 < y + h; y0 += band) {
    const int rows = std::min(band, y + h - y0);
    rows_.resize(row_bytes * rows);
    for (int k = 0; k < rows; ++k) {
      std::memcpy(rows_.data() + row_bytes * k, pixels + (y0 + k) * pitch + x * 4, row_bytes);
    }
    xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<uint16_t>(w),
                  static_cast<uint16_t>(rows), static_cast<int16_t>(x), static_cast<int16_t>(y0),
                  0, depth_, static_cast<uint32_t>(rows_.size()), rows_.data());
  }
  xcb_flush(connection_);
  return true;
}

}  // namespace platform
