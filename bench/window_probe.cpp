// window_probe PROGRAM ARCHIVE: the figures of a window program that only a real run shows.
//
// Starts an X server of its own (Xvfb, 640 x 480, so the window shows the frame at scale 1),
// starts PROGRAM in a fresh directory holding ARCHIVE as NOMI.RTM, and prints, one a line:
//   startup_ms N      from the exec to the whole splash on the screen (its OK button, which
//                     is drawn last, read back from the X server every millisecond)
//   idle_cpu_percent X  processor time used on the main screen over 10 s, in % of one core
//   peak_rss_mb Y     the peak resident memory of the whole run (the kernel's count at exit)
//   exit_status S     the program's exit status
// The whole run: OK on the splash, the idle wait, then the archive dialog and its first person,
// a forecast date, the charts, the setup dialog with a colour changed and saved, the charts
// again and the exit button, driven with xdotool. Exit status 0 when every figure was taken.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/x_server.h"

namespace fs = std::filesystem;

namespace {

double now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

void sleep_ms(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// Runs a command to its end with DISPLAY set; true when it succeeded.
bool run(const std::vector<std::string>& args, const std::string& display) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}


// The screen pixel (x, y) as 0xRRGGBB (the window lies at the screen's top left).
unsigned long pixel(Display* x, int px, int py) {
  XImage* image = XGetImage(x, DefaultRootWindow(x), px, py, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long v = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return v;
}

// Waits up to ms for the pixel to show the colour; the time it took, or -1.
double wait_for_pixel(Display* x, int px, int py, unsigned long colour, double since, int ms) {
  while (now_ms() - since < ms) {
    if (pixel(x, px, py) == colour) return now_ms() - since;
    sleep_ms(1);
  }
  return -1;
}

// User and system time of the process so far, in clock ticks.
long long cpu_ticks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close_paren = text.rfind(')');
  if (close_paren == std::string::npos) return -1;
  std::istringstream fields(text.substr(close_paren + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {  // field 3 is the state
    if (i == 14) utime = std::stoll(field);
    if (i == 15) {
      stime = std::stoll(field);
      break;
    }
  }
  return utime + stime;
}

void click(const std::string& display, int px, int py) {
  run({"xdotool", "mousemove", std::to_string(px), std::to_string(py)}, display);
  sleep_ms(50);
  run({"xdotool", "click", "1"}, display);
  sleep_ms(600);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROGRAM ARCHIVE\n", argv[0]);
    return 2;
  }
  const std::string program = fs::absolute(argv[1]).string();
  const test_support::XServer server;
  const std::string display = server.display();
  Display* x = display.empty() ? nullptr : XOpenDisplay(display.c_str());
  if (!x) {
    std::fprintf(stderr, "window_probe: no X server (is Xvfb installed?)\n");
    return 1;
  }
  const fs::path dir = fs::temp_directory_path() / ("ondara-probe-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(argv[2], dir / "NOMI.RTM", fs::copy_options::overwrite_existing);

  const double start = now_ms();
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  bool ok = true;
  const double startup = wait_for_pixel(x, 315, 237, 0xAAAAAA, start, 10000);  // OK's face
  if (startup < 0) ok = false;
  std::printf("startup_ms %.1f\n", startup);

  click(display, 330, 245);  // OK
  if (wait_for_pixel(x, 2, 2, 0x0000AA, now_ms(), 5000) < 0) ok = false;  // the blue tunnel
  sleep_ms(1000);
  const long long before = cpu_ticks(pid);
  const double idle_start = now_ms();
  sleep_ms(10000);
  const long long after = cpu_ticks(pid);
  const double seconds = (now_ms() - idle_start) / 1000.0;
  const double idle = 100.0 * static_cast<double>(after - before) /
                      static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
  if (before < 0 || after < 0) ok = false;
  std::printf("idle_cpu_percent %.2f\n", idle);

  click(display, 547, 442);  // "DATA"
  click(display, 400, 234);  // first person
  click(display, 370, 442);  // forecast field
  const time_t t = time(nullptr);
  tm today;
  localtime_r(&t, &today);
  char preset[32];  // the field's preset: today's date
  const int preset_length = std::snprintf(preset, sizeof preset, "%d-%d-%d", today.tm_mday,
                                          today.tm_mon + 1, today.tm_year + 1900);
  for (int i = 0; i < preset_length; ++i) {
    run({"xdotool", "key", "BackSpace"}, display);
    sleep_ms(450);
  }
  for (const char* k : {"1", "5", "minus", "6", "minus", "2", "0", "2", "4", "Return"}) {
    run({"xdotool", "key", k}, display);
    sleep_ms(450);
  }
  click(display, 105, 442);  // "Draw"
  click(display, 35, 30);    // "SetUp"
  click(display, 332, 187);  // physical curve green
  click(display, 320, 400);  // "Save!"
  click(display, 105, 442);  // "Draw"
  click(display, 605, 30);   // "Exit!"

  int status = 0;
  rusage usage{};
  pid_t ended = 0;
  for (int i = 0; i < 1000 && ended == 0; ++i) {
    ended = wait4(pid, &status, WNOHANG, &usage);
    if (ended == 0) sleep_ms(10);
  }
  if (ended != pid) {
    kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    ok = false;
  }
  std::printf("peak_rss_mb %.1f\n", usage.ru_maxrss / 1024.0);
  std::printf("exit_status %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;

  XCloseDisplay(x);
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
