// The browser host: the PC's screen as the canvas of a web page, its mouse, keyboard and
// speaker through the browser (emscripten, and the JavaScript of host_web.js).
//
// The program runs unchanged: its polling loops and waits call host::poll() and host::delay(),
// which yield to the browser (the program is built under ASYNCIFY), so the page stays live.
// A poll returns at once when something happened since the last one; when the devices say the
// program is waiting (pc.h's program_waiting) it sleeps until the next input event or the
// next moment the program's polls may answer anew (a tick of the clock it reads, the end of a
// quick click), and a busy program lets the page run every 10 ms. A delay sleeps its length,
// or until a key when it is a blinking cursor's wait. A page that waits thus costs the browser
// next to nothing.
//
// The canvas "#screen" holds the 640 x 480 frame (the page sizes it, nearest-neighbour), with
// the system cursor hidden over it and the driver's pointer composited into every presented
// picture; a changed frame is presented at most once per 16 ms. Input: pointer events (mouse,
// touch and pen alike; the pointer is captured while the button is held) feed the mouse
// driver, which keeps a press that is released before the next poll (a finger near one of the
// page's places that answer to a click acts at its centre, host_web.js); the page's buttons
// over the picture press and let go through ondara_web_press; keys are taken only while
// the canvas or the text field's input has the focus, and only the keys the program reads
// (Tab, F5, F11, F12 and every combination with Ctrl, Alt or Meta stay the browser's; Ctrl+P
// is the host's print key, platform/hosts/print_key.h, and opens no print dialog). While a
// text field is open a visually hidden text input "#keys" has the focus, so that a phone shows
// its keyboard: what is typed into it goes to the program as keys, and when it loses the focus
// (the keyboard closed) the program gets Enter. When the page is hidden or loses the focus,
// the held button is released. Sound: a WebAudio square wave, started at the first press or
// key (browsers refuse sound before a user gesture), its context suspended while no tone
// sounds. Time is the page's performance clock; today's date is the browser's, or the page's
// ?date= when it is a date (by the program's own rule when the page gave one, see host_web.h).
// Text-mode output goes to the page's <pre id="console">.
//
// Not emulated: the right and middle buttons, shift-state keys, Alt+letter extended codes,
// more than one pointer at a time (a second finger is ignored while the first is down).
#include "platform/hosts/web/host_web.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/devices/mouse_driver.h"
#include "platform/devices/pc.h"
#include "platform/display/frame.h"
#include "platform/graphics/cp437.h"
#include "platform/graphics/utf8.h"
#include "platform/host.h"
#include "platform/hosts/console_key.h"
#include "platform/hosts/frame_pacer.h"
#include "platform/hosts/keys.h"
#include "platform/hosts/print_key.h"
#include "platform/hosts/title_message.h"
#include "platform/hosts/today.h"

// The page's side of the host, in host_web.js (linked with --js-library).
extern "C" {
// The canvas "#screen" with a 2D context and a 640 x 480 picture; 0 when there is none.
int web_canvas_open(void);
// Shows rows y1..y2 of 640 x 480 RGBA bytes on the canvas, noting when (page time in ms).
void web_canvas_show(const uint8_t* rgba, int y1, int y2);
// Graphics mode off: the canvas goes black, as the PC's screen does in text mode.
void web_canvas_close(void);
// The frame pixel under a point of the page (client coordinates); 0 when there is no canvas.
int web_frame_position(double client_x, double client_y, int* x, int* y);
// Sleeps until ms have passed (ms < 0: without a time limit) or an input event comes,
// whichever is first; the input callbacks end the sleep through Module.ondaraWake.
void web_wait(double ms);
// Input from the page: pointer events on the canvas (captured while the button is held),
// keys on the canvas and on the text input "#keys", the text typed into "#keys", and the page
// losing the focus. Each goes to an exported function below, and then ends a sleep.
void web_input_install(void);
// A text field opened (1) or closed (0): the text input "#keys" takes or gives back the focus.
void web_text_entry(int open);
// The canvas was presented: the page may describe what it now shows.
void web_presented(void);
// Starts the sound at the first user gesture: a square wave through a gain, silent at first.
void web_audio_start(void);
// The speaker: the frequency in Hz, 0 for silence. Silence that lasts suspends the context,
// so that no oscillator runs while nothing sounds.
void web_tone(int frequency, double gain, int suspend_after_ms);
// Appends UTF-8 text to the page's console.
void web_console_write(const char* text);
// The browser's date, today.
void web_browser_today(int* day, int* month, int* year);
// The page's ?date= as bytes into out (size bytes with the end mark, characters beyond ASCII
// as '?'); 0 when the page has none.
int web_date_parameter(char* out, int size);
// Offers a 640 x 480 palette PNG as a download named name: rows are its image data before
// compression (size bytes, indexed_png_rows), palette its 16 colours (0xRRGGBB). The page
// compresses the rows with the browser's zlib and hands the stream back to
// ondara_web_png_room and ondara_web_png_file, which lay out the file. 0 when the browser
// cannot (no CompressionStream or no object URLs). The bytes are copied at once.
int web_download_indexed_png(const char* name, const uint8_t* rows, int size, const uint32_t* palette);
// Shows the print key's message in the page's status line for ms milliseconds, then what
// stood there before (unless the page wrote something else meanwhile).
void web_show_message(const char* text, int ms);
// The program ended with this status: the page is told.
void web_ended(int status);
}  // extern "C"

namespace {

// A busy program lets the page run at least this often (ms).
constexpr double kBusyYieldMs = 10;
// The longest wait of a poll with nothing to wait for (ms): an input event ends it sooner.
constexpr int kLongestWaitMs = 60000;
// Silence this long (ms) suspends the sound.
constexpr int kSuspendAfterMs = 500;
// The shortest time between two presented frames (us): one refresh of a 60 Hz display.
constexpr int64_t kRefreshUs = 16000;
// Loudness of the square wave, of full scale.
constexpr double kToneGain = 0.1;

// The host's state.
struct BrowserHostState {
  bool display = false;               // graphics mode on: the canvas shows the frame
  bool input = false;                 // the input callbacks are installed
  platform::FramePacer pacer{kRefreshUs};  // when a changed frame is presented
  unsigned input_events = 0;          // input events so far (moved by the callbacks)
  unsigned polled_events = 0;         // input_events at the last poll
  double last_yield_ms = 0;           // when the program last let the page run
  bool text_entry = false;            // the page was last told that a text field is open
  bool (*date_reader)(const char*, int*, int*, int*) = nullptr;  // the rule for ?date=
  bool whole = true;                  // the next present shows every row (a new canvas)
  bool touch = false;                 // the last pointer was a finger: no pointer is drawn
  std::vector<uint8_t> indices = std::vector<uint8_t>(platform::kFramePixels);  // composed rows
  std::vector<uint32_t> rgba = std::vector<uint32_t>(platform::kFramePixels);  // presented
  std::vector<uint8_t> view_indices = std::vector<uint8_t>(platform::kFramePixels);
  std::vector<uint32_t> view = std::vector<uint32_t>(platform::kFramePixels);  // for the page
  std::vector<uint8_t> png_room;  // a download's palette and zlib stream, from the page
  std::vector<uint8_t> png_file;  // the download's PNG file, for the page
};
BrowserHostState browser_host;

const double start_ms = emscripten_get_now();

double now() { return emscripten_get_now() - start_ms; }

int64_t now_us() { return static_cast<int64_t>(now() * 1000); }
















// The current palette as RGBA words (little-endian 0xAABBGGRR).
void rgba_palette(uint32_t lut[16]) {
  for (int i = 0; i < 16; ++i) {
    const uint32_t c = platform::palette_colour(i);  // 0xRRGGBB
    lut[i] = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
  }
}

// The whole frame through the current palette as RGBA bytes, for the page.
void frame_rgba(bool with_pointer, uint32_t* out) {
  platform::compose_display(browser_host.view_indices.data(), with_pointer);
  uint32_t lut[16];
  rgba_palette(lut);
  for (int i = 0; i < platform::kFramePixels; ++i) out[i] = lut[browser_host.view_indices[i] & 15];
}

// Shows the frame with the pointer (none after a touch). Only the rows that drawings and the pointer marked since
// the last present (take_changed_rows()) are composed, and of them only the rows whose colours
// differ from the canvas's go to it (a blinking cursor is a few rows, not a frame).
void present() {
  const uint64_t generation = platform::display_generation();
  platform::RowBand band = platform::take_changed_rows();
  if (browser_host.whole) band = {0, platform::kFrameHeight - 1};
  if (!band.empty()) {
    if (browser_host.touch) {
      const size_t from = static_cast<size_t>(band.y1) * platform::kFrameWidth;
      std::memcpy(browser_host.indices.data() + from, platform::frame_pixels() + from,
                  static_cast<size_t>(band.y2 - band.y1 + 1) * platform::kFrameWidth);
    } else {
      platform::compose_display_rows(browser_host.indices.data(), band.y1, band.y2);
    }
    uint32_t lut[16];
    rgba_palette(lut);
    constexpr int w = platform::kFrameWidth;
    int first = -1, last = -1;
    uint32_t row[w];
    for (int y = band.y1; y <= band.y2; ++y) {
      const uint8_t* in = &browser_host.indices[static_cast<size_t>(y) * w];
      for (int x = 0; x < w; ++x) row[x] = lut[in[x] & 15];
      uint32_t* shown = &browser_host.rgba[static_cast<size_t>(y) * w];
      if (!browser_host.whole && std::memcmp(row, shown, sizeof row) == 0) continue;
      std::memcpy(shown, row, sizeof row);
      if (first < 0) first = y;
      last = y;
    }
    if (first >= 0) {
      web_canvas_show(reinterpret_cast<const uint8_t*>(browser_host.rgba.data()), first, last);
      browser_host.whole = false;
      browser_host.pacer.presented(now_us(), generation);
      web_presented();
      return;
    }
  }
  browser_host.pacer.presented(now_us(), generation);
}

// Presents a changed frame unless one was presented less than a refresh ago.
void present_if_due() {
  if (browser_host.pacer.due(now_us())) present();
}

// Milliseconds to sleep: limit, or less when a pending frame falls due sooner.
unsigned sleep_ms(unsigned limit) {
  return static_cast<unsigned>(browser_host.pacer.wait_ms(now_us(), static_cast<int>(limit)));
}

// True when the text is exactly one character (a printable key's value).
bool one_character(const char* text) {
  const char* p = text;
  const char* end = text + std::strlen(text);
  uint32_t cp;
  return p < end && platform::utf8_next(&p, end, &cp) && p == end;
}

// The page is told when a text field opens or closes.
void follow_text_entry() {
  const bool open = platform::keyboard_text_entry();
  if (open == browser_host.text_entry) return;
  browser_host.text_entry = open;
  web_text_entry(open ? 1 : 0);
}

void install_input() {
  if (browser_host.input) return;
  browser_host.input = true;
  web_input_install();
}

// Sleeps until ms have passed or an input event came (ms < 0: no time limit).
void wait(double ms) { web_wait(ms); }

// Sleeps at most ms (>= 0, a time in the past taken as now) or until an input event came.
void wait_at_most(double ms) { web_wait(std::max(0.0, ms)); }

}  // namespace

extern "C" {

// A buffer for the texts the page passes in (UTF-8, at most 1023 bytes and the end mark): the
// page must not take room on the program's stack, which a sleeping program still uses.
EMSCRIPTEN_KEEPALIVE char* ondara_web_buffer() {
  static char buffer[1024];
  return buffer;
}

// A pointer event at a point of the page (client coordinates): kind 0 moved, 1 pressed,
// 2 released; touch 1 for a finger, 0 for a mouse or a pen. Outside the canvas the position is
// held to its edge. After a touch the pointer is not drawn until a mouse moves again: a finger
// needs no arrow left where it lifted.
EMSCRIPTEN_KEEPALIVE void ondara_web_pointer(int kind, double client_x, double client_y, int touch) {
  if (!browser_host.display) return;
  int x = 0, y = 0;
  if (!web_frame_position(client_x, client_y, &x, &y)) return;
  ++browser_host.input_events;
  if ((touch != 0) != browser_host.touch) {
    browser_host.touch = touch != 0;
    browser_host.whole = true;  // the pointer's rows change
    platform::touch_display();
  }
  platform::mouse_host_motion(std::clamp(x, 0, platform::kFrameWidth - 1),
                              std::clamp(y, 0, platform::kFrameHeight - 1));
  if (kind == 1) {
    web_audio_start();
    platform::mouse_host_button(true);
  } else if (kind == 2 && platform::mouse_state().button) {
    platform::mouse_host_button(false);
  }
}

// The page's button over a place of the picture pressed (down 1) or let go (down 0) by a key:
// the pointer goes to (x, y), a frame pixel, and the button goes down or up there, as a click
// does. The key itself never reaches the program.
EMSCRIPTEN_KEEPALIVE void ondara_web_press(int x, int y, int down) {
  if (!browser_host.display) return;
  ++browser_host.input_events;
  web_audio_start();
  platform::mouse_host_motion(std::clamp(x, 0, platform::kFrameWidth - 1),
                              std::clamp(y, 0, platform::kFrameHeight - 1));
  if (down != 0) {
    platform::mouse_host_button(true);
  } else if (platform::mouse_state().button) {
    platform::mouse_host_button(false);
  }
}

// A key the page saw (KeyboardEvent.key and its modifiers): its DOS code into the keyboard
// queue. Returns 1 when the key was the program's and the page must not act on it too.
EMSCRIPTEN_KEEPALIVE int ondara_web_key(const char* key, int ctrl, int alt, int meta) {
  web_audio_start();
  ++browser_host.input_events;
  if (meta) return 0;
  if (const platform::NamedKey* named = platform::key_by_browser_name(key)) {
    // Named keys with Ctrl or Alt are the browser's (tab switching, history); Tab moves the
    // focus on through the page, F5 reloads it, F11 and F12 are the browser's.
    if (ctrl || alt) return 0;
    if (std::strcmp(named->name, "tab") == 0 || std::strcmp(named->name, "f5") == 0 ||
        std::strcmp(named->name, "f11") == 0 || std::strcmp(named->name, "f12") == 0) {
      return 0;
    }
    platform::push_signed_key_code(platform::signed_key_code(*named));
    return 1;
  }
  if (!one_character(key)) return 0;
  if (ctrl && !alt && (key[0] == 'p' || key[0] == 'P')) {
    // The host's print key: never the program's, and not the browser's print dialog either.
    const std::string message = platform::run_print_action();
    if (!message.empty()) web_show_message(message.c_str(), platform::kPrintMessageMs);
    return 1;
  }
  if (ctrl && !alt) {
    // Ctrl with a letter gives the control code 1..26; the browser keeps its shortcut.
    const char c = key[0];
    if (c >= 'a' && c <= 'z') platform::keyboard_push(static_cast<uint8_t>(1 + c - 'a'));
    if (c >= 'A' && c <= 'Z') platform::keyboard_push(static_cast<uint8_t>(1 + c - 'A'));
    return 0;
  }
  if (alt && !ctrl) return 0;  // Alt+key: the browser's (Ctrl+Alt is AltGr)
  platform::keyboard_push_text(key);
  return 1;
}

// Text typed into the field's input (UTF-8), as keys.
EMSCRIPTEN_KEEPALIVE void ondara_web_text(const char* text) {
  web_audio_start();
  ++browser_host.input_events;
  platform::keyboard_push_text(text);
}

// The page was hidden or lost the focus: the button is released.
EMSCRIPTEN_KEEPALIVE void ondara_web_release() {
  ++browser_host.input_events;
  if (platform::mouse_state().button) platform::mouse_host_button(false);
}

}  // extern "C"


namespace platform::web {

bool download_frame_png(const char* name) {
  platform::compose_display(browser_host.view_indices.data(), false);
  const std::vector<uint8_t> rows = platform::indexed_png_rows(
      browser_host.view_indices.data(), platform::kFrameWidth, platform::kFrameHeight);
  uint32_t palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = platform::palette_colour(i);
  return web_download_indexed_png(name, rows.data(), static_cast<int>(rows.size()), palette) != 0;
}

void program_ended(int status) {
  browser_host.display = false;
  web_tone(0, 0, 0);
  web_text_entry(0);
  web_ended(status);
}

void set_date_reader(bool (*reader)(const char* text, int* day, int* month, int* year)) {
  browser_host.date_reader = reader;
}

}  // namespace platform::web

extern "C" {

// Room for the page's zlib stream of a download's rows: 16 palette words (0xRRGGBB), then
// size bytes of the stream. The room is the host's own until the next call.
EMSCRIPTEN_KEEPALIVE uint8_t* ondara_web_png_room(int size) {
  browser_host.png_room.assign(16 * sizeof(uint32_t) + static_cast<size_t>(std::max(0, size)), 0);
  return browser_host.png_room.data();
}

// The palette PNG around the stream in the room (size bytes after the palette); its bytes stay
// the host's own until the next call, and their count is ondara_web_png_file_size().
EMSCRIPTEN_KEEPALIVE const uint8_t* ondara_web_png_file(int size) {
  uint32_t palette[16];
  std::memcpy(palette, browser_host.png_room.data(), sizeof palette);
  const size_t n = std::min(static_cast<size_t>(std::max(0, size)),
                            browser_host.png_room.size() - sizeof palette);
  browser_host.png_file = platform::indexed_png_file(browser_host.png_room.data() + sizeof palette,
                                                     n, platform::kFrameWidth,
                                                     platform::kFrameHeight, palette);
  return browser_host.png_file.data();
}

EMSCRIPTEN_KEEPALIVE int ondara_web_png_file_size() { return static_cast<int>(browser_host.png_file.size()); }

EMSCRIPTEN_KEEPALIVE const uint8_t* ondara_web_frame(int with_pointer) {
  frame_rgba(with_pointer != 0, browser_host.view.data());
  return reinterpret_cast<const uint8_t*>(browser_host.view.data());
}

}  // extern "C"

namespace host {

bool open_display(char* reason, size_t reason_size) {
  install_input();
  if (browser_host.display) return true;
  if (!web_canvas_open()) {
    if (reason && reason_size) std::snprintf(reason, reason_size, "no canvas to draw on");
    return false;
  }
  browser_host.display = true;
  browser_host.whole = true;
  browser_host.pacer.set_on(true);
  present();
  // The page runs before the program draws its first screen: the start is not one long task.
  wait_at_most(0);
  browser_host.last_yield_ms = now();
  return true;
}

void close_display() {
  browser_host.display = false;
  browser_host.whole = true;
  browser_host.pacer.set_on(false);
  web_canvas_close();
}

void poll() {
  present_if_due();
  follow_text_entry();
  // The program's message of why it did nothing, in the page's status line for a few seconds.
  const std::string why = platform::take_why();
  if (!why.empty()) web_show_message(why.c_str(), platform::kTitleMessageMs);
  if (browser_host.input_events != browser_host.polled_events) {
    // Something happened since the last poll: let the program see it before sleeping.
    browser_host.polled_events = browser_host.input_events;
    return;
  }
  uint64_t until_ms;
  if (!platform::program_waiting(&until_ms)) {
    // A busy program: the page gets its turn now and then all the same.
    if (now() - browser_host.last_yield_ms >= kBusyYieldMs) {
      wait_at_most(0);
      browser_host.last_yield_ms = now();
    }
    return;
  }
  // A waiting program: sleep until the next input event, or the next moment its polls may
  // answer anew (the tick of the clock it reads, the end of a quick click), or a frame falls
  // due, whichever comes first.
  double ms = kLongestWaitMs;
  if (until_ms != UINT64_MAX) ms = std::min(ms, static_cast<double>(until_ms) - now());
  if (browser_host.pacer.pending()) ms = std::min(ms, static_cast<double>(sleep_ms(kLongestWaitMs)));
  wait_at_most(ms);
  browser_host.last_yield_ms = now();
  present_if_due();
}

void delay(unsigned ms) {
  follow_text_entry();
  const double until = now() + ms;
  for (;;) {
    present_if_due();
    const double left = until - now();
    // A cursor's blink wait ends at a key (an input event ends the sleep too).
    if (left <= 0 || platform::delay_ends_now()) break;
    wait_at_most(std::min(left, static_cast<double>(std::max(1u, sleep_ms(static_cast<unsigned>(std::ceil(left)))))));
  }
  browser_host.last_yield_ms = now();
}

uint64_t now_ms() { return static_cast<uint64_t>(now()); }

void tone(unsigned frequency) { web_tone(static_cast<int>(frequency), kToneGain, kSuspendAfterMs); }

void today(int* day, int* month, int* year) {
  // The page's ?date=D-M-YYYY when it is a date, else the browser's.
  char given[32];
  SystemDate date{};
  if (web_date_parameter(given, sizeof given)) {
    if (browser_host.date_reader) {
      if (browser_host.date_reader(given, day, month, year)) return;
    } else if (platform::parse_date(given, &date)) {
      *day = date.day;
      *month = date.month;
      *year = date.year;
      return;
    }
  }
  web_browser_today(day, month, year);
}

void console_write(const char* text) {
  // Code page 437 bytes to UTF-8; line ends and tabs stay as they are, carriage returns go.
  std::string utf8;
  for (const char* p = text; *p; ++p) {
    const auto c = static_cast<uint8_t>(*p);
    if (c == '\r') continue;
    const uint32_t cp = c < 128 ? c : platform::cp437_to_unicode(c);
    if (cp < 0x80) {
      utf8 += static_cast<char>(cp);
    } else if (cp < 0x800) {
      utf8 += static_cast<char>(0xC0 | cp >> 6);
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | cp >> 12);
      utf8 += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  web_console_write(utf8.c_str());
}

int console_wait_key() {
  install_input();
  return platform::wait_console_key([] {
    wait(-1);
    return true;
  });
}

bool may_alloc_block() { return true; }
bool may_register_graphics() { return true; }
bool mouse_driver_present() { return true; }

}  // namespace host
