// The mouse driver: the interrupt 33h services the program uses, over the host's pointer.
// Services: 0 reset, 1 show, 2 hide (counted), 3 position and buttons, 4 set position,
// 7 and 8 limits, 9 graphics pointer shape. The pointer is never drawn into the frame:
// compose_display() lays it over a copy when a host shows or saves the frame. The calls act on
// the driver of the machine bound now (machine.h).
#pragma once

#include <cstdint>

#include "platform/display/frame.h"

namespace platform {

// The four registers, in and out. es is the segment of service 9's mask block: with it the
// block lies at es + dx (the program passes its block in es and 0 in dx).
struct MouseRegisters {
  uint16_t ax, bx, cx, dx;
  const void* es;
};

// Performs the service named in ax and writes the results back into the registers.
void mouse_interrupt(MouseRegisters& regs);

// Host side: the pointer position in frame pixels (kept within the driver's limits when it is
// reported) and the left button.
//
// A press is kept until service 3 reports it, and is reported only while it is still the
// user's latest action, at the place where it was made. It is dropped when the program spent
// more than kPressMomentMs outside its polls (pc.h's unpolled_ms) from its last read of the
// mouse to the press, or from the press to the report; and when the pointer moved after its
// release or a key came after it. A button held since a dropped press reads as up until it is
// released. A reported press reads as held for its first kQuickClickReports reports and
// kQuickClickMs at least (ended early by the user's next action), so that a quick click, whose
// press and release both come between two polls or right after the first, counts wherever the
// program looks for a click: the month buttons read the button three times before they look
// for its release.
void mouse_host_motion(int x, int y);
void mouse_host_button(bool down);
constexpr uint64_t kPressMomentMs = 100;
constexpr uint64_t kQuickClickMs = 50;
constexpr int kQuickClickReports = 3;
// The next moment at which service 3 reports something else without any input (the end of a
// quick click's hold), or UINT64_MAX: a host that sleeps between polls wakes then.
uint64_t mouse_next_change_ms();
// When false, service 0 answers that no driver is installed.
void mouse_set_driver_present(bool present);

// Copies the frame into out (640 x 480 indices) with the pointer composited over it when it
// is shown: each pixel AND screen mask, then XOR pointer mask (on all four colour bits).
void compose_display(uint8_t* out, bool with_pointer = true);
// The same for rows y1..y2 of out only (cut to the frame); the other rows are left as they are.
void compose_display_rows(uint8_t* out, int y1, int y2);

// Driver state, for tests and hosts; as it is made, it is the power-on state: driver
// installed, pointer hidden and centred, full-screen limits, the arrow.
struct MouseState {
  int x = kFrameWidth / 2, y = kFrameHeight / 2;  // hot-spot position in frame pixels, always
                                                  // within the limits
  bool button = false;   // left button held (as the host last said)
  int show_count = 0;    // shows minus hides since the reset, never above 1; 1 = shown
  bool visible = false;  // pointer drawn over the frame (show_count == 1)
  int min_x = 0, max_x = kFrameWidth - 1;   // limits of the position, inclusive
  int min_y = 0, max_y = kFrameHeight - 1;
  int hot_x = 0, hot_y = 0;  // hot spot within the 16 x 16 shape
  // The shape, row 0 first, bit 15 the leftmost pixel: at power-on the driver's arrow,
  // pointing up and left with its hot spot at the tip.
  uint16_t screen_mask[16] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                              0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0x787F, 0xF87F, 0xFC7F};
  uint16_t pointer_mask[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                               0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};
  bool press_latched = false;  // a press not yet reported by service 3
  int press_x = 0, press_y = 0;  // where that press happened
  uint64_t press_unpolled = 0;   // unpolled_ms() when it came
  bool press_fresh = false;      // it came while the program was still reading the mouse
  bool press_released = false;   // its release came too, before a poll reported the press
  uint64_t press_actions = 0;    // the user's actions counted after the press (or its release)
  bool held_dropped = false;     // the button is held since a dropped press: reads as up
  bool quick_hold = false;       // a released press is being reported as held
  uint64_t hold_until = 0;       // the last report's press is held until then (host clock, ms)
  int hold_reports = 0;          // reports of it so far
  uint64_t read_unpolled = 0;    // unpolled_ms() at the end of the last service 3
  uint64_t moves = 0;            // the user's button changes and moves of the free pointer so far
  bool installed = true;         // false after a reset that found no driver: services do nothing
};

// The whole driver of one machine (machine.h): its state, service 3's last answer and whether
// a driver is installed at all.
struct MouseDriver {
  MouseState state;
  uint16_t last_report[3] = {0xFFFF, 0xFFFF, 0xFFFF};  // service 3's last bx, cx, dx
  bool driver_present = true;  // what mouse_set_driver_present last said
};

const MouseState& mouse_state();
// Puts the bound machine's driver back to its power-on state.
void mouse_reset_state();

}  // namespace platform
