// The mouse: the shared register record every driver call passes through, showing and hiding
// the pointer, and the start-up that resets the driver with a pointer shape, confines the
// pointer to the screen and centres it.
//
// Polling: poll_mouse(regs) (driver service 3 into the program's mouse_regs); then
// left_button_down(regs) tells the left button (bit 0 of bx), regs.cx and regs.dx the position
// in pixels.
#pragma once

#include <cstdint>

// The four driver registers, with the meaning the service in ax gives them.
struct MouseRegs {
  int16_t ax, bx, cx, dx;
};

// Performs mouse driver service ax with the four values and stores the results back. For the
// pointer-shape service (9) dx is the offset of the mask block in the pointer shape table.
void mouse_call(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);
// Shows / hides the pointer (counted by the driver); mouse_regs is left untouched.
void show_pointer();
void hide_pointer();
// Polls driver service 3 into regs: bx the buttons, cx and dx the pointer position.
void poll_mouse(MouseRegs& regs);
// True when the last poll found the left button down (bit 0 of regs.bx).
bool left_button_down(const MouseRegs& regs);
// Polls until the left button is up; regs then holds the position read with the release.
void wait_for_release(MouseRegs& regs);
// Resets the driver with pointer shape 0..14 (any other index: the arrow, 0), limits the
// pointer to (0..638, 0..478), centres it at (319, 239) and shows it, through regs (ax is 3
// afterwards). Without a driver leaves
// graphics mode, writes "Driver del mouse non presente." and ends with status 1.
void start_mouse(MouseRegs& regs, int16_t shape);
