// The setup dialog: the four option switches as pairs of radio circles, a 4 x 4 matrix of
// colour cells for the curves and two columns of circles for the grid colours. Edits go to
// settings_draft; Save copies it over settings, Exit or a key closes without copying.
#pragma once

#include <cstdint>
#include <vector>

#include "setup/settings.h"
#include "toolkit/mouse.h"

// The dialog's window as its first opening drew it, and the settings its circles and dots
// show: a later opening puts it back and draws again only what the settings now show
// differently.
struct SetupDialogPicture {
  std::vector<unsigned char> block;   // a getimage block of (100,100)-(392,421), empty until kept
  std::vector<unsigned char> shadow;  // and of the shadow's row from 101 to 390
  int shadow_corner = 0;              // the colour at (392,422)
  Settings shown{};
};

// The settings of the running program and the dialog that edits them (part of the program's
// state record).
struct SetupState {
  // The live settings, holding the defaults at start; written only by the setup dialog.
  Settings settings = default_settings;
  // The working copy that the dialog edits.
  Settings settings_draft{};
  // The kept picture of the dialog's window.
  SetupDialogPicture kept;
  // True while the dialog is open. Read by the web page's controls over the picture, never by
  // the program.
  bool dialog_open = false;
  // Set to 1 by Save; cleared by whoever acts on it (the toolbar).
  int16_t saved = 0;
};
// Offsets of the R, G and B circles of a grid colour column: 0, 15, 30.
extern const int16_t grid_colour_offsets[3];

// Draws the dialog, starts the mouse and runs it until it closes; returns with the pointer
// hidden.
void run_setup_dialog(SetupState& setup, MouseRegs& mouse_regs);
// Copies settings into settings_draft and draws the dialog's window. The first drawing is
// kept: later ones put it back and draw again only the circles and dots whose settings differ
// from the kept picture's, the same pixels as a whole drawing.
void draw_setup_dialog(SetupState& setup);
// Forgets the kept picture: the next opening draws the whole dialog again.
void forget_setup_dialog_picture(SetupState& setup);
// The modal loop: returns when Exit or Save is clicked or a key is typed (that key is read).
void setup_event_loop(SetupState& setup, MouseRegs& mouse_regs);

// A radio circle at (x, y): white outline and centre ring, dark grey right-hand arc, filled
// in the fill colour (red chosen, black not).
void draw_radio(int16_t x, int16_t y, int16_t fill_colour);
// The circles at (x, y) and (x, y + 15); the upper one red when value is not 0.
void draw_radio_pair(int16_t x, int16_t y, int16_t value);
// A white line from (x, y) to (x + dx, y + dy) with a dark grey copy one pixel to its left,
// or to its right when right is not 0.
void draw_engraved_line(int16_t x, int16_t y, int16_t dx, int16_t dy, int16_t right);
// An n x n grid of engraved 15-pixel cells whose first cell has its corner at (x+1, y+1).
void draw_cell_grid(int16_t x, int16_t y, int16_t n);
// A dot of radius 4 at (x + 8, y + 8) in the colour, interleaved when interleave is not 0.
void draw_colour_dot(int16_t x, int16_t y, int16_t colour, int16_t interleave);
// The dots of the colour matrix for the four curve choices, one row each from (x, y).
void draw_matrix_dots(int16_t x, int16_t y, const ColourChoice* choices);
// Erases n dots of a matrix row from (x, y), one every 15 pixels, with light grey.
void clear_matrix_dots(int16_t x, int16_t y, int16_t n);
// The R, G, B and L circles of a grid colour at (x, y) .. (x, y + 45).
void draw_grid_colour_column(int16_t x, int16_t y, ColourChoice choice);
