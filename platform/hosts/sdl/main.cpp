// The entry point of a program that runs in a window: the program itself, through the SDL host.
#include "platform/host.h"
#include "platform/hosts/sdl/host_sdl.h"
#include "platform/devices/pc.h"

int main(int argc, char** argv) {
  return ondara_command_line(
      argc, argv, [](const host::WindowSettings& window, const std::function<int()>& entry) {
        platform::sdl_window_settings(window);
        const int status = platform::run_program(entry);
        platform::sdl_shutdown();
        return status;
      });
}
