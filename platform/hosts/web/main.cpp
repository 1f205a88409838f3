// The entry point of the web page's program: the program itself, through the browser host;
// when it ends, the page is told its exit status.
#include <exception>
#include <string>

#include "platform/host.h"
#include "platform/hosts/web/host_web.h"
#include "platform/devices/pc.h"

int main() {
  int status = 1;
  try {
    status = platform::run_program(ondara_main);
  } catch (const std::exception& e) {
    host::console_write((std::string("Ondara stopped: ") + e.what() + "\n").c_str());
  }
  platform::web::program_ended(status);
  return status;
}
