// Panels, buttons and texts over the graphics library's current state.
#include "toolkit/draw.h"

#include <cstdio>
#include <utility>

#include "platform/graphics/graphics.h"
#include "platform/devices/pc.h"

namespace {

constexpr unsigned kSolidPattern = 0xFFFF;
constexpr int kWidth2 = 2;  // drawn one pixel wide, as thickness 1

constexpr int kBitmapFont = 0;
constexpr int kHorizontal = 0;
constexpr int kLeftText = 0;
constexpr int kCentreText = 1;
constexpr int kTopText = 2;

void whole_screen(int clip) { setviewport(0, 0, getmaxx(), getmaxy(), clip); }

// The full-screen viewport whose top left corner is pixel (1, 1).
void origin_one_one(int clip) { setviewport(1, 1, getmaxx(), getmaxy(), clip); }

// Writes the library's message for a start-up failure in text mode, waits for a key and ends
// the program with status 1.
[[noreturn]] void graphics_failure(int code) {
  char message[160];
  std::snprintf(message, sizeof message, "Errore grafico: %s\n", grapherrormsg(code));
  console_write(message);
  console_write("Premere un tasto per terminare...");
  console_wait_key();
  exit_program(1);
}

// The frame of a window: a double white edge at the top and left, a groove two to five pixels
// inside and a dark grey shadow two pixels outside the bottom and right edges. t and b are the
// top and bottom rows, s the start of the bottom shadow, e the top of the right one.
void draw_window_frame(int x1, int x2, int t, int b, int s, int e) {
  setcolor(WHITE);
  line(x1, b, x1, t);
  line(x1 + 1, b - 1, x1 + 1, t + 1);
  line(x1, t, x2, t);
  line(x1 + 1, t + 1, x2 - 1, t + 1);
  line(x1 + 3, b - 3, x2 - 3, b - 3);
  line(x1 + 2, b - 2, x2 - 2, b - 2);
  line(x2 - 3, b - 3, x2 - 3, t + 5);
  line(x2 - 2, b - 2, x2 - 2, t + 4);
  setcolor(DARKGRAY);
  line(x1 + 5, b - 5, x1 + 5, t + 5);
  line(x1 + 5, t + 5, x2 - 5, t + 5);
  line(s, b + 2, x2, b + 2);
  line(x2 + 2, b + 2, x2 + 2, e);
}

// The opening panels are thick (three-pixel) solid rectangles drawn one inside the next with
// no pause between them, so only what they leave together shows. These draw that directly, as
// one thin span a row in the drawing colour, the same pixels as the rectangles one by one: a
// thick rectangle (l, t)-(r, b) covers rows t-1..t+1 and b-1..b+1 from l to r, and columns
// l-1..l+1 and r-1..r+1 from t to b. Thin solid lines are left in force.

// Rectangles from columns l to r whose top and bottom rows open out, one row a step, from
// next to each other to top and bottom: rows top-1..bottom+1 from l to r, and the sides one
// column further out from top to bottom.
void open_rows(int l, int r, int top, int bottom) {
  setlinestyle(SOLID_LINE, kSolidPattern, NORM_WIDTH);
  if (l > r) std::swap(l, r);
  line(l, top - 1, r, top - 1);
  for (int y = top; y <= bottom; ++y) line(l - 1, y, r + 1, y);
  line(l, bottom + 1, r, bottom + 1);
}

// The n rectangles (c-i, top)-(c+i, bottom), i = 1..n: the panel opening sideways from column c.
void open_columns(int c, int n, int top, int bottom) {
  setlinestyle(SOLID_LINE, kSolidPattern, NORM_WIDTH);
  if (top > bottom) std::swap(top, bottom);
  for (int y = top - 1; y <= bottom + 1; ++y) {
    const bool side = y >= top && y <= bottom;  // the rectangles' sides reach the row
    line(c - n - side, y, c + n + side, y);
  }
}

// Black rectangle, light grey fill and thin solid lines on the whole screen with clipping.
void button_state() {
  whole_screen(1);
  setlinestyle(SOLID_LINE, kSolidPattern, NORM_WIDTH);
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  setcolor(BLACK);
  setbkcolor(BLACK);
}

// A button label, black one pixel right of and below the white one, centred at (x, y) of the
// current viewport.
void button_label(int x, int y, const char* label) {
  settextstyle(kBitmapFont, kHorizontal, 1);
  settextjustify(kCentreText, kCentreText);
  setcolor(BLACK);
  outtextxy(x + 1, y + 1, label);
  setcolor(WHITE);
  outtextxy(x, y, label);
}

// The outer frame and the bevel of a big button: top and left lines in one colour, bottom and
// right ones in the other, three pixels deep, then the light grey face.
void big_button_body(int x1, int y1, int x2, int y2, int frame_colour, int top_left,
                     int bottom_right) {
  whole_screen(0);
  setcolor(frame_colour);
  rectangle(x1, y1, x2, y2);
  setcolor(top_left);
  for (int i = 1; i <= 3; ++i) line(x1 + i, y1 + 1, x1 + i, y2 - i);
  for (int i = 1; i <= 3; ++i) line(x1 + 1, y1 + i, x2 - i, y1 + i);
  setcolor(bottom_right);
  for (int i = 1; i <= 3; ++i) line(x1 + i, y2 - i, x2 - 1, y2 - i);
  for (int i = 1; i <= 3; ++i) line(x2 - i, y1 + i, x2 - i, y2 - 1);
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(x1 + 4, y1 + 4, x2 - 4, y2 - 4);
}

// A big button's label: dark grey at (dx, dy), then white at (wx, wy) of the current viewport.
void big_button_label(int dx, int dy, int wx, int wy, const char* label) {
  settextstyle(kBitmapFont, kHorizontal, 1);
  settextjustify(kCentreText, kCentreText);
  setcolor(DARKGRAY);
  outtextxy(dx, dy, label);
  setcolor(WHITE);
  outtextxy(wx, wy, label);
}

// The text in the given style at (x, y) of the current viewport: 0 plain, 1 with a black
// shadow, 2 engraved (white below right, dark grey on top); any other in the colour in force.
void styled_text(int x, int y, int style, int colour, const char* text) {
  switch (style) {
    case 0:
      setcolor(colour);
      outtextxy(x, y, text);
      break;
    case 1:
      setcolor(BLACK);
      outtextxy(x + 1, y + 1, text);
      setcolor(colour);
      outtextxy(x, y, text);
      break;
    case 2:
      setcolor(WHITE);
      outtextxy(x + 1, y + 1, text);
      setcolor(DARKGRAY);
      outtextxy(x, y, text);
      break;
    default:
      outtextxy(x, y, text);
      break;
  }
}

}  // namespace

int16_t start_graphics() {
  int code = registerbgidriver(&EGAVGA_driver);
  if (code < 0) graphics_failure(code);
  const BgiFontData* const fonts[] = {&triplex_font, &small_font, &sansserif_font};
  for (const BgiFontData* font : fonts) {
    code = registerbgifont(font);
    if (code < 0) graphics_failure(code);
  }
  int driver = VGA;
  int mode = VGAHI;
  initgraph(&driver, &mode, "");
  code = graphresult();
  if (code != grOk) graphics_failure(code);
  return 0;
}

void draw_tunnel_frame(int16_t colour) {
  // 223 thick rectangles from the edge inwards, (2i, 1.5i)-(639-2i, 479-1.5i), top and bottom
  // truncated, drawn with no pause: after 160 of them the sides cross the centre, and the
  // whole screen is in the colour. That is drawn as one thin line a row.
  whole_screen(0);
  setlinestyle(SOLID_LINE, kSolidPattern, NORM_WIDTH);
  setcolor(colour);
  for (int y = 0; y <= getmaxy(); ++y) line(0, y, getmaxx(), y);
}

void draw_background_grid(int16_t colour) {
  whole_screen(1);
  setcolor(colour);
  for (int i = 1; i <= getmaxx() / 10; ++i) line(10 * i, 0, 10 * i, getmaxy());
  for (int i = 1; i <= getmaxy() / 10; ++i) line(0, 10 * i, getmaxx(), 10 * i);
}

void draw_bevel_box(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t raised) {
  origin_one_one(1);
  setlinestyle(SOLID_LINE, kSolidPattern, kWidth2);
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(x1, y1, x2, y2);
  if (raised != 0) {
    setcolor(WHITE);
    line(x1, y2 - 1, x1, y1);
    line(x1, y1, x2 - 1, y1);
    setcolor(DARKGRAY);
    line(x1 + 1, y2, x2, y2);
    line(x2, y2, x2, y1 + 1);
  } else {
    setcolor(DARKGRAY);
    line(x1, y2, x1, y1);
    line(x1, y1, x2, y1);
    setcolor(WHITE);
    line(x1, y2, x2, y2);
    line(x2, y2, x2, y1);
  }
  setviewport(x1 + 2, y1 + 2, x2 - 2, y2 - 2, 0);
}

void draw_window(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  whole_screen(1);
  setlinestyle(SOLID_LINE, kSolidPattern, kWidth2);
  setfillstyle(SOLID_FILL, LIGHTGRAY);
  bar(x1, y1 + 1, x2, y2);
  setcolor(LIGHTGRAY);
  rectangle(x1, y1, x2 + 1, y2 + 1);
  draw_window_frame(x1, x2, y1, y2, x1 + 1, y1);
  setviewport(x1 + 10, y1 + 10, x2 - 6, y2 - 6, 1);
}

void draw_opening_window(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  origin_one_one(1);
  setcolor(colour);
  const int h = (y2 - y1) / 2;
  const int m = y1 + h;
  // The rectangles (x1, m-k)-(x2, m+k+1), k = 0..h-1: the inside fills from its middle row.
  if (h > 0) open_rows(x1, x2, m - h + 1, m + h);
  const int t = y1;
  const int b = y1 + 2 * h;
  setlinestyle(SOLID_LINE, kSolidPattern, NORM_WIDTH);
  draw_window_frame(x1, x2, t, b, x1, t - 1);
  setviewport(x1 + 10, y1 + 10, x2 - 6, b - 6, 1);
}

void draw_opening_frame(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  origin_one_one(0);
  setcolor(LIGHTGRAY);
  int right = x2;
  int bottom = y2;
  if (getmaxx() <= right - x1) right = 636;
  if (getmaxy() <= bottom - y1) bottom = 476;
  if (right - x1 > bottom - y1) {
    // w-2 rectangles (c-i, y1+1)-(c+i, bottom) about the centre column c = x1 + w.
    const int w = (right - x1) / 2;
    if (w - 2 > 0) open_columns(x1 + w, w - 2, y1 + 1, bottom);
  } else {
    // h-2 rectangles (x1, c-i)-(right, c+i) about the centre row c = y1 + h.
    const int h = (bottom - y1) / 2;
    if (h - 2 > 0) open_rows(x1, right, y1 + h - (h - 2), y1 + h + (h - 2));
  }
  setbkcolor(BLACK);
  setlinestyle(SOLID_LINE, kSolidPattern, kWidth2);
  setcolor(WHITE);
  line(x1, y1, right, y1);
  line(x1, y1, x1, bottom);
  line(x1 + 6, bottom - 6, right - 6, bottom - 6);
  line(right - 6, bottom - 6, right - 6, y1 + 6);
  setcolor(DARKGRAY);
  line(x1 + 6, y1 + 6, right - 6, y1 + 6);
  line(x1 + 6, y1 + 6, x1 + 6, bottom - 6);
  line(x1, bottom, right, bottom);
  line(right, bottom, right, y1);
  line(right + 1, bottom + 1, right + 1, y1 + 1);
  line(x1, bottom + 1, right, bottom + 1);
  setviewport(x1 + 10, y1 + 10, right - 10, bottom - 8, 0);
}

void draw_button(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* label) {
  button_state();
  rectangle(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
  bar(x1, y1, x2, y2);
  setcolor(WHITE);
  line(x1, y2, x1, y1);
  line(x1 + 1, y2 - 1, x1 + 1, y1 + 1);
  line(x1, y1, x2, y1);
  line(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
  setcolor(DARKGRAY);
  line(x1, y2, x2, y2);
  line(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
  line(x2, y2, x2, y1);
  line(x2 - 1, y2 - 1, x2 - 1, y1 + 1);
  setviewport(x1, y1, x2, y2, 1);
  button_label((x2 - x1) / 2, (y2 - y1) / 2, label);
}

void draw_button_down(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char* label) {
  button_state();
  bar(x1 + 1, y1 + 1, x2 + 1, y2 + 1);
  rectangle(x1, y1, x2 + 1, y2 + 1);
  setviewport(x1 + 2, y1 + 2, x2 + 2, y2 + 2, 1);
  button_label((x2 - x1) / 2, (y2 - y1) / 2, label);
  delay(200);
}

void draw_big_button(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t frame_colour,
                     const char* label) {
  big_button_body(x1, y1, x2, y2, frame_colour, WHITE, DARKGRAY);
  setviewport(x1 + 4, y1 + 4, x2 - 4, y2 - 4, 1);
  const int w = x2 - x1 - 8;
  const int h = y2 - y1 - 8;
  big_button_label(w / 2 + 1, h / 2 + 2, (w - 2) / 2 + 1, (h - 2) / 2 + 2, label);
  whole_screen(1);
}

void draw_big_button_down(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t frame_colour,
                          const char* label) {
  big_button_body(x1, y1, x2, y2, frame_colour, DARKGRAY, WHITE);
  setviewport(x1 + 2, y1 + 4, x2 - 4, y2 - 4, 1);
  big_button_label((x2 - x1 + 4) / 2, (y2 - y1 - 4) / 2, (x2 - x1 + 2) / 2, (y2 - y1 - 6) / 2,
                   label);
  whole_screen(1);
}

void draw_text_at(int16_t x, int16_t y, int16_t font, int16_t size, int16_t style, int16_t colour,
                  const char* text) {
  whole_screen(1);
  settextstyle(font, kHorizontal, size);
  settextjustify(kLeftText, kTopText);
  styled_text(x, y, style, colour, text);
}

void draw_text_centred(int16_t y, int16_t font, int16_t size, int16_t style, int16_t colour,
                       const char* text) {
  viewporttype vp;
  getviewsettings(&vp);
  settextstyle(font, kHorizontal, size);
  settextjustify(kCentreText, kTopText);
  styled_text((vp.right - vp.left) / 2, y, style, colour, text);
}

void draw_centred_shadow_text(int16_t y, int16_t colour, const char* text) {
  viewporttype vp;
  getviewsettings(&vp);
  const int w = vp.right - vp.left;
  settextjustify(kCentreText, kTopText);
  setcolor(DARKGRAY);
  outtextxy(w / 2, y, text);
  setcolor(colour);
  outtextxy((w - 1) / 2, y - 1, text);
}
