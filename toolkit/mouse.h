// The mouse: the shared register record every driver call passes through, showing and hiding
// the pointer, and the start-up that resets the driver with a pointer shape, confines the
// pointer to the screen and centres it.
//
// Polling: mouse_regs.ax = 3; mouse_call(mouse_regs.ax, mouse_regs.bx, mouse_regs.cx,
// mouse_regs.dx); then bit 0 of bx is the left button, cx and dx the position in pixels.
#pragma once

#include <cstdint>

// The four driver registers, with the meaning the service in ax gives them.
struct MouseRegs {
  int16_t ax, bx, cx, dx;
};
// The record every poller passes to mouse_call; ax is 3 after start_mouse.
extern MouseRegs mouse_regs;

// Performs mouse driver service ax with the four values and stores the results back. For the
// pointer-shape service (9) dx is the offset of the mask block in the pointer shape table.
void mouse_call(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);
// Shows / hides the pointer (counted by the driver); mouse_regs is left untouched.
void show_pointer();
void hide_pointer();
// Resets the driver with pointer shape 0..14 (any other index: the arrow, 0), limits the
// pointer to (0..638, 0..478), centres it at (319, 239) and shows it. Without a driver leaves
// graphics mode, writes "Driver del mouse non presente." and ends with status 1.
void start_mouse(int16_t shape);
