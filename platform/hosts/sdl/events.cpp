// The window host's events and waits (events.h): host::poll and host::delay.
//
// Every poll takes in the system's events; when the program is waiting (its polls bring it
// nothing new) the poll sleeps until the next event or the next moment the program's answers
// may change, so a waiting screen costs nothing. Closing the window ends the program with
// status 0 from wherever it is. Ctrl+P is the host's print key (print_key.h): the program never
// sees it; its message shows in the title.
//
// Not emulated: the right and middle buttons, shift-state keys, Alt+letter extended codes.
#include "platform/hosts/sdl/events.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/devices/mouse_driver.h"
#include "platform/devices/pc.h"
#include "platform/host.h"
#include "platform/hosts/keys.h"
#include "platform/hosts/sdl/key_map.h"
#include "platform/hosts/sdl/present.h"
#include "platform/hosts/sdl/window.h"

namespace platform::sdl_host {

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point start_time = Clock::now();

// A poll of a waiting program sleeps this long at most (ms): SDL's own events that do not come
// through the display connection (a signal) are taken in at least this often.
constexpr int kLongestSleepMs = 1000;

// Under X11, SDL looks at the system's events again after this long (us) although the display
// connection shows nothing new (x11_news()): as often as a waiting program's longest sleep.
constexpr int64_t kPumpAgainUs = int64_t{kLongestSleepMs} * 1000;
// And a display connection found quiet stays so for this long (us): a program that looks again
// right after a wait or a look needs no new one.
constexpr int64_t kQuietForUs = 1000;

struct Events {
  int x11_fd = -1;                        // the X11 display connection, -1 under other systems
  Display* x11_display = nullptr;         // and its display library's, nullptr under others
  bool events_came = false;               // the last look found events
  int64_t pumped_us = 0;                  // when SDL last took in the system's events
  bool must_pump = true;                  // SDL spoke with the display since then
  int64_t seen_quiet_us = INT64_MIN / 2;  // when the display connection last had nothing to read
};
Events events;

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
          repaint_whole();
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
      const SdlKeyPress press = sdl_key_press(k.sym, k.mod, e.key.repeat != 0);
      switch (press.kind) {
        case SdlKeyPress::full_screen:
          toggle_full_screen();
          break;
        case SdlKeyPress::print:
          print_key();  // the host's own key: the program never sees it
          break;
        case SdlKeyPress::nothing:
          break;
        case SdlKeyPress::program:
          platform::push_signed_key_code(press.code);
          break;
      }
      break;
    }
    case SDL_TEXTINPUT:
      platform::keyboard_push_text(e.text.text);
      break;
    default:
      break;
  }
}

// Takes in what the system has for SDL, and handles it.
void pump_events() {
  SDL_PumpEvents();
  events.pumped_us = now_us();
  events.must_pump = false;
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    events.events_came = true;
    handle(e);
  }
}

// Under X11, whether SDL must look before a wait on the display connection: it spoke with the
// display since its last look (waiting for an answer reads the events that came meanwhile into
// the display library's queues, which the connection no longer shows), a signal came, the
// display library holds events, or that look is kPumpAgainUs old (SDL's own timed work).
// Whatever else came is on the connection and ends the wait at once.
bool must_look_before_waiting() {
  return events.must_pump || now_us() - events.pumped_us >= kPumpAgainUs ||
         (events.x11_display && QLength(events.x11_display) > 0);
}

// Under X11, whether SDL may find anything new without a wait: it must look (above), or the
// display connection has bytes to read. A connection found quiet less than kQuietForUs ago
// counts as quiet still: what came since is found by the next look or wakes the next wait at
// once. One look of SDL's is several reads of the connection; a program that polls again
// right after it, having only drawn, needs none.
bool x11_news() {
  if (must_look_before_waiting()) return true;
  const int64_t now = now_us();
  if (now - events.seen_quiet_us < kQuietForUs) return false;
  pollfd p{events.x11_fd, POLLIN, 0};
  if (::poll(&p, 1, 0) != 0) return true;
  events.seen_quiet_us = now;
  return false;
}

}  // namespace

int64_t now_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_time).count();
}

void spoke_with_display() { events.must_pump = true; }

void watch_display(int fd, Display* display) {
  events.x11_fd = fd;
  events.x11_display = display;
}

// Under X11 the wait is a poll of the display connection itself, which costs far less than
// SDL's own timed wait: one system call, which ends at once when bytes are waiting. SDL first
// takes in what the connection no longer shows (what the display library read while it waited
// for a reply). Elsewhere SDL waits.
void pump_and_wait(int limit_ms) {
  // Right after events came, the program gets one more look before the next wait: a loop
  // that polls the mouse and then the keyboard sees a click at its next mouse poll.
  if (events.events_came) limit_ms = 0;
  events.events_came = false;
  if (limit_ms > 0) {
    if (events.x11_fd >= 0) {
      if (must_look_before_waiting()) pump_events();
      if (events.events_came) return;
      pollfd p{events.x11_fd, POLLIN, 0};
      const int ready = ::poll(&p, 1, limit_ms);
      if (ready < 0) events.must_pump = true;  // a signal: SDL's own handler may have news
      if (ready == 0) events.seen_quiet_us = now_us();
      if (ready <= 0) return;
    } else {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, limit_ms)) {
        events.events_came = true;
        handle(e);
      }
    }
  }
  if (events.x11_fd < 0 || x11_news()) pump_events();
}

}  // namespace platform::sdl_host

namespace host {

using platform::sdl_host::now_us;
using platform::sdl_host::pump_and_wait;
using platform::sdl_host::wait_limit_ms;
using platform::sdl_host::window;

void poll() {
  if (!window.video) return;
  platform::sdl_host::restore_title_if_due();
  platform::sdl_host::show_why();
  platform::sdl_host::present_if_due();
  // A busy program's poll only takes in what came; a waiting program's sleeps until the next
  // event or the next moment its answers may change (a tick of the clock it reads, the end of
  // a quick click), or the window title's.
  int limit_ms = 0;
  uint64_t until_ms;
  if (platform::program_waiting(&until_ms)) {
    limit_ms = platform::waiting_sleep_ms(now_us(), until_ms, window.title_until_us,
                                          platform::sdl_host::kLongestSleepMs);
  }
  pump_and_wait(wait_limit_ms(limit_ms));
  platform::sdl_host::present_if_due();
}

void delay(unsigned ms) {
  const int64_t until = now_us() + static_cast<int64_t>(ms) * 1000;
  if (!window.video) {
    if (ms) SDL_Delay(ms);
    return;
  }
  for (;;) {
    platform::sdl_host::present_if_due();
    const int64_t left_us = until - now_us();
    if (left_us <= 0 || platform::delay_ends_now()) break;
    pump_and_wait(wait_limit_ms(static_cast<int>(std::min<int64_t>((left_us + 999) / 1000, 1000))));
  }
  pump_and_wait(0);
  platform::sdl_host::present_if_due();
}

uint64_t now_ms() { return static_cast<uint64_t>(now_us() / 1000); }

}  // namespace host
