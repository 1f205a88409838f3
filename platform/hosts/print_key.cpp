#include "platform/hosts/print_key.h"

#include <utility>

namespace platform {
namespace {

PrintAction print_action;

}  // namespace

void set_print_action(PrintAction action) { print_action = std::move(action); }

std::string run_print_action() { return print_action ? print_action() : std::string(); }

}  // namespace platform
