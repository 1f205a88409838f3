// The PC the program runs on, as one object: the display memory, the graphics library's
// state, the mouse driver and the rest of the devices (keyboard, speaker, the program's polls
// against the clocks, the save-under heap). A host creates a machine and binds it while the
// program runs on it; the graphics library's and the devices' calls, which take no machine
// (the program calls them as it called the PC's), act on the machine bound then.
//
// Usage:
//   auto pc = std::make_unique<platform::Machine>();  // large: keep it off the stack
//   platform::MachineBinding bound(*pc);              // until the end of the scope
//   platform::run_program(entry);
//
// Nothing of a machine outlives it, and nothing of a run is kept outside its machine: two
// machines one after the other in one process run as two processes would.
#pragma once

#include <memory>

#include "platform/devices/device_state.h"
#include "platform/devices/mouse_driver.h"
#include "platform/display/frame.h"
#include "platform/graphics/graphics_state.h"

namespace platform {

struct Machine {
  DisplayMemory display;            // the frame and the palette
  gfx::GraphicsState graphics;      // the graphics library's registration, mode and settings
  gfx::GraphicsKept graphics_kept;  // the pictures it keeps of what it drew
  MouseDriver mouse;                // the mouse driver
  DeviceState devices;              // keyboard, polls, speaker, heap blocks
  // The host's own part, of a type only the host linked in knows (the script host's run: its
  // virtual clock, its steps, its log); made by the host when it first needs it.
  std::shared_ptr<void> host;

  Machine() = default;
  ~Machine();  // releases the heap blocks the program still holds
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Back to power-on: every part as a new machine has it, but for what the graphics library
  // keeps of earlier drawings (the same on any machine), the print key's action (set from
  // above the platform, not part of the PC) and the host's part (the host's to reset).
  void reset();
};

namespace detail {
extern Machine* bound_machine;  // the machine bound now, null when none is
[[noreturn]] void no_machine_bound();
}  // namespace detail

// The machine bound now. Calling a device or the graphics library with none bound is a fault:
// it ends the process with a message.
inline Machine& machine() {
  if (detail::bound_machine == nullptr) detail::no_machine_bound();
  return *detail::bound_machine;
}
inline bool machine_bound() { return detail::bound_machine != nullptr; }

// Binds a machine for its lifetime and then binds again the one bound before (bindings nest:
// a test's machine stays bound around a run on a machine of its own).
class MachineBinding {
 public:
  explicit MachineBinding(Machine& machine) : previous_(detail::bound_machine) {
    detail::bound_machine = &machine;
  }
  ~MachineBinding() { detail::bound_machine = previous_; }
  MachineBinding(const MachineBinding&) = delete;
  MachineBinding& operator=(const MachineBinding&) = delete;

 private:
  Machine* previous_;
};

}  // namespace platform
