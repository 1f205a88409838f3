// What a host provides to the platform layer. Exactly one host is linked into a program:
// hosts/sdl (a real window), hosts/script (a virtual PC driven by a script) or hosts/web (a
// web page).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace host {

// Graphics mode on: a display to show the frame. On failure, false and a reason.
bool open_display(char* reason, size_t reason_size);
// Graphics mode off.
void close_display();
// Runs the host once: input events, presenting a changed frame, time. Called at every poll
// of the mouse, the keyboard and the tick clock. When nothing happened it may wait briefly
// for the next event (the SDL host) or advance the virtual clock by 1 ms (the script host).
void poll();
// Waits ms milliseconds, running the host meanwhile.
void delay(unsigned ms);
// Milliseconds since the program started (wall clock or virtual clock).
uint64_t now_ms();
// Speaker: a square wave at the frequency, 0 for off.
void tone(unsigned frequency);
// Today's date.
void today(int* day, int* month, int* year);
// Text mode output and the wait for one key.
void console_write(const char* text);
int console_wait_key();
// Failure injection points: a host may refuse a save-under block, the driver and font
// registration, or have no mouse driver.
bool may_alloc_block();
bool may_register_graphics();
bool mouse_driver_present();

// What a program's command line may ask of a window host: its window in full screen, and
// its whole-number scale (0 for the largest that fits).
struct WindowSettings {
  bool fullscreen = false;
  int scale = 0;
};

// How a window host runs the program once its command line has been read: with the window
// settings it asks for, the program's entry (through platform::run_program); returns the
// program's exit status.
using ProgramRunner =
    std::function<int(const WindowSettings& window, const std::function<int()>& entry)>;

}  // namespace host

// The program's entry point, supplied by the program (app/); hosts run it through
// platform::run_program.
int ondara_main();
// The program's command line, supplied by the program for a host started with one (the
// window host): read before anything else runs, then the program is handed to run with the
// window settings it asks for. Returns run's status, or at once the status to end with (0
// after --help or --version, 2 after a wrong option).
int ondara_command_line(int argc, char** argv, const host::ProgramRunner& run);
