// The browser host: the PC's screen as the canvas of a web page, its mouse, keyboard and
// speaker through the browser (emscripten's html5.h and a few JavaScript pieces of our own).
//
// The program runs unchanged: its polling loops and waits call host::poll() and host::delay(),
// which yield to the browser (emscripten_sleep, with the program built under ASYNCIFY), so the
// page stays live and a busy loop costs it a wake-up every few milliseconds. The canvas
// "#screen" holds the 640 x 480 frame; the page scales it by whole factors, pixelated, with
// the system cursor hidden over it, and the driver's pointer is composited into every
// presented picture. A changed frame is presented at most once per 16 ms. Input arrives
// through html5.h callbacks, which run while the program sleeps and feed the mouse driver and
// the keyboard queue at once; the driver latches a press, so a quick press and release between
// two polls is never lost. Sound: a WebAudio square wave, silent until the first press or key
// (browsers refuse sound before a user gesture). Time is the page's performance clock; today's
// date is the browser's, or the page's ?date=D-M-YYYY when it is a date. Text-mode output goes
// to the page's <pre id="console">.
//
// Not emulated: the right and middle buttons, shift-state keys, Alt+letter extended codes,
// touch beyond the taps that a browser turns into mouse clicks.
#include "platform/hosts/web/host_web.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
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
#include "platform/hosts/today.h"

namespace {

// A poll with no new input sleeps this long (ms); the browser may stretch it to 4 ms.
constexpr int kIdleWaitMs = 2;
// The shortest time between two presented frames (us): one refresh of a 60 Hz display.
constexpr int64_t kRefreshUs = 16000;
// Loudness of the square wave, of full scale.
constexpr double kToneGain = 0.1;

// The host's state.
struct Web {
  bool display = false;               // graphics mode on: the canvas shows the frame
  bool input = false;                 // the input callbacks are installed
  platform::FramePacer pacer{kRefreshUs};  // when a changed frame is presented
  unsigned input_events = 0;          // input events so far (moved by the callbacks)
  unsigned polled_events = 0;         // input_events at the last poll
  std::vector<uint8_t> indices = std::vector<uint8_t>(platform::kFramePixels);
  std::vector<uint32_t> rgba = std::vector<uint32_t>(platform::kFramePixels);  // presented
  std::vector<uint32_t> view = std::vector<uint32_t>(platform::kFramePixels);  // for the page
};
Web web;

const double start_ms = emscripten_get_now();

double now() { return emscripten_get_now() - start_ms; }

int64_t now_us() { return static_cast<int64_t>(now() * 1000); }

// The canvas "#screen" with a 2D context and a 640 x 480 picture; 0 when there is none.
EM_JS(int, web_canvas_open, (), {
  var canvas = document.getElementById("screen");
  if (!canvas) return 0;
  canvas.width = 640;
  canvas.height = 480;
  var context = canvas.getContext("2d", {alpha : false});
  if (!context) return 0;
  Module.ondaraCanvas = canvas;
  Module.ondaraContext = context;
  Module.ondaraImage = context.createImageData(640, 480);
  return 1;
});

// Shows 640 x 480 RGBA bytes on the canvas, noting when (page time in ms).
EM_JS(void, web_canvas_show, (const uint8_t* rgba), {
  Module.ondaraImage.data.set(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4));
  Module.ondaraContext.putImageData(Module.ondaraImage, 0, 0);
  Module.ondaraShownAt = performance.now();
});

// Graphics mode off: the canvas goes black, as the PC's screen does in text mode.
EM_JS(void, web_canvas_close, (), {
  if (!Module.ondaraContext) return;
  Module.ondaraContext.fillStyle = "#000";
  Module.ondaraContext.fillRect(0, 0, 640, 480);
});

// The frame pixel under a point of the page (client coordinates); 0 when there is no canvas.
EM_JS(int, web_frame_position, (double client_x, double client_y, int* x, int* y), {
  var canvas = document.getElementById("screen");
  if (!canvas) return 0;
  var r = canvas.getBoundingClientRect();
  if (r.width <= 0 || r.height <= 0) return 0;
  HEAP32[x >> 2] = Math.floor((client_x - r.left) * 640 / r.width);
  HEAP32[y >> 2] = Math.floor((client_y - r.top) * 480 / r.height);
  return 1;
});

// Keys go to the page, not to a control that had the focus.
EM_JS(void, web_focus_canvas, (), {
  var canvas = document.getElementById("screen");
  if (canvas && document.activeElement !== canvas) canvas.focus({preventScroll : true});
});

// Starts the sound at the first user gesture: a square wave through a gain, silent at first.
EM_JS(void, web_audio_start, (), {
  if (Module.ondaraAudio) return;
  var AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass) return;
  try {
    var context = new AudioContextClass();
    var oscillator = context.createOscillator();
    var gain = context.createGain();
    oscillator.type = "square";
    gain.gain.value = 0;
    oscillator.connect(gain);
    gain.connect(context.destination);
    oscillator.start();
    if (context.state === "suspended") context.resume();
    Module.ondaraAudio = {context : context, oscillator : oscillator, gain : gain};
  } catch (e) {
  }
});

// The speaker: the frequency in Hz, 0 for silence.
EM_JS(void, web_tone, (int frequency, double gain), {
  var audio = Module.ondaraAudio;
  if (!audio) return;
  var t = audio.context.currentTime;
  if (frequency > 0) {
    audio.oscillator.frequency.setValueAtTime(frequency, t);
    audio.gain.gain.setValueAtTime(gain, t);
  } else {
    audio.gain.gain.setValueAtTime(0, t);
  }
});

// Appends UTF-8 text to the page's console.
EM_JS(void, web_console_write, (const char* text), {
  var s = UTF8ToString(text);
  var pre = document.getElementById("console");
  if (pre) {
    pre.textContent += s;
    pre.hidden = false;
  } else {
    console.log(s);
  }
});

// The browser's date, today.
EM_JS(void, web_browser_today, (int* day, int* month, int* year), {
  var now = new Date();
  HEAP32[day >> 2] = now.getDate();
  HEAP32[month >> 2] = now.getMonth() + 1;
  HEAP32[year >> 2] = now.getFullYear();
});

// The page's ?date= as bytes into out (size bytes with the end mark, characters beyond ASCII
// as '?'); 0 when the page has none.
EM_JS(int, web_date_parameter, (char* out, int size), {
  var given = new URLSearchParams(location.search).get("date");
  if (given === null) return 0;
  var n = Math.min(given.length, size - 1);
  for (var i = 0; i < n; ++i) {
    var c = given.charCodeAt(i);
    HEAPU8[out + i] = c < 128 ? c : 63;
  }
  HEAPU8[out + n] = 0;
  return 1;
});

// Offers 640 x 480 RGBA bytes as a PNG download named name; 0 when the browser cannot (no
// canvas encoding or no object URLs). The bytes are copied at once.
EM_JS(int, web_download_png, (const char* name, const uint8_t* rgba), {
  try {
    if (!HTMLCanvasElement.prototype.toBlob || !window.URL || !URL.createObjectURL) return 0;
    var canvas = document.createElement("canvas");
    canvas.width = 640;
    canvas.height = 480;
    var context = canvas.getContext("2d");
    if (!context) return 0;
    var image = context.createImageData(640, 480);
    image.data.set(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4));
    context.putImageData(image, 0, 0);
    var file = UTF8ToString(name);
    canvas.toBlob(function(blob) {
      if (!blob) return;
      var link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      link.download = file;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
    }, "image/png");
    return 1;
  } catch (e) {
    return 0;
  }
});

// Shows the print key's message in the page's status line for ms milliseconds, then what
// stood there before (unless the page wrote something else meanwhile).
EM_JS(void, web_show_message, (const char* text, int ms), {
  var status = document.getElementById("status");
  if (!status) return;
  var message = UTF8ToString(text);
  var before = status.textContent;
  status.textContent = message;
  setTimeout(function() { if (status.textContent === message) status.textContent = before; }, ms);
});

EM_JS(void, web_ended, (int status), {
  if (Module.ondaraEnded) Module.ondaraEnded(status);
});

// The frame through the current palette as RGBA bytes (little-endian 0xAABBGGRR words).
void frame_rgba(bool with_pointer, uint32_t* out) {
  platform::compose_display(web.indices.data(), with_pointer);
  uint32_t lut[16];
  for (int i = 0; i < 16; ++i) {
    const uint32_t c = platform::palette_colour(i);  // 0xRRGGBB
    lut[i] = 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
  }
  for (int i = 0; i < platform::kFramePixels; ++i) out[i] = lut[web.indices[i] & 15];
}

void present() {
  const uint64_t generation = platform::display_generation();
  frame_rgba(true, web.rgba.data());
  web_canvas_show(reinterpret_cast<const uint8_t*>(web.rgba.data()));
  web.pacer.presented(now_us(), generation);
}

// Presents a changed frame unless one was presented less than a refresh ago.
void present_if_due() {
  if (web.pacer.due(now_us())) present();
}

// Milliseconds to sleep: limit, or less when a pending frame falls due sooner.
unsigned sleep_ms(unsigned limit) {
  return static_cast<unsigned>(web.pacer.wait_ms(now_us(), static_cast<int>(limit)));
}

// True when the text is exactly one character (a printable key's value).
bool one_character(const char* text) {
  const char* p = text;
  const char* end = text + std::strlen(text);
  uint32_t cp;
  return p < end && platform::utf8_next(&p, end, &cp) && p == end;
}

// A key: its DOS code into the keyboard queue. True when the page must not act on it too.
EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void*) {
  web_audio_start();
  ++web.input_events;
  if (e->metaKey) return EM_FALSE;
  if (const platform::NamedKey* key = platform::key_by_browser_name(e->key)) {
    // Named keys with Ctrl or Alt are the browser's (tab switching, history).
    if (e->ctrlKey || e->altKey) return EM_FALSE;
    platform::push_signed_key_code(platform::signed_key_code(*key));
    // F11 and F12 keep their browser meaning as well.
    return std::strcmp(key->name, "f11") != 0 && std::strcmp(key->name, "f12") != 0;
  }
  if (!one_character(e->key)) return EM_FALSE;
  if (e->ctrlKey && !e->altKey && (e->key[0] == 'p' || e->key[0] == 'P')) {
    // The host's print key: never the program's, and not the browser's print dialog either.
    const std::string message = platform::run_print_action();
    if (!message.empty()) web_show_message(message.c_str(), platform::kPrintMessageMs);
    return EM_TRUE;
  }
  if (e->ctrlKey && !e->altKey) {
    // Ctrl with a letter gives the control code 1..26; the browser keeps its shortcut.
    const char c = e->key[0];
    if (c >= 'a' && c <= 'z') platform::keyboard_push(static_cast<uint8_t>(1 + c - 'a'));
    if (c >= 'A' && c <= 'Z') platform::keyboard_push(static_cast<uint8_t>(1 + c - 'A'));
    return EM_FALSE;
  }
  if (e->altKey && !e->ctrlKey) return EM_FALSE;  // Alt+key: the browser's (Ctrl+Alt is AltGr)
  platform::keyboard_push_text(e->key);
  return EM_TRUE;
}

// Mouse: down on the canvas, moves and the release anywhere on the page.
EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (!web.display) return EM_FALSE;
  int x = 0, y = 0;
  if (!web_frame_position(static_cast<double>(e->clientX), static_cast<double>(e->clientY), &x,
                          &y)) {
    return EM_FALSE;
  }
  const bool inside = x >= 0 && x < platform::kFrameWidth && y >= 0 && y < platform::kFrameHeight;
  const bool held = platform::mouse_state().button;
  // Away from the canvas the pointer follows only a held button (as if captured).
  if (!inside && !held) return EM_FALSE;
  ++web.input_events;
  platform::mouse_host_motion(std::clamp(x, 0, platform::kFrameWidth - 1),
                              std::clamp(y, 0, platform::kFrameHeight - 1));
  if (e->button == 0 && type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
    web_audio_start();
    web_focus_canvas();
    platform::mouse_host_button(true);
    return EM_TRUE;
  }
  if (e->button == 0 && type == EMSCRIPTEN_EVENT_MOUSEUP && held) {
    platform::mouse_host_button(false);
  }
  return EM_FALSE;
}

void install_input() {
  if (web.input) return;
  web.input = true;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_key);
  emscripten_set_mousedown_callback("#screen", nullptr, EM_TRUE, on_mouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_mouse);
}

}  // namespace

namespace platform::web {

bool download_frame_png(const char* name) {
  frame_rgba(false, ::web.view.data());
  return web_download_png(name, reinterpret_cast<const uint8_t*>(::web.view.data())) != 0;
}

void program_ended(int status) {
  emscripten_html5_remove_all_event_listeners();
  ::web.input = false;
  web_tone(0, 0);
  web_ended(status);
}

}  // namespace platform::web

extern "C" {

EMSCRIPTEN_KEEPALIVE const uint8_t* ondara_web_frame(int with_pointer) {
  frame_rgba(with_pointer != 0, web.view.data());
  return reinterpret_cast<const uint8_t*>(web.view.data());
}

}  // extern "C"

namespace host {

bool open_display(char* reason, size_t reason_size) {
  install_input();
  if (web.display) return true;
  if (!web_canvas_open()) {
    if (reason && reason_size) std::snprintf(reason, reason_size, "no canvas to draw on");
    return false;
  }
  web.display = true;
  web.pacer.set_on(true);
  present();
  return true;
}

void close_display() {
  web.display = false;
  web.pacer.set_on(false);
  web_canvas_close();
}

void poll() {
  present_if_due();
  if (web.input_events != web.polled_events) {
    // Something happened since the last poll: let the program see it before sleeping.
    web.polled_events = web.input_events;
    return;
  }
  emscripten_sleep(sleep_ms(kIdleWaitMs));
  present_if_due();
}

void delay(unsigned ms) {
  const double until = now() + ms;
  for (;;) {
    present_if_due();
    const double left = until - now();
    if (left <= 0 || platform::delay_ends_now()) break;
    emscripten_sleep(std::max(1u, sleep_ms(static_cast<unsigned>(left))));
  }
}

uint64_t now_ms() { return static_cast<uint64_t>(now()); }

void tone(unsigned frequency) { web_tone(static_cast<int>(frequency), kToneGain); }

void today(int* day, int* month, int* year) {
  // The page's ?date=D-M-YYYY when it is a date, else the browser's.
  char given[32];
  SystemDate date{};
  if (web_date_parameter(given, sizeof given) && platform::parse_date(given, &date)) {
    *day = date.day;
    *month = date.month;
    *year = date.year;
    return;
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
    emscripten_sleep(10);
    return true;
  });
}

bool may_alloc_block() { return true; }
bool may_register_graphics() { return true; }
bool mouse_driver_present() { return true; }

}  // namespace host
