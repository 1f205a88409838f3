// Built into the window programs only when they are built with the sanitizers, so that the
// leak checker reports what is ours to free and nothing else.
//
// SDL and the graphics drivers it loads (Mesa's, through OpenGL) unload their shared
// libraries when they quit; what those libraries still hold then looks lost, and cannot even
// be named. In these builds no shared library is ever unloaded, so their memory stays
// reachable. The D-Bus library that SDL starts keeps a connection buffer for the whole run and
// never frees it: it is on the leak checker's list of what it does not report.

// Leaves every shared library loaded: stands in for the C library's dlclose.
extern "C" int dlclose(void*) { return 0; }

extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
