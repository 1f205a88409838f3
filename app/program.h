// The program's entry point and its main loop: start-up, the taking over of a new person
// entry from the archive dialog, the redraw after a setup dialog without a save-under, and
// shutdown. The entry point itself, int ondara_main(), is declared in platform/host.h.
#pragma once

#include <cstdint>

// The last person entry that the main loop accepted (a date, optionally after a name and a
// comma); entry_text reverts to it when a new entry is refused.
extern char last_entry_text[40];
// Set by the exit command: the main loop ends before its next pass.
extern int16_t quit_requested;
// Set by the setup command when it had no memory to save the screen under its dialog: the
// main loop draws the whole main screen again.
extern int16_t redraw_requested;

// Takes over entry_text after the archive dialog changed it: shows the accepted name and
// birth date in blue in the information box and adds a named entry to the name list, or
// puts back the last accepted entry. Clears entry_changed.
void take_over_entry();
