// The two fixed screens: the splash shown once at start-up, with its wait for OK or Enter,
// and the main screen with its panels, legends, day numbers, toolbar and information box.
#pragma once

#include "app/state.h"
#include "editions/texts.h"
#include "toolkit/mouse.h"

// The coloured title strip of both chart panels: five points (x, y), relative to the
// panel's viewport, closing on the first.
extern const int title_strip_polygon[10];

// Draws the splash in the edition's texts.
void draw_splash(const EditionTexts& texts);
// Draws the splash, starts the mouse, waits for a click on OK or for Enter, then shows OK
// pressed for 800 ms.
void show_splash(MouseRegs& mouse_regs, const EditionTexts& texts);
// Presets the forecast field to today's date and draws the whole main screen in the settings'
// colours and the state's edition texts; the charts' last dates are forgotten (the panels are empty).
void draw_main_screen(ProgramState& state);
