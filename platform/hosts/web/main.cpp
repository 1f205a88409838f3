// The entry point of the web page's program: the program itself, through the browser host;
// when it ends, the page is told its exit status.
#include <exception>
#include <string>

#include "platform/host.h"
#include "platform/hosts/web/host_web.h"
#include "platform/devices/pc.h"
#include "platform/machine.h"

int main() {
  // The PC the program runs on. It lives as long as the page: the page's module stays after
  // main has returned, showing the last frame and taking the page's events, so the machine and
  // its binding are never taken down (the page's end releases them).
  auto* const pc = new platform::Machine;           // NOLINT(cppcoreguidelines-owning-memory)
  new platform::MachineBinding(*pc);                // NOLINT(cppcoreguidelines-owning-memory)
  int status = 1;
  try {
    status = platform::run_program(ondara_main);
  } catch (const std::exception& e) {
    host::console_write((std::string("Ondara stopped: ") + e.what() + "\n").c_str());
  }
  platform::web::program_ended(status);
  return status;
}
