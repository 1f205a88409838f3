// The text entry field, the key reader, the keyboard flush and the warning tone.
//
// The field takes every key typed while it is open: the keys waiting when it opens are
// dropped, and from then on a key is taken as soon as the cursor cell has been blanked
// (the blink waits watch the keyboard), keys typed during a warning tone after it, in order.
#include "toolkit/textfield.h"

#include <cstring>

#include "platform/graphics/graphics.h"
#include "platform/devices/pc.h"

namespace {

constexpr int16_t kEnter = 13;
constexpr int16_t kBackspace = 8;
constexpr int16_t kLeftArrow = 1075;

constexpr char kCursorGlyph[] = "\xB3";  // vertical bar
constexpr char kEraserGlyph[] = "\xDB";  // full block

constexpr unsigned kCursorOnMs = 120;
constexpr unsigned kCursorOffMs = 60;

// Letters, digits and , - . : ; _ are drawn; every other stored character leaves its cell blank.
bool is_drawn_character(int c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == ',' || c == '-' || c == '.' || c == ':' || c == ';' || c == '_';
}

// One 8 x 8 character cell at (x, y) in the colour.
void draw_cell(int x, int y, int colour, const char* glyph) {
  setcolor(colour);
  outtextxy(x, y, glyph);
}

// Waits ms milliseconds as 1 ms steps would and returns true as soon as a key is waiting (one
// wait for the host, which sleeps through it). The last millisecond is a keyboard poll, so
// that the host runs at least once in every wait.
bool wait_for_key(unsigned ms) {
  if (platform::delay_until_key(ms - 1)) return true;
  return kbhit() != 0;
}

// Blinks the cursor at (p, y) until a key is waiting; the cell is blank when it returns.
void blink_until_key(int p, int y) {
  while (!platform::keyboard_waiting()) {
    draw_cell(p, y, BLACK, kCursorGlyph);
    const bool key = wait_for_key(kCursorOnMs);
    draw_cell(p, y, LIGHTGRAY, kEraserGlyph);
    if (key) return;
    wait_for_key(kCursorOffMs);
  }
}

}  // namespace

void draw_text_field(const char* label, const char* buffer, int16_t max_length, int16_t colour,
                     int16_t x, int16_t y, int16_t label_mode) {
  setviewport(0, 0, getmaxx(), getmaxy(), 1);
  settextstyle(0, 0, 1);
  settextjustify(0, 2);

  setcolor(RED);
  if (label_mode == 0) {
    outtextxy(x - 8 * static_cast<int>(std::strlen(label)) - 10, y, label);
  } else if (label_mode > 0) {
    outtextxy(x - 128, y, label);
  }

  setcolor(colour);
  outtextxy(x, y, buffer);

  const int r = x + 8 * max_length + 10;
  setcolor(WHITE);
  rectangle(x - 6, y - 6, r, y + 10);
  setcolor(DARKGRAY);
  line(x - 6, y + 10, x - 6, y - 6);
  line(x - 6, y - 6, r, y - 6);
}

void blank_cursor_cell(int16_t x, int16_t y) {
  draw_cell(x, y, BLACK, kCursorGlyph);
  draw_cell(x, y, LIGHTGRAY, kEraserGlyph);
}

int16_t edit_text_field(const char* label, char* buffer, int16_t max_length, int16_t colour,
                        int16_t x, int16_t y, int16_t label_mode) {
  draw_text_field(label, buffer, max_length, colour, x, y, label_mode);

  int16_t n = static_cast<int16_t>(std::strlen(buffer));
  int p = x + 8 * n;

  flush_keyboard();
  platform::keyboard_set_text_entry(true);
  for (;;) {
    blink_until_key(p, y);
    const int16_t key = read_key();
    if ((key == kBackspace || key == kLeftArrow) && n > 0) {
      --n;
      p -= 8;
      draw_cell(p, y, LIGHTGRAY, kEraserGlyph);
    } else if (key >= 32 && key <= 126 && n < max_length) {
      buffer[n] = static_cast<char>(key);
      ++n;
      if (is_drawn_character(key)) {
        const char glyph[2] = {static_cast<char>(key), '\0'};
        draw_cell(p, y, colour, glyph);
      }
      p += 8;
    } else if (key == kEnter) {
      break;
    } else {
      error_beep();
    }
  }
  platform::keyboard_set_text_entry(false);
  buffer[n] = '\0';
  return n;
}

int16_t read_key() {
  const int code = getch();
  if (code == 0) return static_cast<int16_t>(1000 + getch());
  return static_cast<int16_t>(code);
}

void flush_keyboard() {
  while (kbhit()) getch();
}

void error_beep() {
  for (int i = 0; i < 4; ++i) {
    sound(659);
    delay(20);
    sound(880);
    delay(20);
  }
  nosound();
}
