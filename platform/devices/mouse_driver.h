// The mouse driver: the interrupt 33h services the program uses, over the host's pointer.
// Services: 0 reset, 1 show, 2 hide (counted), 3 position and buttons, 4 set position,
// 7 and 8 limits, 9 graphics pointer shape. The pointer is never drawn into the frame:
// compose_display() lays it over a copy when a host shows or saves the frame.
#pragma once

#include <cstdint>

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
// reported) and the left button. A press and its release that arrive between two polls are
// not lost: the next service 3 reports the button down at the press position.
void mouse_host_motion(int x, int y);
void mouse_host_button(bool down);
// When false, service 0 answers that no driver is installed.
void mouse_set_driver_present(bool present);

// Copies the frame into out (640 x 480 indices) with the pointer composited over it when it
// is shown: each pixel AND screen mask, then XOR pointer mask (on all four colour bits).
void compose_display(uint8_t* out, bool with_pointer = true);

// Driver state, for tests and hosts.
struct MouseState {
  int x, y;              // hot-spot position in frame pixels, always within the limits
  bool button;           // left button held (as the host last said)
  int show_count;        // shows minus hides since the reset, never above 1; 1 = shown
  bool visible;          // pointer drawn over the frame (show_count == 1)
  int min_x, max_x, min_y, max_y;  // limits of the position, inclusive
  int hot_x, hot_y;      // hot spot within the 16 x 16 shape
  uint16_t screen_mask[16], pointer_mask[16];  // row 0 first, bit 15 the leftmost pixel
  bool press_latched;    // a press not yet reported by service 3
  int press_x, press_y;  // where that press happened
  bool installed;        // false after a reset that found no driver: services do nothing
};
const MouseState& mouse_state();
// Power-on state: driver installed, pointer hidden and centred, full-screen limits, arrow.
void mouse_reset_state();

}  // namespace platform
