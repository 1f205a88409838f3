// Ctrl+P: the screen as it stands, by the setup dialog's Print choice. "file <pcx>" saves it
// in the current folder as ONDARA01.PCX (then 02, 03...; never over an existing file) with an
// ONDARA01.PNG of the same picture beside it; "printer" hands a one-page landscape PDF of it
// to the system's print queue through CUPS's lp. The screen and the program's state do not
// change, and a failure is only reported.
#pragma once

#include <string>

#include "app/state.h"

// Carries out the print choice in force in state's settings; returns what happened, one line:
// "ONDARA01.PCX saved", "sent to the printer NAME", or why not.
std::string print_screen(ProgramState& state);

// Makes print_screen on state the host's print key action (called at start-up), and takes it
// away again (at the end: the key then does nothing).
void register_print_key(ProgramState& state);
void unregister_print_key();
