// The browser build has no files and no print queue: the print key does nothing there.
#include "app/print.h"

std::string print_screen() { return ""; }

void register_print_key() {}
