// The main screen's six toolbar buttons and its one editable field (the forecast date), the
// field's text buffer, and the hit tests that turn a pointer position into an index.
#pragma once

#include <cstdint>

#include "editions/texts.h"
#include "toolkit/rect.h"

// One toolbar button: its screen rectangle (edges included); its label is the edition's
// toolbar label of the same index.
struct ToolbarButton {
  Rect rect;
};

// The fields' typing buffers (part of the program's state record).
struct FieldBuffers {
  // The forecast date field's typing buffer: at most 18 characters, empty at start.
  char forecast_edit_buffer[19] = {};
};

// One editable field: its text buffer among the field buffers and the most characters it takes.
struct ScreenField {
  char (FieldBuffers::*buffer)[19];
  int16_t max_length;
};

// The buttons by command index: 0 month back, 1 month forward, 2 draw, 3 setup, 4 exit,
// 5 archive.
extern const ToolbarButton toolbar[6];

// The label of button b in the edition's texts.
inline const char* toolbar_label(const EditionTexts& texts, int16_t b) {
  return texts.toolbar_labels[b];
}

// The fields: 0 the forecast date field (forecast_edit_buffer, 18 characters).
extern const ScreenField screen_fields[1];

// The fields' screen rectangles, by field index.
extern const Rect screen_field_rects[1];

// The smallest button index whose rectangle holds (x, y), or -1.
int16_t hit_toolbar_button(int16_t x, int16_t y);

// The smallest field index whose rectangle holds (x, y), or -1.
int16_t hit_screen_field(int16_t x, int16_t y);
