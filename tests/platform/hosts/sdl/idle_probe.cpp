// Measures what the program's mouse polling loop costs under the SDL host: opens the window,
// shows the pointer, then calls mouse service 3 without pause for ten seconds and prints
//   cpu PERCENT polls COUNT
// with PERCENT the processor time of this process (user and system, from /proc/self/stat)
// as a share of one core over those ten seconds.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host.h"
#include "platform/devices/mouse_driver.h"

namespace {

// User plus system time of this process in clock ticks.
long cpu_ticks() {
  std::ifstream f("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Fields after the command name in parentheses: state is field 3, utime 14, stime 15.
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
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
    return 3;
  }
  platform::MouseRegisters r{0, 0, 0, 0, nullptr};
  platform::mouse_interrupt(r);
  r = {1, 0, 0, 0, nullptr};
  platform::mouse_interrupt(r);
  std::printf("ready\n");
  std::fflush(stdout);

  constexpr auto kRun = std::chrono::seconds(10);
  const long cpu0 = cpu_ticks();
  const auto t0 = std::chrono::steady_clock::now();
  long polls = 0;
  while (std::chrono::steady_clock::now() - t0 < kRun) {
    r = {3, 0, 0, 0, nullptr};
    platform::mouse_interrupt(r);
    ++polls;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double cpu = static_cast<double>(cpu_ticks() - cpu0) / sysconf(_SC_CLK_TCK);
  std::printf("cpu %.3f polls %ld\n", 100.0 * cpu / seconds, polls);
  std::fflush(stdout);
  host::close_display();
  return 0;
}
