// A program for the window tests: opens the display through the SDL host with the frame's
// left half blue and right half red, starts the mouse driver with the pointer shown and
// reports on standard output what it sees, one line each:
//   ready                     the window is open
//   press X Y T | release X Y T   the left button changed; T: CLOCK_MONOTONIC in microseconds
//   key CODE                  a keyboard code byte
//   print                     the print key's action ran (its message: "ONDARA01.PCX saved")
//   error REASON              the display could not be opened
#include <time.h>

#include <cstdio>
#include <string>

#include "platform/display/frame.h"
#include "platform/host.h"
#include "platform/hosts/print_key.h"
#include "platform/devices/mouse_driver.h"
#include "platform/devices/pc.h"

namespace {

long long monotonic_us() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

void mouse(uint16_t ax, platform::MouseRegisters* out = nullptr) {
  platform::MouseRegisters r{ax, 0, 0, 0, nullptr};
  platform::mouse_interrupt(r);
  if (out) *out = r;
}

}  // namespace

// The probe takes no options.
int ondara_command_line(int, char**, const host::ProgramRunner& run) {
  return run(host::WindowSettings{}, ondara_main);
}

int ondara_main() {
  char reason[512];
  if (!host::open_display(reason, sizeof reason)) {
    std::printf("error %s\n", reason);
    std::fflush(stdout);
    return 3;
  }
  for (int y = 0; y < platform::kFrameHeight; ++y) {
    for (int x = 0; x < platform::kFrameWidth; ++x) {
      platform::frame_pixels()[y * platform::kFrameWidth + x] = x < 320 ? 1 : 4;
    }
  }
  platform::touch_display();
  platform::set_print_action([] {
    std::printf("print\n");
    std::fflush(stdout);
    return std::string("ONDARA01.PCX saved");
  });
  mouse(0);
  mouse(1);
  std::printf("ready\n");
  std::fflush(stdout);
  int last = 0;
  for (;;) {
    platform::MouseRegisters r;
    mouse(3, &r);
    if ((r.bx & 1) != last) {
      last = r.bx & 1;
      std::printf("%s %d %d %lld\n", last ? "press" : "release", r.cx, r.dx, monotonic_us());
      std::fflush(stdout);
    }
    while (kbhit()) {
      std::printf("key %d\n", getch());
      std::fflush(stdout);
    }
  }
}
