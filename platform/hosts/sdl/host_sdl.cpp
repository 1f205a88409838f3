// The SDL host: the PC's screen as a window, its mouse, keyboard and speaker through SDL2.
//
// The window shows the 640 x 480 frame scaled by the largest whole factor that fits the
// desktop, resizable, letterboxed with nearest-neighbour scaling; Alt+Enter toggles full
// screen. The system cursor is hidden over the window: the driver's pointer is composited
// into the presented picture. A changed frame is presented at most once per display refresh,
// only the changed rectangle of it. Every poll takes in the system's events; when the program
// is waiting (its polls bring it nothing new) the poll sleeps until the next event or the next
// moment the program's answers may change, so a waiting screen costs nothing.
// Closing the window ends the program with status 0 from wherever it is. Ctrl+P is the host's
// print key (print_key.h): the program never sees it; its message shows in the title.
//
// Not emulated: the right and middle buttons, shift-state keys, Alt+letter extended codes.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/hosts/sdl/host_sdl.h"

#include "platform/devices/mouse_driver.h"
#include "platform/devices/pc.h"
#include "platform/display/frame.h"
#include "platform/host.h"
#include "platform/hosts/console_key.h"
#include "platform/hosts/frame_pacer.h"
#include "platform/hosts/keys.h"
#include "platform/hosts/print_key.h"
#include "platform/hosts/title_message.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point start_time = Clock::now();

int64_t now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_time).count();
}

// A poll of a waiting program sleeps this long at most (ms): SDL's own events that do not come
// through the display connection (a signal) are taken in at least this often.
constexpr int kLongestSleepMs = 1000;

// Under X11, SDL looks at the system's events again after this long (us) although the display
// connection shows nothing new (x11_news()): as often as a waiting program's longest sleep.
constexpr int64_t kPumpAgainUs = int64_t{kLongestSleepMs} * 1000;
// And a display connection found quiet stays so for this long (us): a program that looks again
// right after a wait or a look needs no new one.
constexpr int64_t kQuietForUs = 1000;

// Amplitude of the square wave, of the 16-bit range.
constexpr int16_t kToneAmplitude = 3000;

// The host's SDL resources and state.
struct Sdl {
  bool video = false;                 // the video subsystem is initialised
  SDL_Window* window = nullptr;
  platform::FramePacer pacer{16667};  // when a changed frame is presented (one refresh apart)
  std::vector<uint8_t> indices = std::vector<uint8_t>(platform::kFramePixels);  // to present
  std::vector<uint8_t> shown = std::vector<uint8_t>(platform::kFramePixels);    // presented
  bool whole = true;                  // the next present paints the whole window, bars too
  int scale = 1, left = 0, top = 0;   // the picture's whole scale and place in the window
  int x11_fd = -1;                    // the X11 display connection, -1 under other systems
  Display* x11_display = nullptr;     // and its display library's, nullptr under others
  int64_t title_until_us = 0;         // when the print key's message leaves the title, 0 none
  bool events_came = false;           // the last look found events
  int64_t pumped_us = 0;              // when SDL last took in the system's events
  bool must_pump = true;              // SDL spoke with the display since then
  int64_t seen_quiet_us = INT64_MIN / 2;  // when the display connection last had nothing to read

  host::WindowSettings settings;      // asked for on the command line

  bool audio_tried = false;           // opening the audio device was attempted
  SDL_AudioDeviceID audio = 0;        // 0 when there is no audio device
  std::atomic<unsigned> frequency{0}; // the tone to play, 0 for silence
  int sample_rate = 48000;
  unsigned phase = 0;                 // of the square wave, in 1/sample_rate of a period (audio thread)

  void close_window();
};
Sdl sdl;

// The rows y1..y2 and columns x1..x2 of the picture into the window's surface, each pixel a
// scale x scale square (4-byte pixels).
void paint(SDL_Surface* surface, int x1, int y1, int x2, int y2) {
  uint32_t lut[16];
  for (int i = 0; i < 16; ++i) {
    const uint32_t c = platform::palette_colour(i);
    lut[i] = SDL_MapRGB(surface->format, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
  }
  const int s = sdl.scale;
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  for (int y = y1; y <= y2; ++y) {
    const uint8_t* from = sdl.indices.data() + y * platform::kFrameWidth;
    auto* row = reinterpret_cast<uint32_t*>(pixels + (sdl.top + y * s) * surface->pitch) + sdl.left;
    for (int x = x1; x <= x2; ++x) std::fill_n(row + x * s, s, lut[from[x] & 15]);
    for (int k = 1; k < s; ++k) {
      std::memcpy(reinterpret_cast<uint8_t*>(row + x1 * s) + k * surface->pitch, row + x1 * s,
                  static_cast<size_t>(x2 - x1 + 1) * s * 4);
    }
  }
}

// Under X11 the changed rectangle of the window's surface goes to the display as a PutImage
// request of its own on the display connection (through XCB, which Xlib shares it with), then
// a flush: SDL's own update waits for the display's answer (a round trip and a second wake-up
// each present), and Xlib's flush reads the connection as well. The request carries a copy of
// the pixels, so the surface may be written again at once.
struct X11Put {
  xcb_connection_t* connection = nullptr;  // nullptr when off
  xcb_window_t window = 0;
  xcb_gcontext_t gc = 0;
  uint8_t depth = 0;
  size_t longest_request = 0;     // bytes
  std::vector<uint8_t> rows;      // the rectangle's pixels, row after row

  void close() {
    if (connection) xcb_free_gc(connection, gc);
    connection = nullptr;
  }
};
X11Put x11_put;

// Sets up X11Put for the window, or leaves it off when the display does not take the surface's
// 32-bit pixels as they lie in memory.
void open_x11_put(Display* display, ::Window window) {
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
  x11_put.connection = c;
  x11_put.window = static_cast<xcb_window_t>(window);
  x11_put.depth = static_cast<uint8_t>(a.depth);
  x11_put.gc = xcb_generate_id(c);
  xcb_create_gc(c, x11_put.gc, x11_put.window, 0, nullptr);
  x11_put.longest_request = size_t{xcb_get_maximum_request_length(c)} * 4;
}

// Sends the rectangle (window pixels) of the surface through X11Put; false when it is off.
bool x11_put_rect(const SDL_Surface* surface, const SDL_Rect& r) {
  X11Put& x = x11_put;
  if (!x.connection) return false;
  const size_t row_bytes = static_cast<size_t>(r.w) * 4;
  // PutImage's own fields take 24 bytes of a request.
  const int band = static_cast<int>(std::max<size_t>(1, (x.longest_request - 24) / row_bytes));
  for (int y0 = r.y; y0 < r.y + r.h; y0 += band) {
    const int h = std::min(band, r.y + r.h - y0);
    x.rows.resize(row_bytes * h);
    for (int k = 0; k < h; ++k) {
      std::memcpy(x.rows.data() + row_bytes * k,
                  static_cast<const uint8_t*>(surface->pixels) + (y0 + k) * surface->pitch + r.x * 4,
                  row_bytes);
    }
    xcb_put_image(x.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, x.window, x.gc,
                  static_cast<uint16_t>(r.w), static_cast<uint16_t>(h), static_cast<int16_t>(r.x),
                  static_cast<int16_t>(y0), 0, x.depth, static_cast<uint32_t>(x.rows.size()),
                  x.rows.data());
  }
  xcb_flush(x.connection);
  return true;
}

void Sdl::close_window() {
  x11_put.close();
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
  whole = true;
  x11_fd = -1;
  x11_display = nullptr;
  must_pump = true;
  pacer.set_on(false);
}

// The first column below end where rows a and b differ, else end; eight columns a step.
int first_difference(const uint8_t* a, const uint8_t* b, int end) {
  int x = 0;
  for (; x + 8 <= end; x += 8) {
    uint64_t u, v;
    std::memcpy(&u, a + x, 8);
    std::memcpy(&v, b + x, 8);
    if (u != v) break;
  }
  for (; x < end; ++x) {
    if (a[x] != b[x]) return x;
  }
  return end;
}

// The last column above start where rows a and b (of the frame's width) differ, else start.
int last_difference(const uint8_t* a, const uint8_t* b, int start) {
  int x = platform::kFrameWidth;  // columns x.. are equal
  for (; x - 8 > start; x -= 8) {
    uint64_t u, v;
    std::memcpy(&u, a + x - 8, 8);
    std::memcpy(&v, b + x - 8, 8);
    if (u != v) break;
  }
  for (int c = x - 1; c > start; --c) {
    if (a[c] != b[c]) return c;
  }
  return start;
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
  SDL_Surface* surface = SDL_GetWindowSurface(sdl.window);
  if (!surface || surface->format->BytesPerPixel != 4 || surface->w < platform::kFrameWidth ||
      surface->h < platform::kFrameHeight) {
    sdl.whole = true;  // nothing to show it on: the next present composes everything
    sdl.pacer.presented(now_us(), generation);
    return;
  }
  const int scale = std::max(1, std::min(surface->w / platform::kFrameWidth,
                                         surface->h / platform::kFrameHeight));
  const int left = (surface->w - platform::kFrameWidth * scale) / 2;
  const int top = (surface->h - platform::kFrameHeight * scale) / 2;
  if (scale != sdl.scale || left != sdl.left || top != sdl.top) sdl.whole = true;
  sdl.scale = scale;
  sdl.left = std::max(0, left);
  sdl.top = std::max(0, top);
  if (sdl.whole) band = {0, platform::kFrameHeight - 1};
  if (band.empty()) {
    sdl.pacer.presented(now_us(), generation);
    return;
  }
  platform::compose_display_rows(sdl.indices.data(), band.y1, band.y2);
  int x1 = 0, y1 = band.y1, x2 = platform::kFrameWidth - 1, y2 = band.y2;
  const size_t w = platform::kFrameWidth;
  if (!sdl.whole) {
    // The changed rows of the band, then the changed columns within them.
    while (y1 <= band.y2 && std::memcmp(&sdl.indices[y1 * w], &sdl.shown[y1 * w], w) == 0) ++y1;
    if (y1 > band.y2) {
      sdl.pacer.presented(now_us(), generation);
      return;
    }
    while (std::memcmp(&sdl.indices[y2 * w], &sdl.shown[y2 * w], w) == 0) --y2;
    x1 = platform::kFrameWidth - 1;
    x2 = 0;
    for (int y = y1; y <= y2; ++y) {
      const uint8_t* a = &sdl.indices[y * w];
      const uint8_t* b = &sdl.shown[y * w];
      x1 = std::min(x1, first_difference(a, b, x1));
      x2 = std::max(x2, last_difference(a, b, x2));
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (sdl.whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  paint(surface, x1, y1, x2, y2);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (sdl.whole) {
    SDL_UpdateWindowSurface(sdl.window);
    sdl.must_pump = true;
  } else {
    const SDL_Rect r{sdl.left + x1 * scale, sdl.top + y1 * scale, (x2 - x1 + 1) * scale,
                     (y2 - y1 + 1) * scale};
    if (!x11_put_rect(surface, r)) {
      SDL_UpdateWindowSurfaceRects(sdl.window, &r, 1);
      sdl.must_pump = true;
    }
  }
  // What is shown now: the composed rows of the band (the others were equal already).
  std::memcpy(&sdl.shown[band.y1 * w], &sdl.indices[band.y1 * w], (band.y2 - band.y1 + 1) * w);
  sdl.whole = false;
  sdl.pacer.presented(now_us(), generation);
}

// Presents a changed frame unless one was presented less than a refresh ago.
void present_if_due() {
  if (sdl.pacer.due(now_us())) present();
}

// Milliseconds until a pending frame may be presented, or limit when none is pending.
int wait_limit_ms(int limit) { return sdl.pacer.wait_ms(now_us(), limit); }

void toggle_full_screen() {
  const bool full = SDL_GetWindowFlags(sdl.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(sdl.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  sdl.must_pump = true;
  sdl.pacer.repaint();
}

// A message in the window title for ms milliseconds.
void show_in_title(const std::string& message, int ms) {
  SDL_SetWindowTitle(sdl.window, ("Ondara: " + message).c_str());
  sdl.must_pump = true;
  sdl.title_until_us = now_us() + ms * int64_t{1000};
}

// The print key: its action's message in the title for a few seconds, and on standard error.
void print_key() {
  const std::string message = platform::run_print_action();
  if (message.empty()) return;
  std::fprintf(stderr, "%s\n", message.c_str());
  show_in_title(message, platform::kPrintMessageMs);
}

// The program's message of why it did nothing, in the title for a few seconds.
void show_why() {
  const std::string message = platform::take_why();
  if (!message.empty()) show_in_title(message, platform::kTitleMessageMs);
}

void restore_title_if_due() {
  if (sdl.title_until_us != 0 && now_us() >= sdl.title_until_us) {
    sdl.title_until_us = 0;
    SDL_SetWindowTitle(sdl.window, "Ondara");
    sdl.must_pump = true;
  }
}

void mouse_to(int x, int y) {
  // Window pixels to frame pixels; the letterbox bars lie outside the frame.
  auto frame = [](int v, int origin) {
    const int d = v - origin;
    return d >= 0 ? d / sdl.scale : -1;
  };
  platform::mouse_host_motion(std::clamp(frame(x, sdl.left), 0, platform::kFrameWidth - 1),
                              std::clamp(frame(y, sdl.top), 0, platform::kFrameHeight - 1));
}

void handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      throw platform::ProgramExit{0};
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw platform::ProgramExit{0};
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          sdl.whole = true;
          sdl.pacer.repaint();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      mouse_to(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT) {
        mouse_to(e.button.x, e.button.y);
        platform::mouse_host_button(e.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& k = e.key.keysym;
      if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT)) {
        if (!e.key.repeat) toggle_full_screen();
        break;
      }
      if (k.sym == SDLK_p && (k.mod & KMOD_CTRL) && !(k.mod & KMOD_ALT)) {
        if (!e.key.repeat) print_key();  // the host's own key: the program never sees it
        break;
      }
      platform::push_signed_key_code(platform::sdl_key_code(k.sym, k.mod));
      break;
    }
    case SDL_TEXTINPUT:
      platform::keyboard_push_text(e.text.text);
      break;
    default:
      break;
  }
}

// Handles the events SDL has queued, without asking the system for more.
void handle_queued() {
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    sdl.events_came = true;
    handle(e);
  }
}

// Takes in what the system has for SDL.
void pump_events() {
  SDL_PumpEvents();
  sdl.pumped_us = now_us();
  sdl.must_pump = false;
}

// Under X11, whether SDL may find anything new: the display connection has bytes to read or
// the display library holds events, SDL itself spoke with the display since its last look
// (waiting for an answer reads the events that came meanwhile), a signal came, or that look
// is kPumpAgainUs old (SDL's own timed work). A connection found quiet less than kQuietForUs
// ago counts as quiet still: what came since is found by the next look or wakes the next wait
// at once. One look of SDL's is several reads of the connection; a program
// that polls again right after it, having only drawn, needs none.
bool x11_news() {
  if (sdl.must_pump || now_us() - sdl.pumped_us >= kPumpAgainUs) return true;
  if (sdl.x11_display && XEventsQueued(sdl.x11_display, QueuedAlready) > 0) return true;
  const int64_t now = now_us();
  if (now - sdl.seen_quiet_us < kQuietForUs) return false;
  pollfd p{sdl.x11_fd, POLLIN, 0};
  if (::poll(&p, 1, 0) != 0) return true;
  sdl.seen_quiet_us = now;
  return false;
}

// Waits up to limit_ms for the system's next event, then takes in and handles what came.
// Under X11 SDL first takes in what is there (also what the display library read while it
// waited for a reply, which the connection no longer shows), then the wait is a poll of the
// display connection itself, which costs far less than SDL's own timed wait. Elsewhere SDL
// waits.
void pump_and_wait(int limit_ms) {
  // Right after events came, the program gets one more look before the next wait: a loop
  // that polls the mouse and then the keyboard sees a click at its next mouse poll.
  if (sdl.events_came) limit_ms = 0;
  sdl.events_came = false;
  if (limit_ms > 0) {
    if (sdl.x11_fd >= 0) {
      if (x11_news()) pump_events();
      handle_queued();
      if (sdl.events_came) return;
      pollfd p{sdl.x11_fd, POLLIN, 0};
      const int ready = ::poll(&p, 1, limit_ms);
      if (ready < 0) sdl.must_pump = true;  // a signal: SDL's own handler may have news
      if (ready == 0) sdl.seen_quiet_us = now_us();
      if (ready <= 0) return;
    } else {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, limit_ms)) {
        sdl.events_came = true;
        handle(e);
      }
    }
  }
  if (sdl.x11_fd < 0 || x11_news()) pump_events();
  handle_queued();
}

void audio_callback(void*, Uint8* stream, int bytes) {
  platform::square_wave(reinterpret_cast<int16_t*>(stream), bytes / 2, sdl.frequency.load(),
                        sdl.sample_rate, &sdl.phase);
}

// Opens the audio device once; without one the speaker stays silent.
void open_audio() {
  sdl.audio_tried = true;
  // Without a sound card ALSA cannot play, and trying it (directly, or through sndio) writes
  // lines of errors on the terminal: then only the sound servers are tried (SDL_AUDIODRIVER
  // still chooses any).
  if (!platform::sound_card_present()) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio,jack", SDL_HINT_DEFAULT);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 256;
  want.callback = audio_callback;
  sdl.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!sdl.audio) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  sdl.sample_rate = have.freq;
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
  SDL_SetWindowIcon(sdl.window, icon);
  SDL_FreeSurface(icon);
}

bool fail(char* reason, size_t reason_size, const char* what) {
  if (reason && reason_size) std::snprintf(reason, reason_size, "%s: %s", what, SDL_GetError());
  sdl.close_window();
  return false;
}

}  // namespace

namespace platform {

int sdl_key_code(int32_t sym, uint16_t mod) {
  // SDL's key symbols onto the named keys; the keypad's keys only without Num Lock (with it
  // they come as text).
  struct SdlKey {
    SDL_Keycode sym;
    const char* name;
    bool keypad;
  };
  static constexpr SdlKey kSdlKeys[] = {
      {SDLK_RETURN, "enter", false},  {SDLK_KP_ENTER, "enter", false},
      {SDLK_BACKSPACE, "backspace", false}, {SDLK_TAB, "tab", false},
      {SDLK_ESCAPE, "esc", false},    {SDLK_LEFT, "left", false},
      {SDLK_RIGHT, "right", false},   {SDLK_UP, "up", false},
      {SDLK_DOWN, "down", false},     {SDLK_HOME, "home", false},
      {SDLK_END, "end", false},       {SDLK_PAGEUP, "pgup", false},
      {SDLK_PAGEDOWN, "pgdn", false}, {SDLK_INSERT, "ins", false},
      {SDLK_DELETE, "del", false},    {SDLK_F1, "f1", false},
      {SDLK_F2, "f2", false},         {SDLK_F3, "f3", false},
      {SDLK_F4, "f4", false},         {SDLK_F5, "f5", false},
      {SDLK_F6, "f6", false},         {SDLK_F7, "f7", false},
      {SDLK_F8, "f8", false},         {SDLK_F9, "f9", false},
      {SDLK_F10, "f10", false},       {SDLK_F11, "f11", false},
      {SDLK_F12, "f12", false},       {SDLK_KP_4, "left", true},
      {SDLK_KP_6, "right", true},     {SDLK_KP_8, "up", true},
      {SDLK_KP_2, "down", true},      {SDLK_KP_7, "home", true},
      {SDLK_KP_1, "end", true},       {SDLK_KP_9, "pgup", true},
      {SDLK_KP_3, "pgdn", true},      {SDLK_KP_0, "ins", true},
      {SDLK_KP_PERIOD, "del", true},
  };
  for (const SdlKey& k : kSdlKeys) {
    if (k.sym != sym) continue;
    if (k.keypad && (mod & KMOD_NUM)) return 0;
    return signed_key_code(*key_by_name(k.name));
  }
  // Ctrl with a letter gives the control code 1..26.
  if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && sym >= SDLK_a && sym <= SDLK_z) {
    return 1 + (sym - SDLK_a);
  }
  return 0;
}

void square_wave(int16_t* out, int samples, unsigned frequency, int sample_rate,
                 unsigned* phase) {
  const unsigned rate = static_cast<unsigned>(sample_rate);
  if (frequency == 0 || frequency * 2 >= rate) {
    std::fill(out, out + samples, int16_t{0});
    return;
  }
  for (int i = 0; i < samples; ++i) {
    out[i] = *phase * 2 < rate ? kToneAmplitude : static_cast<int16_t>(-kToneAmplitude);
    *phase += frequency;
    if (*phase >= rate) *phase -= rate;
  }
}

bool sdl_audio_open() { return sdl.audio != 0; }

[[gnu::weak]] extern const WindowIdentity window_identity = {"ondara", nullptr, 0};

bool sound_card_present() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
  }
  return false;
}

void sdl_window_settings(const host::WindowSettings& settings) { sdl.settings = settings; }

void sdl_shutdown() {
  if (sdl.audio) SDL_CloseAudioDevice(sdl.audio);
  sdl.audio = 0;
  sdl.close_window();
  sdl.video = false;
  SDL_Quit();
}

}  // namespace platform

namespace host {

bool open_display(char* reason, size_t reason_size) {
  if (sdl.window) return true;
  if (!sdl.video) {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The click that gives the window the focus counts as a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Only drivers that show a window: without a display SDL would fall back to its offscreen
    // driver, and the program would wait for clicks that no one can make. SDL_VIDEODRIVER in
    // the environment still chooses any other (the tests' own).
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, shown_video_drivers(), SDL_HINT_DEFAULT);
    // The window's class (X11) and app id (Wayland): the desktop entry's id, so that a dock
    // groups the window with its launcher. SDL reads them from the environment only; one
    // given there already stays.
    setenv("SDL_VIDEO_X11_WMCLASS", platform::window_identity.app_id, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", platform::window_identity.app_id, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, platform::window_identity.app_id);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      return fail(reason, reason_size, "cannot open a window on this display");
    }
    sdl.video = true;
  }
  // The scale asked for, or the largest whole scale at which the window fits the desktop's
  // usable area.
  int scale = std::max(1, sdl.settings.scale);
  SDL_Rect usable;
  if (sdl.settings.scale == 0 && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = std::max(1, std::min(usable.w / platform::kFrameWidth, usable.h / platform::kFrameHeight));
  }
  sdl.window = SDL_CreateWindow("Ondara", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                platform::kFrameWidth * scale, platform::kFrameHeight * scale,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN |
                                    (sdl.settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!sdl.window) return fail(reason, reason_size, "cannot open a window");
  SDL_SetWindowMinimumSize(sdl.window, platform::kFrameWidth, platform::kFrameHeight);
  set_window_icon();
  // The window's own surface, shown without OpenGL (present()) where the video driver has one
  // (X11, KMS/DRM). Wayland's has none: there SDL keeps the surface in a texture of a renderer
  // of its own choice. SDL settles which at the first call, so the hint comes before it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool wayland = driver != nullptr && std::strcmp(driver, "wayland") == 0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, wayland ? "1" : "0");
  SDL_Surface* surface = SDL_GetWindowSurface(sdl.window);
  if (!surface) return fail(reason, reason_size, "cannot draw into the window");
  if (surface->format->BytesPerPixel != 4) {
    SDL_SetError("the window's pixels are not of 4 bytes");
    return fail(reason, reason_size, "cannot draw into the window");
  }

  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(sdl.window);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0) {
    sdl.pacer.set_refresh_us(1000000 / mode.refresh_rate);
  }
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
#if defined(SDL_VIDEO_DRIVER_X11)
  if (SDL_GetWindowWMInfo(sdl.window, &wm) && wm.subsystem == SDL_SYSWM_X11) {
    sdl.x11_fd = ConnectionNumber(wm.info.x11.display);
    sdl.x11_display = wm.info.x11.display;
    open_x11_put(wm.info.x11.display, wm.info.x11.window);
  }
#endif
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  SDL_ShowWindow(sdl.window);
  sdl.pacer.set_on(true);
  present();
  return true;
}

void close_display() {
  sdl.close_window();
  if (sdl.video) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    sdl.video = false;
  }
}

void poll() {
  if (!sdl.video) return;
  restore_title_if_due();
  show_why();
  present_if_due();
  // A busy program's poll only takes in what came; a waiting program's sleeps until the next
  // event or the next moment its answers may change (a tick of the clock it reads, the end of
  // a quick click), or the window title's.
  int limit_ms = 0;
  uint64_t until_ms;
  if (platform::program_waiting(&until_ms)) {
    const int64_t now = now_us();
    int64_t wait_us = int64_t{kLongestSleepMs} * 1000;
    if (until_ms != UINT64_MAX) wait_us = std::min(wait_us, static_cast<int64_t>(until_ms) * 1000 - now);
    if (sdl.title_until_us != 0) wait_us = std::min(wait_us, sdl.title_until_us - now);
    limit_ms = static_cast<int>(std::max<int64_t>(0, (wait_us + 999) / 1000));
  }
  pump_and_wait(wait_limit_ms(limit_ms));
  present_if_due();
}

void delay(unsigned ms) {
  const int64_t until = now_us() + static_cast<int64_t>(ms) * 1000;
  if (!sdl.video) {
    if (ms) SDL_Delay(ms);
    return;
  }
  for (;;) {
    present_if_due();
    const int64_t left_us = until - now_us();
    if (left_us <= 0 || platform::delay_ends_now()) break;
    pump_and_wait(wait_limit_ms(static_cast<int>(std::min<int64_t>((left_us + 999) / 1000, 1000))));
  }
  pump_and_wait(0);
  present_if_due();
}

uint64_t now_ms() { return static_cast<uint64_t>(now_us() / 1000); }

void tone(unsigned frequency) {
  if (frequency && !sdl.audio_tried) open_audio();
  sdl.frequency.store(frequency);
  if (sdl.audio) SDL_PauseAudioDevice(sdl.audio, frequency == 0);
}

void today(int* day, int* month, int* year) {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  *day = local.tm_mday;
  *month = local.tm_mon + 1;
  *year = local.tm_year + 1900;
}

void console_write(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

int console_wait_key() {
  // A key already in the queue, else one byte from the terminal, read without echo (the read
  // sleeps until it comes).
  int key;
  if (platform::take_console_key(&key)) return key;
  if (!isatty(STDIN_FILENO)) return -1;
  termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return -1;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  key = platform::wait_console_key([] {
    unsigned char c = 0;
    if (read(STDIN_FILENO, &c, 1) != 1) return false;
    // A NUL (Ctrl+@) reads as the PC's keyboard gives it: 0, then 3.
    if (c == 0) platform::keyboard_push_extended(3);
    platform::keyboard_push(c);
    return true;
  });
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
}

bool may_alloc_block() { return true; }
bool may_register_graphics() { return true; }
bool mouse_driver_present() { return true; }

}  // namespace host
