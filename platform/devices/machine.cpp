/*
 * Clears a machine's display, graphics, mouse and devices for a fresh start, and frees its
 * leftover heap blocks then and at destruction.
 */
#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace platform {

namespace detail {

Machine* bound_machine = nullptr;

void no_machine_bound() {
  std::fputs("ondara: the PC was used with no machine bound (a fault of the program)\n", stderr);
  std::abort();
}

}  // namespace detail

namespace {

void release_blocks(DeviceState& devices) {
  for (void* block : devices.blocks) std::free(block);
  // Emptied so that a later release cannot free the same blocks twice.
  devices.blocks.clear();
}

}  // namespace

Machine::~Machine() { release_blocks(devices); }

void Machine::reset() {
  std::memset(display.pixels, 0, sizeof display.pixels);
  display.palette_zero = 0;
  ++display.generation;  // a host presents it anew
  display.changed = RowBand{0, kFrameHeight - 1};
  graphics = gfx::GraphicsState{};
  mouse = MouseDriver{};
  // Must precede the new DeviceState, which would drop the set and leak its blocks.
  release_blocks(devices);
  // The host's setting, not the program's, so it survives the reset.
  std::function<std::string()> print_action = std::move(devices.print_action);
  devices = DeviceState{};
  devices.print_action = std::move(print_action);
}

}  // namespace platform
