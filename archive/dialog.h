// The archive dialog: the names list seven entries a page, two page buttons, the entry line
// and a close box, over a save-under of the screen area it covers. A picked or typed entry
// goes to entry_text with entry_changed raised (archive/names.h); the main loop takes it over.
#pragma once

#include <cstdint>

#include "archive/names.h"
#include "toolkit/mouse.h"

// Opens the dialog (the pointer shown), runs it until it closes and puts the screen back.
// Without memory for the save-under it returns at once, drawing nothing.
void run_archive_dialog(ArchiveState& archive, MouseRegs& mouse_regs);

// Draws entries 7 x page .. 7 x page + 6 that exist, one every 15 pixels down from (x, y),
// in the colour; the whole screen is left as the clipped viewport.
void draw_name_page(const NameList& name_list, int16_t page, int16_t x, int16_t y, int16_t colour);

// Picks the entry shown on line (y - top) / 15 of the page into archive.entry_text and raises
// entry_changed: 1. A line outside 0..6 or without an entry: 0, nothing changed.
int16_t pick_name(ArchiveState& archive, int16_t page, int16_t top, int16_t y);
