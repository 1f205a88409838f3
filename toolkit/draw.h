// Panels, buttons and texts: starting the graphics mode and the drawing primitives every
// screen is built from. Each routine sets the graphics state it needs and leaves a known
// viewport behind (absolute screen pixels), which callers use to place what they draw next.
// None of them shows or hides the mouse pointer.
//
// "Origin (1, 1)" routines (bevel box, opening window, opening frame) draw in a full-screen
// viewport whose top left is screen pixel (1, 1): their pixels land one right of and one
// below the coordinates given. Rectangles are inclusive with x1 < x2 and y1 < y2.
#pragma once

#include <cstdint>

// Registers the linked driver and fonts and enters 640 x 480 16-colour mode; returns 0. On
// failure writes the library's message in text mode, waits for a key and ends with status 1.
int16_t start_graphics();

// Fills the whole screen with the colour as a tunnel of thick rectangles from the edge inwards.
// Leaves: whole-screen viewport, clipping off, solid lines of thickness 1.
void draw_tunnel_frame(int16_t colour);
// Vertical lines every 10 pixels from x 10, horizontal ones every 10 from y 10, in the colour.
// Leaves: whole-screen viewport, clipping on, the colour as drawing colour.
void draw_background_grid(int16_t colour);
// A light grey box with a one-pixel bevel (raised 0: sunken, other: raised); origin (1, 1).
// Leaves: viewport (x1+2, y1+2, x2-2, y2-2), clipping off.
void draw_bevel_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t raised);
// A light grey window with a double white edge, a groove and a dark grey shadow.
// Leaves: viewport (x1+10, y1+10, x2-6, y2-6), clipping on.
void draw_window(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// A window whose inside fills in the colour from its middle row outwards; origin (1, 1). With
// B = y1 + 2 * ((y2 - y1) / 2) as its bottom edge, leaves viewport (x1+10, y1+10, x2-6, B-6).
void draw_opening_window(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
// A light grey panel opening from its centre (sideways when wider than tall), with a raised
// outer edge and a sunken line inside; origin (1, 1); palette entry 0 black again afterwards.
// Leaves: viewport (x1+10, y1+10, x2-10, y2-8) after clamping to the screen, clipping off.
void draw_opening_frame(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// A raised push button with its label centred. Leaves: viewport (x1, y1, x2, y2), clipping on.
void draw_button(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* label);
// The same button pressed, then a 200 ms pause. Leaves viewport (x1+2, y1+2, x2+2, y2+2).
void draw_button_down(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* label);
// A large button with a three-pixel bevel inside a frame of the colour. Leaves the whole
// screen as viewport, clipping on.
void draw_big_button(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t frame_colour,
                     const char* label);
// The large button pressed: sunken bevel, label three pixels to the right.
void draw_big_button_down(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t frame_colour,
                          const char* label);
// A text at screen pixel (x, y), left/top justified; style 0 plain, 1 shadowed, 2 engraved.
// Leaves: whole-screen viewport, clipping on.
void draw_text_at(int16_t x, int16_t y, int16_t font, int16_t size, int16_t style, int16_t colour,
                  const char* text);
// A text centred in the current viewport, y relative to it; the viewport stays.
void draw_text_centred(int16_t y, int16_t font, int16_t size, int16_t style, int16_t colour,
                       const char* text);
// A text centred in the current viewport over a dark grey copy one pixel lower, in the font
// in force; the viewport stays.
void draw_centred_shadow_text(int16_t y, int16_t colour, const char* text);
