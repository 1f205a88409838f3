// What the window host works out before it shows the frame, apart from SDL and the display:
// where the picture lies in a window of a given size, which part of the frame changed since the
// last present, the picture's pixels written into the window's 32-bit pixels, and a window
// position as a frame position. Pure functions over what they are handed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// The picture's place in a window: the largest whole scale at which 640 x 480 fits (at least
// 1), and the window pixel of the frame's top left corner, centred on the letterbox bars.
struct Placement {
  int scale = 1, left = 0, top = 0;
};
Placement place_picture(int window_width, int window_height);

// The first column below end where rows a and b differ, else end; eight columns a step.
int first_difference(const uint8_t* a, const uint8_t* b, int end);
// The last column above start where rows a and b (of the frame's width) differ, else start.
int last_difference(const uint8_t* a, const uint8_t* b, int start);

// A rectangle of frame pixels, bounds inclusive; empty when y1 > y2.
struct FrameRect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool empty() const { return y1 > y2; }
};
// The smallest rectangle within rows y1..y2 holding every pixel where the frames now and
// shown (640 x 480 colour indices each) differ; empty when those rows are equal.
FrameRect changed_rect(const uint8_t* now, const uint8_t* shown, int y1, int y2);

// Writes the frame's pixels of the rectangle r (colour indices, of which the low 4 bits count)
// as colours[index] into 4-byte window pixels (pitch bytes a row), each a scale x scale square
// at the placement's left and top.
void paint(uint8_t* pixels, int pitch, const uint32_t colours[16], const uint8_t* frame,
           const Placement& at, const FrameRect& r);

// A window coordinate (x or y) as the frame's along the same axis, size its number of frame
// pixels: the letterbox bars lie outside the frame and give its nearest edge.
int window_to_frame(int v, int origin, int scale, int size);

// How long (ms, rounded up, 0 at least) a poll of a waiting program may sleep at now_us: until
// the program's answers may change (until_ms; UINT64_MAX for never), the title's message ends
// (title_until_us; 0 for none), or longest_ms at most.
int waiting_sleep_ms(int64_t now_us, uint64_t until_ms, int64_t title_until_us, int longest_ms);

}  // namespace platform
