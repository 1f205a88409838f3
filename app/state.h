// The program's state: one record, created when the program starts and handed down to the
// code that reads or writes it. Each library's part is a record of its own (the person entry
// and the name list, the settings and their dialog, the charts), so that a library takes only
// its part; the shell's own flags and texts sit beside them. Everything is zero or empty at
// start, the settings hold their defaults.
#pragma once

#include <cstdint>

#include "app/options.h"
#include "app/toolbar_tables.h"
#include "archive/names.h"
#include "charts/charts.h"
#include "editions/texts.h"
#include "setup/dialog.h"
#include "toolkit/mouse.h"

struct ProgramState : ArchiveState, SetupState, ChartState, FieldBuffers {
  // The edition's texts the screens are drawn in.
  const EditionTexts* texts = nullptr;
  // The options the program was started with.
  ProgramOptions program_options;
  // The record every poller passes to the mouse driver; ax is 3 after start_mouse.
  MouseRegs mouse_regs = {};
  // The last person entry that the main loop accepted (a date, optionally after a name and a
  // comma); entry_text reverts to it when a new entry is refused.
  char last_entry_text[40] = {};
  // Set by the exit command: the main loop ends before its next pass.
  int16_t quit_requested = 0;
  // Set by the setup command when it had no memory to save the screen under its dialog: the
  // main loop draws the whole main screen again.
  int16_t redraw_requested = 0;
  // forecast_date_text was typed or stepped and must be checked and shown.
  int16_t forecast_changed = 0;
  // The text last drawn at (60,388): the accepted forecast date shown on the main screen.
  char shown_forecast_text[19] = {};
  // The pictures of the screen that the web page's print key offered so far.
  int pictures_offered = 0;

  // A program of the linked edition, with the default options or with these (the charts' day
  // count among them).
  ProgramState();
  explicit ProgramState(const ProgramOptions& options);
  // A program drawn in these texts, with these options.
  ProgramState(const EditionTexts& edition, const ProgramOptions& options);
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;
};
