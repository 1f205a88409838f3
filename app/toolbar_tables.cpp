// The toolbar and field tables and their hit tests.
#include "app/toolbar_tables.h"

constinit const ToolbarButton toolbar[6] = {
    {{40, 400, 100, 424}},   // <<
    {{110, 400, 170, 424}},  // >>
    {{40, 429, 170, 455}},   // draw
    {{10, 15, 60, 45}},      // setup
    {{580, 15, 630, 45}},    // exit
    {{480, 430, 615, 455}},  // archive
};

constinit const ScreenField screen_fields[1] = {
    {&FieldBuffers::forecast_edit_buffer, 18},
};

constinit const Rect screen_field_rects[1] = {
    {290, 435, 450, 450},
};

// True when (x, y) lies inside r, all four edges included.
static bool rect_holds(const Rect& r, int16_t x, int16_t y) {
  return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
}

int16_t hit_toolbar_button(int16_t x, int16_t y) {
  for (int16_t i = 0; i < 6; i++) {
    if (rect_holds(toolbar[i].rect, x, y)) return i;
  }
  return -1;
}

int16_t hit_screen_field(int16_t x, int16_t y) {
  for (int16_t i = 0; i < 1; i++) {
    if (rect_holds(screen_field_rects[i], x, y)) return i;
  }
  return -1;
}
