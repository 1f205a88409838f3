// The text-mode key wait over the keyboard queue.
#include "platform/hosts/console_key.h"

#include <cstdint>

#include "platform/devices/pc.h"

namespace platform {

bool take_console_key(int* key) {
  uint8_t code;
  if (!keyboard_pop(&code)) return false;
  uint8_t scan;
  // The second pop runs only after a 0, which marks an extended key: 0 then 75 gives 1075, while
  // 13 gives 13 and leaves the queue behind it alone.
  if (code == 0 && keyboard_pop(&scan)) {
    *key = 1000 + scan;
  } else {
    *key = code;
  }
  return true;
}

int wait_console_key(const std::function<bool()>& wait_input) {
  for (;;) {
    int key;
    if (take_console_key(&key)) return key;
    if (!wait_input()) return -1;
  }
}

}  // namespace platform
