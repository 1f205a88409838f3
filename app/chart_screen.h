// One person's month charted on the main screen, drawn straight into the frame: the picture
// the window shows after the person was taken over from the archive dialog, the forecast date
// confirmed in its field and Draw pressed, without any of the clicks. What `ondara chart`
// writes as a picture file.
//
// Usage:
//   ChartScreen c;
//   c.entry = "Rossi Mario,15-01-1960"; c.month = {1994, 3, 5};
//   auto pc = std::make_unique<platform::Machine>();
//   if (draw_chart_screen(c, english_texts, *pc)) ... pc->display.pixels holds the screen
#pragma once

#include <string>

#include "editions/texts.h"
#include "engine/cycles.h"
#include "engine/dates.h"
#include "platform/machine.h"
#include "setup/settings.h"

struct ChartScreen {
  // The person entry as the archive dialog hands it over: a name, a comma and a birth date,
  // or a birth date alone (at most 39 bytes, code page 437).
  std::string entry;
  // Any day of the month: the date confirmed in the forecast field (the system date).
  DateYMD month{};
  DayCount count = DayCount::original;
  // The settings saved in the setup dialog before Draw.
  Settings settings = default_settings;
};

// Puts the machine pc back to power-on and draws on it the main screen in the edition's texts
// with the month charted. False, with the screen drawn but no chart, when the entry is not one
// the main loop takes over or the month's date is not valid.
bool draw_chart_screen(const ChartScreen& chart, const EditionTexts& texts, platform::Machine& pc);
