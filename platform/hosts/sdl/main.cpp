// The entry point of a program that runs in a window: the program itself, through the SDL host.
#include "platform/host.h"
#include "platform/hosts/sdl/host_sdl.h"
#include "platform/devices/pc.h"

int main(int argc, char** argv) {
  host::WindowSettings window;
  if (const int early = ondara_command_line(argc, argv, &window); early >= 0) return early;
  platform::sdl_window_settings(window);
  const int status = platform::run_program(ondara_main);
  platform::sdl_shutdown();
  return status;
}
