// The toolbar commands: the month buttons with their auto-repeat, the draw, setup, exit
// and archive buttons, and the forecast date field; and the forecast date on the screen.
#pragma once

#include <cstdint>

#include "app/information_box.h"
#include "app/state.h"

// Waits in 1/50 s before the first, second, third and every further step of a held
// month button.
extern const int16_t step_repeat_delays[4];

// Runs the command under the pointer of a left-button press; returns when it is over.
void handle_toolbar_press(ProgramState& state);
// Rewrite forecast_date_text one month earlier / later ("%d-%d-%d"); a text that is not a
// date is left alone.
void step_month_back(ProgramState& state);
void step_month_forward(ProgramState& state);
