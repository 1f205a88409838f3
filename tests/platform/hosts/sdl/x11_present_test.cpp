// The X11 present against an X server of its own (Xvfb): what it writes on the display
// connection's socket reaches the window, and the display library and XCB still count the
// connection's requests right, so that replies and events are matched past many requests
// without a reply and after a write too long for the socket to take at once.
#include <gtest/gtest.h>
#include <poll.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/hosts/sdl/x11_present.h"
#include "tests/support/x_server.h"

// Last: Xlib defines macros (None, Bool, Status) that other headers must not see.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kWidth = 640, kHeight = 480;

bool on_path(const char* program) {
  const std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// A colour of 24 bits for the one-pixel put number i.
uint32_t colour_of_put(int i) { return static_cast<uint32_t>(i) * 2654435761u & 0xFFFFFF; }

// The window's pixels as 0xRRGGBB, row after row (the server's 24-bit visual: 8 bits each).
std::vector<uint32_t> window_pixels(Display* d, Window w) {
  std::vector<uint32_t> out;
  XImage* image = XGetImage(d, w, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
  if (!image) return out;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      out.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    }
  }
  XDestroyImage(image);
  return out;
}

// Waits up to 5 s for an event of the type on the window's display; false when none came.
bool next_event_of_type(Display* d, int type, XEvent* e) {
  for (int waited = 0; waited < 5000; waited += 10) {
    while (XPending(d) > 0) {
      XNextEvent(d, e);
      if (e->type == type) return true;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    ::poll(&p, 1, 10);
  }
  return false;
}

TEST(x11_present, puts_reach_the_window_and_the_connection_keeps_its_count) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  test_support::XServer server(kWidth, kHeight);
  ASSERT_FALSE(server.display().empty());
  Display* d = XOpenDisplay(server.display().c_str());
  ASSERT_NE(d, nullptr);
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, kWidth, kHeight, 0, 0, 0);
  XSelectInput(d, w, ExposureMask);
  XMapWindow(d, w);
  XEvent e;
  ASSERT_TRUE(next_event_of_type(d, Expose, &e));

  platform::X11Present present;
  present.open(d, w);
  ASSERT_TRUE(present.on());

  // 70000 one-pixel puts along row 0 at once, more than the 65535 requests that may go
  // without a reply between two (the socket fills up now and then; XCB writes the rest).
  constexpr int kPuts = 70000;
  std::vector<uint32_t> surface(size_t{kWidth} * kHeight);  // the window's pixels to put
  const auto* pixels = reinterpret_cast<const uint8_t*>(surface.data());
  for (int i = 0; i < kPuts; ++i) {
    surface[static_cast<size_t>(i % kWidth)] = colour_of_put(i);
    bool read = false;
    ASSERT_TRUE(present.put(pixels, kWidth * 4, i % kWidth, 0, 1, 1, &read));
  }
  // A round trip of the display library's and an event sent from another client: both are
  // matched to their requests (a wrong count makes Xlib give up on the connection).
  XSync(d, False);
  Display* other = XOpenDisplay(server.display().c_str());
  ASSERT_NE(other, nullptr);
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = w;
  message.xclient.message_type = XInternAtom(other, "ONDARA_TEST", False);
  message.xclient.format = 32;
  message.xclient.data.l[0] = 42;
  XSendEvent(other, w, False, NoEventMask, &message);
  XSync(other, False);
  XCloseDisplay(other);
  ASSERT_TRUE(next_event_of_type(d, ClientMessage, &e));
  EXPECT_EQ(e.xclient.data.l[0], 42);
  // Puts one at a time, as a blinking cursor makes them, with the display library using the
  // connection between them: each a write of its own, XCB reading nothing (the one that goes
  // with a request for a reply aside).
  int read_events = 0;
  for (int i = 0; i < 100; ++i) {
    bool read = true;
    ASSERT_TRUE(present.put(pixels, kWidth * 4, 0, 1, 1, 1, &read));
    read_events += read ? 1 : 0;
    XSync(d, False);
  }
  EXPECT_LE(read_events, 1);
  std::vector<uint32_t> shown = window_pixels(d, w);
  ASSERT_EQ(shown.size(), size_t{kWidth} * kHeight);
  // Pixel (x, 0) shows the last put at column x: puts 69760 + x up to column 239, then 69120 + x.
  for (int x : {0, 1, 239, 240, 400, 639}) {
    const int last = x <= (kPuts - 1) % kWidth ? (kPuts - 1) / kWidth * kWidth + x
                                               : ((kPuts - 1) / kWidth - 1) * kWidth + x;
    EXPECT_EQ(shown[static_cast<size_t>(x)], colour_of_put(last)) << "pixel (" << x << ", 0)";
  }

  // The whole window in one put: 1.2 MB, more than the socket takes at once and, where the
  // server has BIG-REQUESTS, more than a request of 16-bit length holds.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      surface[static_cast<size_t>(y) * kWidth + x] = static_cast<uint32_t>(x << 12 ^ y * 37) & 0xFFFFFF;
    }
  }
  bool read = false;
  ASSERT_TRUE(present.put(pixels, kWidth * 4, 0, 0, kWidth, kHeight, &read));
  shown = window_pixels(d, w);
  ASSERT_EQ(shown.size(), surface.size());
  size_t wrong = 0;
  for (size_t i = 0; i < surface.size(); ++i) wrong += shown[i] != surface[i] ? 1 : 0;
  EXPECT_EQ(wrong, 0u) << "pixel (0, 0) " << std::hex << shown[0] << ", (639, 479) "
                       << shown.back();

  present.close();
  XDestroyWindow(d, w);
  XCloseDisplay(d);
}

}  // namespace
