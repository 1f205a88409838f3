// The setup's "Archive" switch set to personal, in the programs that keep the user's choices
// (the window programs and the web page; ProgramOptions::keep_choices): the name list is the
// user's own archive (archive/location.h: $XDG_DATA_HOME/ondara/NOMI.RTM, or ~/NOMI.RTM where
// only that exists; never ./NOMI.RTM), a person typed with a name joins that file when the
// list takes it (archive/archive_writer.h), and the setup's choices are kept between runs
// (setup/kept_settings.h). Saving "nomi.rtm" again removes the kept choices: the next run is
// the program that writes no file. Without keep_choices, or with the default settings, nothing
// here reads or writes a file.
#pragma once

#include "app/state.h"
#include "setup/settings.h"

// At start-up: the kept choices when there are, then the names archive of the choice in force
// (the user's archive when personal, else the --archive file or ./NOMI.RTM).
void load_choices_and_archive(ProgramState& state);

// After the setup dialog closed with Save (settings before it given): personal keeps the
// choices and reads the name list again from the user's archive; back to "nomi.rtm" from
// personal removes the kept choices and reads the list from the names archive file again.
void act_on_saved_settings(ProgramState& state, const Settings& before);

// After the list took entry (a new named person): while personal, the entry joins the user's
// archive file; a failure is said in the title.
void keep_in_personal_archive(ProgramState& state, const char* entry);
