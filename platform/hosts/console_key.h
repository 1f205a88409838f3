// The text-mode wait for one key, as every host does it: the next key of the keyboard queue,
// an extended key as 1000 + its scan code. While the queue is empty the host's own wait lets
// keys arrive (a terminal read, the script's next step, the browser's next turn).
#pragma once

#include <functional>

namespace platform {

// Takes the next key of the keyboard queue into *key (1..255, or 1000 + a scan code); false
// when none is waiting.
bool take_console_key(int* key);

// Returns the next key; while none is waiting, calls wait_input, which waits for input to
// come (it may push keys into the queue itself) and returns false when no key can come any
// more: then -1.
int wait_console_key(const std::function<bool()>& wait_input);

}  // namespace platform
