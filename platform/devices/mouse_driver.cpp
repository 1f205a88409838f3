// The mouse driver of the PC: the interrupt 33h services 0 (reset), 1 and 2 (show and hide,
// counted), 3 (position and buttons), 4 (set position), 7 and 8 (limits) and 9 (graphics
// pointer shape), over the pointer position and left button that the host reports.
//
// Not emulated: mickeys, acceleration and sensitivity, the right and middle buttons, press and
// release counters, event handlers, text-mode cursors, light pen, and every other service
// (their registers come back unchanged).
//
// The pointer never touches the frame: compose_display() lays it over a copy.
#include "platform/devices/mouse_driver.h"

#include <algorithm>
#include <cstring>

#include "platform/devices/pc.h"
#include "platform/display/frame.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace platform {
namespace {

// The driver of the bound machine.
MouseDriver& driver() { return machine().mouse; }

int clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

int signed16(uint16_t v) { return static_cast<int16_t>(v); }

// A reset restores everything but what belongs to the hand on the mouse and to the program's
// way of reading it: the button (and whether it is held since a dropped press), the count of
// the user's actions and the time outside polls at the last read. A press not yet reported is
// dropped.
void reset_driver() {
  MouseState& state = driver().state;
  const MouseState before = state;
  state = MouseState{};
  state.button = before.button;
  state.held_dropped = before.held_dropped;
  state.moves = before.moves;
  state.read_unpolled = before.read_unpolled;
  touch_display();
}

// The user's actions so far: button changes, moves of the free pointer, keys.
uint64_t user_actions() {
  MouseState& state = driver().state;
  return state.moves + keyboard_arrivals();
}

// Whether the press kept for service 3 is still to be acted on.
bool press_still_stands() {
  MouseState& state = driver().state;
  return state.press_fresh && unpolled_ms() - state.press_unpolled <= kPressMomentMs &&
         user_actions() == state.press_actions;
}

// Service 3's answer at now.
void report(MouseRegisters& regs, uint64_t now) {
  MouseState& state = driver().state;
  if (state.press_latched) {
    state.press_latched = false;
    if (press_still_stands()) {
      // Reported where it happened, and held for a moment at least: a click that is over
      // already, or whose release comes within the moment, reads as held until its end.
      state.hold_until = now + kQuickClickMs;
      state.hold_reports = 1;
      state.quick_hold = state.press_released;
      regs.bx = 1;
      regs.cx = static_cast<uint16_t>(state.press_x);
      regs.dx = static_cast<uint16_t>(state.press_y);
      return;
    }
    if (state.button) state.held_dropped = true;
  }
  if (state.quick_hold) {
    if (user_actions() != state.press_actions ||
        (now >= state.hold_until && state.hold_reports >= kQuickClickReports)) {
      state.quick_hold = false;
    }
  }
  if (state.hold_reports < kQuickClickReports) ++state.hold_reports;
  const bool down = state.quick_hold || (state.button && !state.held_dropped);
  regs.bx = down ? 1 : 0;
  regs.cx = static_cast<uint16_t>(state.x);
  regs.dx = static_cast<uint16_t>(state.y);
}

// The display changed in the 16 rows of the pointer's shape where it stands now.
void touch_pointer_rows() {
  MouseState& state = driver().state;
  const int top = state.y - state.hot_y;
  touch_display_rows(top, top + 15);
}

// Moves the hot spot, kept within the limits: the rows of its old and its new place change.
void move_to(int x, int y) {
  MouseState& state = driver().state;
  x = clamp(x, state.min_x, state.max_x);
  y = clamp(y, state.min_y, state.max_y);
  if (x != state.x || y != state.y) {
    touch_pointer_rows();
    state.x = x;
    state.y = y;
    touch_pointer_rows();
  }
}

void set_visible_from_count() {
  MouseState& state = driver().state;
  const bool visible = state.show_count > 0;
  if (visible != state.visible) {
    state.visible = visible;
    touch_pointer_rows();
  }
}

}  // namespace

void mouse_interrupt(MouseRegisters& regs) {
  MouseState& state = driver().state;
  if (regs.ax != 3) note_news();
  if (regs.ax == 0) {
    if (!driver().driver_present || !host::mouse_driver_present()) {
      state.installed = false;
      regs.ax = 0;
      return;
    }
    reset_driver();
    regs.ax = 0xFFFF;  // installed
    regs.bx = 2;       // number of buttons
    return;
  }
  if (!state.installed) return;
  switch (regs.ax) {
    case 1:
      if (state.show_count < 1) ++state.show_count;
      set_visible_from_count();
      break;
    case 2:
      --state.show_count;
      set_visible_from_count();
      break;
    case 3: {
      poll_host();
      report(regs, host::now_ms());
      state.read_unpolled = unpolled_ms();
      uint16_t* const last_report = driver().last_report;
      if (regs.bx != last_report[0] || regs.cx != last_report[1] || regs.dx != last_report[2]) {
        note_news();
        last_report[0] = regs.bx;
        last_report[1] = regs.cx;
        last_report[2] = regs.dx;
      }
      return;
    }
    case 4:
      move_to(signed16(regs.cx), signed16(regs.dx));
      break;
    case 7:
    case 8: {
      int lo = signed16(regs.cx), hi = signed16(regs.dx);
      if (lo > hi) std::swap(lo, hi);
      if (regs.ax == 7) {
        state.min_x = lo;
        state.max_x = hi;
      } else {
        state.min_y = lo;
        state.max_y = hi;
      }
      move_to(state.x, state.y);
      break;
    }
    case 9: {
      if (!regs.es) break;
      const uint8_t* block = static_cast<const uint8_t*>(regs.es) + regs.dx;
      // 32 little-endian words: the screen mask, then the pointer mask.
      for (int row = 0; row < 16; ++row) {
        state.screen_mask[row] = static_cast<uint16_t>(block[2 * row] | block[2 * row + 1] << 8);
        state.pointer_mask[row] =
            static_cast<uint16_t>(block[32 + 2 * row] | block[32 + 2 * row + 1] << 8);
      }
      state.hot_x = signed16(regs.bx);
      state.hot_y = signed16(regs.cx);
      touch_display();
      break;
    }
    default:
      break;
  }
}

void mouse_host_motion(int x, int y) {
  MouseState& state = driver().state;
  const int was_x = state.x, was_y = state.y;
  move_to(x, y);
  if (state.x != was_x || state.y != was_y) note_news();
  // A held button's press is still going on however the pointer moves.
  if (!state.button && (state.x != was_x || state.y != was_y)) ++state.moves;
}

void mouse_host_button(bool down) {
  MouseState& state = driver().state;
  if (down == state.button) return;
  note_news();
  state.button = down;
  ++state.moves;
  if (down) {
    state.press_latched = true;
    state.press_x = state.x;
    state.press_y = state.y;
    state.press_unpolled = unpolled_ms();
    state.press_fresh = state.press_unpolled - state.read_unpolled <= kPressMomentMs;
    state.press_released = false;
    state.quick_hold = false;
  } else {
    state.held_dropped = false;
    if (state.press_latched) {
      state.press_released = true;
    } else if (state.hold_reports > 0 &&
               (host::now_ms() < state.hold_until || state.hold_reports < kQuickClickReports)) {
      state.quick_hold = true;  // reported a moment ago: held until the moment ends
    }
  }
  state.press_actions = user_actions();
}

uint64_t mouse_next_change_ms() {
  MouseState& state = driver().state;
  return state.quick_hold ? state.hold_until : UINT64_MAX;
}

void mouse_set_driver_present(bool present) { driver().driver_present = present; }

void compose_display(uint8_t* out, bool with_pointer) {
  if (with_pointer) {
    compose_display_rows(out, 0, kFrameHeight - 1);
  } else {
    std::memcpy(out, frame_pixels(), kFramePixels);
  }
}

void compose_display_rows(uint8_t* out, int y1, int y2) {
  MouseState& state = driver().state;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, kFrameHeight - 1);
  if (y1 > y2) return;
  const size_t from = static_cast<size_t>(y1) * kFrameWidth;
  std::memcpy(out + from, frame_pixels() + from, static_cast<size_t>(y2 - y1 + 1) * kFrameWidth);
  if (!state.visible) return;
  const int left = state.x - state.hot_x, top = state.y - state.hot_y;
  for (int row = 0; row < 16; ++row) {
    const int y = top + row;
    if (y < y1 || y > y2) continue;
    for (int col = 0; col < 16; ++col) {
      const int x = left + col;
      if (x < 0 || x >= kFrameWidth) continue;
      const uint16_t bit = static_cast<uint16_t>(0x8000 >> col);
      uint8_t& px = out[y * kFrameWidth + x];
      px = static_cast<uint8_t>((px & ((state.screen_mask[row] & bit) ? 0xF : 0)) ^
                                ((state.pointer_mask[row] & bit) ? 0xF : 0));
    }
  }
}

const MouseState& mouse_state() { return driver().state; }

void mouse_reset_state() {
  driver() = MouseDriver{};
  touch_display();
}

}  // namespace platform
