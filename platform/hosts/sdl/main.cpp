// The entry point of a program that runs in a window: the program itself, through the SDL host.
#include <memory>

#include "platform/devices/pc.h"
#include "platform/host.h"
#include "platform/hosts/sdl/host_sdl.h"
#include "platform/machine.h"

int main(int argc, char** argv) {
  return ondara_command_line(
      argc, argv, [](const host::WindowSettings& window, const std::function<int()>& entry) {
        platform::sdl_window_settings(window);
        const auto pc = std::make_unique<platform::Machine>();  // the PC the program runs on
        const platform::MachineBinding bound(*pc);
        const int status = platform::run_program(entry);
        platform::sdl_shutdown();
        return status;
      });
}
