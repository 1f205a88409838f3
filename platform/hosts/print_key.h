// The host's print key (Ctrl+P in the window, `print` in the script): a key that the host
// keeps for itself, so it never reaches the program's fields. What it does is set from above
// the platform; the host shows the message it returns in the window title for a few seconds
// and on standard error (the script host logs it).
#pragma once

#include <functional>
#include <string>

namespace platform {

// What the print key does: returns what happened, one short line ("ONDARA01.PCX saved").
using PrintAction = std::function<std::string()>;

// Sets the print key's action (empty: the key does nothing).
void set_print_action(PrintAction action);

// Carries out the print key's action; returns its message, "" when no action is set.
std::string run_print_action();

// How long the window title shows the message, in milliseconds.
constexpr int kPrintMessageMs = 4000;

}  // namespace platform
