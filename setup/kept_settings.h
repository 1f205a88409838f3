// The setup's choices kept between runs while its "Archive" switch is personal: one small text
// file, $XDG_CONFIG_HOME/ondara/settings (~/.config/ondara/settings where XDG_CONFIG_HOME is
// unset, empty or not an absolute path). With the "nomi.rtm" choice (the default) nothing is
// kept: the file is removed and every run starts from the built-in defaults.
//
// The file, written whole (platform/display/whole_file.h):
//   ondara-settings 1
//   grid_style 1
//   print_target 1
//   music 1
//   archive_source 0
//   physical_colour 1 0         (rgb, then light)
//   ... one line for each colour choice, in the record's order
// It is read by the setup dialog's rules: each field once, each value one that the dialog can
// give, archive_source personal. Anything else (a broken, cut or foreign file, a file larger
// than a few kilobytes, something that is not a regular file) is ignored whole: the run starts
// from the defaults.
#pragma once

#include <string>

#include "setup/settings.h"

// The file's place by the rule above; empty when neither XDG_CONFIG_HOME (absolute) nor HOME
// is set.
std::string kept_settings_path();

// Reads the kept choices into *settings; false (settings untouched) when there are none that
// the rules above take.
bool read_kept_settings(Settings* settings);

// Keeps settings (making the folder when missing); 0 or the errno of what failed.
int keep_settings(const Settings& settings);

// Removes the kept choices; 0 when none are kept any more, else the errno.
int forget_kept_settings();
