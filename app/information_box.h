// The main screen's texts of the person and the forecast date, as the main loop and the toolbar
// take them over and show them.
#pragma once

#include "app/state.h"

// Takes over state.entry_text after the archive dialog changed it: shows the accepted name
// and birth date in blue in the information box and adds a named entry to the name list, or
// puts back the last accepted entry. Clears entry_changed.
void take_over_entry(ProgramState& state);

// Checks a changed forecast_date_text: a date alone is shown in yellow at (60,388),
// anything else is replaced by the date shown there.
void refresh_forecast_display(ProgramState& state);
