// The program's entry point and its main loop: start-up, the taking over of a new person
// entry from the archive dialog, the redraw after a setup dialog without a save-under, and
// shutdown. The hosts' entry point, int ondara_main() (platform/host.h), runs it with the
// default options on a state record of its own.
#pragma once

#include "app/information_box.h"
#include "app/options.h"
#include "app/state.h"

// The program on a fresh state record (its options set): start-up, the main loop and
// shutdown; returns the exit status 0 (the failures end it through exit_program). Run it
// through platform::run_program or a host's run; the record holds the end state afterwards.
int run_ondara(ProgramState& state);
// The same on a record of its own, started with these options.
int run_ondara(const ProgramOptions& options);
