/*
 * Keeps the print action among the current machine's devices, where a new one replaces the last.
 */
#include "platform/hosts/print_key.h"

#include <utility>

#include "platform/machine.h"

namespace platform {

void set_print_action(PrintAction action) { machine().devices.print_action = std::move(action); }

std::string run_print_action() {
  const PrintAction& action = machine().devices.print_action;
  // Calling an empty std::function would throw std::bad_function_call, hence the test.
  return action ? action() : std::string();
}

}  // namespace platform
