// window_probe PROGRAM ARCHIVE: the figures of a window program that only a real run shows.
//
// Starts an X server of its own (Xvfb, 640 x 480, so the window shows the frame at scale 1),
// starts PROGRAM in a fresh directory holding ARCHIVE as NOMI.RTM, and prints, one a line:
//   startup_ms N      from the exec to the whole splash on the screen (its OK button, which
//                     is drawn last, read back from the X server every millisecond)
//   idle_cpu_percent X  processor time used on the main screen over 10 s, in % of one core
//   main_wakeups_per_s W  the times a second its threads went to sleep of their own accord
//                     meanwhile (the voluntary context switches in /proc/PID/task/*/status)
//   splash_cpu_percent, splash_wakeups_per_s, archive_..., field_..., setup_...: the same
//                     over 5 s on the splash, in the archive dialog, with the forecast field
//                     open and its cursor blinking, and in the setup dialog
//   keywait_cpu_percent, keywait_wakeups_per_s: the same over 5 s of the text-mode key wait,
//                     PROGRAM started on a terminal of its own without a display
//   peak_rss_mb Y     the peak resident memory of the whole run (the kernel's count at exit)
//   exit_status S     the program's exit status
// The whole run: the splash, OK, the idle wait, then the archive dialog and its first person,
// a forecast date, the charts, the setup dialog with a colour changed and saved, the charts
// again and the exit button, driven with xdotool. Exit status 0 when every figure was taken.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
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

// Processor time of all the process's threads so far, in ns (the scheduler's own count, finer
// than the clock ticks of /proc/PID/stat).
long long cpu_ns(pid_t pid) {
  long long total = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream schedstat(task.path() / "schedstat");
    long long ns = 0;
    if (schedstat >> ns) total += ns;
  }
  return ec ? -1 : total;
}

// Voluntary context switches of all the process's threads so far.
long long wakeups(pid_t pid) {
  long long total = 0;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stoll(line.substr(24));
    }
  }
  return ec ? -1 : total;
}

// Processor use in % of one core and wake-ups a second of the process over seconds.
struct Cost {
  double cpu_percent, wakeups_per_s;
  bool ok;
};
Cost measure(pid_t pid, int seconds) {
  const long long cpu0 = cpu_ns(pid), wake0 = wakeups(pid);
  const double t0 = now_ms();
  sleep_ms(seconds * 1000);
  const long long cpu1 = cpu_ns(pid), wake1 = wakeups(pid);
  const double s = (now_ms() - t0) / 1000.0;
  return {100.0 * static_cast<double>(cpu1 - cpu0) / 1e9 / s,
          static_cast<double>(wake1 - wake0) / s, cpu0 >= 0 && cpu1 >= 0 && wake0 >= 0 && wake1 >= 0};
}

bool print_cost(const char* name, const Cost& c) {
  std::printf("%s_cpu_percent %.3f\n%s_wakeups_per_s %.1f\n", name, c.cpu_percent, name,
              c.wakeups_per_s);
  return c.ok;
}

// The text-mode key wait: PROGRAM on a terminal of its own without a display, measured while
// it waits for the key, then given one. True when it asked for the key and ended with 1.
bool key_wait(const std::string& program, const fs::path& dir) {
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) return false;
  if (pid == 0) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string text;
  const double t0 = now_ms();
  while (text.find("Premere un tasto") == std::string::npos && now_ms() - t0 < 10000) {
    pollfd p{terminal, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = read(terminal, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  bool ok = text.find("Premere un tasto") != std::string::npos;
  sleep_ms(500);
  ok = print_cost("keywait", measure(pid, 5)) && ok;
  ok = write(terminal, "x", 1) == 1 && ok;
  int status = 0;
  for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i) sleep_ms(10);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ok = false;
  }
  close(terminal);
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 1;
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
  const std::string& display = server.display();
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
  sleep_ms(1000);
  ok = print_cost("splash", measure(pid, 5)) && ok;

  click(display, 330, 245);  // OK
  if (wait_for_pixel(x, 2, 2, 0x0000AA, now_ms(), 5000) < 0) ok = false;  // the blue tunnel
  sleep_ms(1000);
  const Cost idle = measure(pid, 10);
  if (!idle.ok) ok = false;
  std::printf("idle_cpu_percent %.3f\nmain_wakeups_per_s %.1f\n", idle.cpu_percent,
              idle.wakeups_per_s);

  click(display, 547, 442);  // "DATA"
  sleep_ms(400);
  ok = print_cost("archive", measure(pid, 5)) && ok;
  click(display, 400, 234);  // first person
  click(display, 370, 442);  // forecast field
  ok = print_cost("field", measure(pid, 5)) && ok;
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
  sleep_ms(400);
  ok = print_cost("setup", measure(pid, 5)) && ok;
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
  if (!key_wait(program, dir)) ok = false;
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
