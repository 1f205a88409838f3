#include "platform/hosts/title_message.h"

namespace platform {
namespace {

std::string pending;  // the message not yet taken by the host

}  // namespace

void say_why(const char* text) { pending = text ? text : ""; }

std::string take_why() {
  std::string taken;
  taken.swap(pending);
  return taken;
}

}  // namespace platform
