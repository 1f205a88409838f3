// The entry point of the hosts without a command line (the scripted PC): the program with
// the default options. A program that brings its own entry (the web page) leaves this out.
#include "app/program.h"
#include "platform/host.h"

int ondara_main() { return run_ondara(ProgramOptions{}); }
