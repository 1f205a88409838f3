// The one-line text entry field and its keyboard and sound helpers.
#pragma once

#include <cstdint>

// Frames a field at screen pixel (x, y) (the first 8 x 8 character cell), shows the text in
// buffer and lets the user append and remove characters at its end, with a blinking cursor,
// until Enter. buffer holds max_length + 1 bytes; it is edited in place and ends with its
// zero mark. label_mode: 0 label left of the field, 1 or more at x - 128, negative none.
// Returns the final length (more than max_length only when the text was longer at the start).
int16_t edit_text_field(const char* label, char* buffer, int16_t max_length, int16_t colour,
                        int16_t x, int16_t y, int16_t label_mode);
// What edit_text_field draws when it opens, before it waits for keys: the label, the text of
// buffer in the colour and the field's frame.
void draw_text_field(const char* label, const char* buffer, int16_t max_length, int16_t colour,
                     int16_t x, int16_t y, int16_t label_mode);
// The cursor cell at screen pixel (x, y) blanked, as the field leaves it when a key comes.
void blank_cursor_cell(int16_t x, int16_t y);
// Waits for a key without echo: its code 1..255, or 1000 plus the second code of an extended key.
int16_t read_key();
// Discards every key that is waiting.
void flush_keyboard();
// The rejection signal: four times 659 Hz then 880 Hz for 20 ms each, then silence (160 ms).
void error_beep();
