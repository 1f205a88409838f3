/*
 * Passes messages through one string in the machine's devices.
 */
#include "platform/hosts/title_message.h"

#include "platform/machine.h"

namespace platform {

// Null, like "", drops a message still waiting.
void say_why(const char* text) { machine().devices.why = text ? text : ""; }

std::string take_why() {
  std::string taken;
  taken.swap(machine().devices.why);
  return taken;
}

}  // namespace platform
