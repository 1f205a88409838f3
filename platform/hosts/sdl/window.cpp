// The window: opened and closed, the frame presented in it, its title and full screen.
//
// The window shows the 640 x 480 frame scaled by the largest whole factor that fits the
// desktop, resizable, letterboxed with nearest-neighbour scaling; Alt+Enter toggles full
// screen. The system cursor is hidden over the window: the driver's pointer is composited
// into the presented picture. A changed frame is presented at most once per display refresh,
// only the changed rectangle of it.
#include "platform/hosts/sdl/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/devices/mouse_driver.h"
#include "platform/hosts/print_key.h"
#include "platform/hosts/sdl/audio.h"
#include "platform/hosts/sdl/events.h"
#include "platform/hosts/sdl/host_sdl.h"
#include "platform/hosts/title_message.h"

namespace platform::sdl_host {

WindowState window;

namespace {

void close_window() {
  window.x11.close();
  if (window.window) SDL_DestroyWindow(window.window);
  window.window = nullptr;
  window.whole = true;
  watch_display(-1, nullptr);
  spoke_with_display();
  window.pacer.set_on(false);
}

// The rectangle r of the picture into the window's surface (4-byte pixels), in the colours the
// palette gives its indices now.
void paint_surface(SDL_Surface* surface, const FrameRect& r) {
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) {
    const uint32_t c = platform::palette_colour(i);
    colours[i] = SDL_MapRGB(surface->format, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
  }
  paint(static_cast<uint8_t*>(surface->pixels), surface->pitch, colours, window.indices.data(),
        window.at, r);
}

// Shows the frame with the pointer: only the rectangle around what changed since the last
// present goes to the window (a blinking cursor is one 8 x 8 cell), the whole window when it
// was resized or exposed. Only the rows that drawings and the pointer marked since then
// (take_changed_rows()) are composed and compared: the others are as presented. The picture
// is the window's own surface, written directly at the largest whole scale that fits,
// centred on black: no renderer, no texture, no graphics driver (loading one costs tens of
// megabytes; Mesa's software OpenGL alone about 90 MB).
void present() {
  const uint64_t generation = platform::display_generation();
  platform::RowBand band = platform::take_changed_rows();
  SDL_Surface* surface = SDL_GetWindowSurface(window.window);
  if (!surface || surface->format->BytesPerPixel != 4 || surface->w < platform::kFrameWidth ||
      surface->h < platform::kFrameHeight) {
    window.whole = true;  // nothing to show it on: the next present composes everything
    window.pacer.presented(now_us(), generation);
    return;
  }
  const Placement at = place_picture(surface->w, surface->h);
  if (at.scale != window.at.scale || at.left != window.at.left || at.top != window.at.top) {
    window.whole = true;
  }
  window.at = at;
  if (window.whole) band = {0, platform::kFrameHeight - 1};
  if (band.empty()) {
    window.pacer.presented(now_us(), generation);
    return;
  }
  platform::compose_display_rows(window.indices.data(), band.y1, band.y2);
  FrameRect r{0, band.y1, platform::kFrameWidth - 1, band.y2};
  if (!window.whole) {
    r = changed_rect(window.indices.data(), window.shown.data(), band.y1, band.y2);
    if (r.empty()) {
      window.pacer.presented(now_us(), generation);
      return;
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (window.whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  paint_surface(surface, r);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (window.whole) {
    SDL_UpdateWindowSurface(window.window);
    spoke_with_display();
  } else {
    const int s = at.scale;
    const SDL_Rect rect{at.left + r.x1 * s, at.top + r.y1 * s, (r.x2 - r.x1 + 1) * s,
                        (r.y2 - r.y1 + 1) * s};
    bool read_events = false;
    if (!window.x11.put(static_cast<const uint8_t*>(surface->pixels), surface->pitch, rect.x,
                        rect.y, rect.w, rect.h, &read_events)) {
      SDL_UpdateWindowSurfaceRects(window.window, &rect, 1);
      spoke_with_display();
    }
    if (read_events) spoke_with_display();
  }
  // What is shown now: the composed rows of the band (the others were equal already).
  const size_t w = platform::kFrameWidth;
  std::memcpy(&window.shown[band.y1 * w], &window.indices[band.y1 * w],
              (band.y2 - band.y1 + 1) * w);
  window.whole = false;
  window.pacer.presented(now_us(), generation);
}

// A message in the window title for ms milliseconds.
void show_in_title(const std::string& message, int ms) {
  SDL_SetWindowTitle(window.window, ("Ondara: " + message).c_str());
  spoke_with_display();
  window.title_until_us = now_us() + ms * int64_t{1000};
}

// The video drivers that show a window here: X11 and Wayland, and the console's own display
// (KMS/DRM) when the program runs on a virtual console.
const char* shown_video_drivers() {
  int mode = 0;
  const bool on_console = ioctl(STDIN_FILENO, KDGETMODE, &mode) == 0;
  return on_console ? "x11,wayland,kmsdrm" : "x11,wayland";
}

// The program's own icon on the window, when it has one.
void set_window_icon() {
  const platform::WindowIdentity& id = platform::window_identity;
  if (!id.icon || id.icon_size <= 0) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(id.icon), id.icon_size, id.icon_size, 32, id.icon_size * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window.window, icon);
  SDL_FreeSurface(icon);
}

bool fail(char* reason, size_t reason_size, const char* what) {
  if (reason && reason_size) std::snprintf(reason, reason_size, "%s: %s", what, SDL_GetError());
  close_window();
  return false;
}

}  // namespace

void present_if_due() {
  if (window.pacer.due(now_us())) present();
}

int wait_limit_ms(int limit) { return window.pacer.wait_ms(now_us(), limit); }

void repaint_whole() {
  window.whole = true;
  window.pacer.repaint();
}

void toggle_full_screen() {
  const bool full = SDL_GetWindowFlags(window.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  spoke_with_display();
  window.pacer.repaint();
}

void print_key() {
  const std::string message = platform::run_print_action();
  if (message.empty()) return;
  std::fprintf(stderr, "%s\n", message.c_str());
  show_in_title(message, platform::kPrintMessageMs);
}

void show_why() {
  const std::string message = platform::take_why();
  if (!message.empty()) show_in_title(message, platform::kTitleMessageMs);
}

void restore_title_if_due() {
  if (window.title_until_us != 0 && now_us() >= window.title_until_us) {
    window.title_until_us = 0;
    SDL_SetWindowTitle(window.window, "Ondara");
    spoke_with_display();
  }
}

void mouse_to(int x, int y) {
  platform::mouse_host_motion(
      window_to_frame(x, window.at.left, window.at.scale, platform::kFrameWidth),
      window_to_frame(y, window.at.top, window.at.scale, platform::kFrameHeight));
}

}  // namespace platform::sdl_host

namespace platform {

[[gnu::weak]] extern const WindowIdentity window_identity = {"ondara", nullptr, 0};

void sdl_window_settings(const host::WindowSettings& settings) {
  sdl_host::window.settings = settings;
}

void sdl_shutdown() {
  sdl_close_audio();
  sdl_host::close_window();
  sdl_host::window.video = false;
  SDL_Quit();
}

}  // namespace platform

namespace host {

using platform::sdl_host::window;

bool open_display(char* reason, size_t reason_size) {
  if (window.window) return true;
  if (!window.video) {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The click that gives the window the focus counts as a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Only drivers that show a window: without a display SDL would fall back to its offscreen
    // driver, and the program would wait for clicks that no one can make. SDL_VIDEODRIVER in
    // the environment still chooses any other (the tests' own).
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, platform::sdl_host::shown_video_drivers(),
                            SDL_HINT_DEFAULT);
    // The window's class (X11) and app id (Wayland): the desktop entry's id, so that a dock
    // groups the window with its launcher. SDL reads them from the environment only; one
    // given there already stays.
    setenv("SDL_VIDEO_X11_WMCLASS", platform::window_identity.app_id, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", platform::window_identity.app_id, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, platform::window_identity.app_id);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      return platform::sdl_host::fail(reason, reason_size, "cannot open a window on this display");
    }
    window.video = true;
  }
  // The scale asked for, or the largest whole scale at which the window fits the desktop's
  // usable area.
  int scale = std::max(1, window.settings.scale);
  SDL_Rect usable;
  if (window.settings.scale == 0 && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = std::max(1, std::min(usable.w / platform::kFrameWidth, usable.h / platform::kFrameHeight));
  }
  window.window = SDL_CreateWindow(
      "Ondara", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, platform::kFrameWidth * scale,
      platform::kFrameHeight * scale,
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN |
          (window.settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!window.window) return platform::sdl_host::fail(reason, reason_size, "cannot open a window");
  SDL_SetWindowMinimumSize(window.window, platform::kFrameWidth, platform::kFrameHeight);
  platform::sdl_host::set_window_icon();
  // The window's own surface, shown without OpenGL (present()) where the video driver has one
  // (X11, KMS/DRM). Wayland's has none: there SDL keeps the surface in a texture of a renderer
  // of its own choice. SDL settles which at the first call, so the hint comes before it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool wayland = driver != nullptr && std::strcmp(driver, "wayland") == 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, wayland ? "1" : "0");
  SDL_Surface* surface = SDL_GetWindowSurface(window.window);
  if (!surface) return platform::sdl_host::fail(reason, reason_size, "cannot draw into the window");
  if (surface->format->BytesPerPixel != 4) {
    SDL_SetError("the window's pixels are not of 4 bytes");
    return platform::sdl_host::fail(reason, reason_size, "cannot draw into the window");
  }

  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window.window);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
    window.pacer.set_refresh_us(1000000 / mode.refresh_rate);
  }
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
#if defined(SDL_VIDEO_DRIVER_X11)
  if (SDL_GetWindowWMInfo(window.window, &wm) && wm.subsystem == SDL_SYSWM_X11) {
    platform::sdl_host::watch_display(ConnectionNumber(wm.info.x11.display), wm.info.x11.display);
    window.x11.open(wm.info.x11.display, wm.info.x11.window);
  }
#endif
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  SDL_ShowWindow(window.window);
  window.pacer.set_on(true);
  platform::sdl_host::present();
  return true;
}

void close_display() {
  platform::sdl_host::close_window();
  if (window.video) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    window.video = false;
  }
}

}  // namespace host
