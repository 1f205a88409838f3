// A trivial host for the platform's own tests and the benchmarks (see fake_host.h).
#include "tests/support/fake_host.h"

#include <cstdio>
#include <memory>

#include "platform/host.h"
#include "platform/machine.h"

namespace fake_host {

Settings& settings() {
  // A reference to the machine's own slot, so the Settings made on first use stay there for later
  // calls. The slot is untyped: the cast below holds only while it contains a Settings.
  std::shared_ptr<void>& part = platform::machine().host;
  if (!part) part = std::make_shared<Settings>();
  return *static_cast<Settings*>(part.get());
}

}  // namespace fake_host

namespace host {

bool open_display(char* reason, size_t reason_size) {
  if (fake_host::settings().fail_display) {
    // Cuts a long reason to reason_size - 1 characters plus the terminator.
    std::snprintf(reason, reason_size, "%s", fake_host::settings().fail_reason);
    return false;
  }
  ++fake_host::settings().display_opens;
  return true;
}
void close_display() { ++fake_host::settings().display_closes; }
void poll() {}
void delay(unsigned) {}
// Time stands still, even across delay, so a loop waiting for this clock to advance would not end.
uint64_t now_ms() { return 0; }
void tone(unsigned) {}
void today(int* day, int* month, int* year) {
  *day = 5;
  *month = 3;
  *year = 1994;
}
void console_write(const char*) {}
int console_wait_key() { return -1; }
bool may_alloc_block() { return true; }
bool may_register_graphics() { return !fake_host::settings().refuse_register; }
bool mouse_driver_present() { return true; }

}  // namespace host
