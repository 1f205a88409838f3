// Window tests of the SDL host: each starts its own X server (Xvfb, on a display number it
// picks itself), runs a probe program linked with the host, and drives it with xdotool.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// Last: Xlib defines macros (None, Bool, Status) that other headers must not see.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/support/x_server.h"

using test_support::XServer;

namespace {

long long monotonic_us() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

bool on_path(const char* program) {
  const std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// A child process with its standard output on a pipe.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::string& display) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      const int null = open("/dev/null", O_RDONLY);
      dup2(null, STDIN_FILENO);
      if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The next line of output, or "" after timeout_ms or at the end of the output.
  std::string line(int timeout_ms) {
    const long long until = monotonic_us() + timeout_ms * 1000LL;
    for (;;) {
      const size_t eol = buffer_.find('\n');
      if (eol != std::string::npos) {
        std::string l = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 1);
        return l;
      }
      const long long left = (until - monotonic_us()) / 1000;
      if (left <= 0 || fd_ < 0) return "";
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[512];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // The exit status, or -1 when the process has not ended within timeout_ms.
  int wait_exit(int timeout_ms) {
    const long long until = monotonic_us() + timeout_ms * 1000LL;
    while (monotonic_us() < until) {
      int status;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10000);
    }
    return -1;
  }

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool reaped_ = false;
  std::string buffer_;
};


// Runs a command on the display and returns its first output line ("" when none).
std::string run(const std::vector<std::string>& argv, const std::string& display) {
  Child c(argv, display);
  std::string first = c.line(10000);
  c.wait_exit(10000);
  return first;
}

// The probe's window, found by its title.
std::string find_window(const std::string& display) {
  return run({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Ondara$"}, display);
}

// What a window manager does when its close button is pressed: WM_DELETE_WINDOW.
bool ask_window_to_close(const std::string& display, const std::string& window) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = std::stoul(window);
  e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, e.xclient.window, False, NoEventMask, &e);
  XSync(x, False);
  XCloseDisplay(x);
  return true;
}

class HostSdl : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(on_path("xdotool"));
  }
};

using host_sdl = HostSdl;

// Where a click at window pixel (wx, wy) lands in the frame, at a given desktop size.
// Clicks at window pixels (wx, wy) and expects presses at frame pixels (fx, fy), on a desktop
// of the given size, after resizing the window when resize_w is not 0.
struct Click {
  int wx, wy, fx, fy;
};
void clicks_land_on(int screen_w, int screen_h, const std::vector<Click>& clicks,
                    int resize_w = 0, int resize_h = 0) {
  XServer x(screen_w, screen_h);
  ASSERT_FALSE(x.display().empty());
  Child probe({SDL_PROBE}, x.display());
  ASSERT_EQ(probe.line(20000), "ready");
  const std::string window = find_window(x.display());
  ASSERT_FALSE(window.empty());
  if (resize_w) {
    run({"xdotool", "windowsize", "--sync", window, std::to_string(resize_w),
         std::to_string(resize_h)},
        x.display());
    usleep(200000);  // the host takes in the new size
  }
  for (const Click& c : clicks) {
    run({"xdotool", "mousemove", "--window", window, std::to_string(c.wx), std::to_string(c.wy),
         "click", "1"},
        x.display());
    std::istringstream press(probe.line(5000));
    std::string word;
    int px = -1, py = -1;
    press >> word >> px >> py;
    EXPECT_EQ(word, "press");
    EXPECT_EQ(px, c.fx) << "window " << c.wx << "," << c.wy;
    EXPECT_EQ(py, c.fy) << "window " << c.wx << "," << c.wy;
    std::istringstream release(probe.line(5000));
    release >> word;
    EXPECT_EQ(word, "release");
  }
}

TEST_F(host_sdl, click_arrives_at_its_frame_pixel_at_scale_1) {
  // 1000 x 800 holds 640 x 480 once: window pixel = frame pixel.
  clicks_land_on(1000, 800, {{101, 51, 101, 51}, {639, 479, 639, 479}});
}

TEST_F(host_sdl, click_arrives_at_its_frame_pixel_at_scale_2) {
  // 1400 x 1000 holds 1280 x 960: each frame pixel is 2 x 2 window pixels.
  clicks_land_on(1400, 1000, {{203, 103, 101, 51}, {202, 102, 101, 51}, {1279, 959, 639, 479}});
}

TEST_F(host_sdl, click_in_a_resized_window_is_letterboxed_at_the_whole_scale_that_fits) {
  // 1000 x 700 holds the frame once, centred: it starts at window pixel (180, 110).
  clicks_land_on(1400, 1000,
                 {{281, 161, 101, 51}, {180, 110, 0, 0}, {10, 10, 0, 0}, {990, 690, 639, 479}},
                 1000, 700);
}

// The window's picture as the X server holds it: 0xRRGGBB pixels, row-major.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  long at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return -1;
    return pixels[static_cast<size_t>(y) * width + x];
  }
};

// The window's area of the screen, read back from the X server.
Picture grab_window(const std::string& display, const std::string& window) {
  Picture picture;
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return picture;
  const Window w = std::stoul(window);
  XWindowAttributes attributes;
  int left = 0, top = 0;
  Window child;
  if (XGetWindowAttributes(x, w, &attributes) &&
      XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &left, &top, &child)) {
    XImage* image = XGetImage(x, DefaultRootWindow(x), left, top,
                              static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image) {
      // A channel's value from its mask, scaled to 0..255.
      auto channel = [](unsigned long pixel, unsigned long mask) {
        if (!mask) return 0u;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long max = mask >> shift;
        return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / max);
      };
      picture.width = attributes.width;
      picture.height = attributes.height;
      for (int py = 0; py < picture.height; ++py) {
        for (int px = 0; px < picture.width; ++px) {
          const unsigned long v = XGetPixel(image, px, py);
          picture.pixels.push_back(channel(v, image->red_mask) << 16 |
                                   channel(v, image->green_mask) << 8 |
                                   channel(v, image->blue_mask));
        }
      }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(x);
  return picture;
}

TEST_F(host_sdl, frame_is_shown_scaled_crisp_with_the_pointer_over_it) {
  XServer x(1400, 1000);  // scale 2
  ASSERT_FALSE(x.display().empty());
  Child probe({SDL_PROBE}, x.display());
  ASSERT_EQ(probe.line(20000), "ready");
  const std::string window = find_window(x.display());
  ASSERT_FALSE(window.empty());
  usleep(300000);  // a refresh or two for the first frame
  const Picture p = grab_window(x.display(), window);
  EXPECT_EQ(p.width, 1280);
  EXPECT_EQ(p.height, 960);
  struct Case {
    int x, y;
    long colour;
  };
  const Case cases[] = {
      {0, 0, 0x0000AA},       // frame (0, 0): blue
      {639, 100, 0x0000AA},   // frame (319, 50): blue up to the middle, no blending
      {640, 100, 0xAA0000},   // frame (320, 50): red
      {1279, 959, 0xAA0000},  // frame (639, 479): red
      {640, 480, 0x000000},   // the pointer's tip at (320, 240): black outline
      {641, 481, 0x000000},   // the same frame pixel, its other window pixel
      {643, 483, 0xFFFFFF},   // frame (321, 241): inside the arrow, white
      {660, 480, 0xAA0000},   // frame (330, 240): beside the arrow, red
  };
  for (const Case& c : cases) {
    EXPECT_EQ(p.at(c.x, c.y), c.colour) << c.x << "," << c.y;
  }
}

// Presses and releases the first button through the XTest extension, as xdotool does, and
// returns the CLOCK_MONOTONIC time (us) at which the press was sent; 0 when it could not be.
long long xtest_click(const std::string& display) {
  void* lib = dlopen("libXtst.so.6", RTLD_NOW);
  if (!lib) return 0;
  using Fake = int (*)(Display*, unsigned, int, unsigned long);
  auto fake = reinterpret_cast<Fake>(dlsym(lib, "XTestFakeButtonEvent"));
  Display* x = fake ? XOpenDisplay(display.c_str()) : nullptr;
  long long sent = 0;
  if (x) {
    sent = monotonic_us();
    fake(x, 1, True, CurrentTime);
    fake(x, 1, False, CurrentTime);
    XFlush(x);
    XSync(x, False);
    XCloseDisplay(x);
  }
  dlclose(lib);
  return sent;
}

TEST_F(host_sdl, click_is_seen_within_one_display_frame) {
  XServer x(1000, 800);
  ASSERT_FALSE(x.display().empty());
  Child probe({SDL_PROBE}, x.display());
  ASSERT_EQ(probe.line(20000), "ready");
  const std::string window = find_window(x.display());
  ASSERT_FALSE(window.empty());
  run({"xdotool", "mousemove", "--window", window, "300", "200"}, x.display());
  usleep(200000);  // the probe polls on, idle
  const long long sent = xtest_click(x.display());
  ASSERT_NE(sent, 0);
  std::istringstream press(probe.line(5000));
  std::string word;
  int px = -1, py = -1;
  long long seen = 0;
  press >> word >> px >> py >> seen;
  EXPECT_EQ(word, "press");
  EXPECT_EQ(px, 300);
  EXPECT_LT(seen - sent, 16667);  // one refresh at 60 Hz
  std::printf("click seen %.2f ms after it was sent\n", (seen - sent) / 1000.0);
}

TEST_F(host_sdl, keys_arrive_as_dos_codes) {
  XServer x(1000, 800);
  ASSERT_FALSE(x.display().empty());
  Child probe({SDL_PROBE}, x.display());
  ASSERT_EQ(probe.line(20000), "ready");
  const std::string window = find_window(x.display());
  ASSERT_FALSE(window.empty());
  run({"xdotool", "mousemove", "--window", window, "10", "10"}, x.display());
  run({"xdotool", "windowfocus", "--sync", window}, x.display());
  // Alt+Enter belongs to the window (full screen), not to the program.
  run({"xdotool", "key", "a", "alt+Return", "Return", "Left", "F12", "Escape", "BackSpace"},
      x.display());
  std::vector<std::string> got;
  for (int i = 0; i < 8; ++i) got.push_back(probe.line(5000));
  const std::vector<std::string> want = {"key 97", "key 13",  "key 0", "key 75",
                                         "key 0",  "key 134", "key 27", "key 8"};
  EXPECT_EQ(got, want);
}

TEST_F(host_sdl, ctrl_p_is_the_hosts_print_key_and_its_message_shows_in_the_title) {
  XServer x(1000, 800);
  ASSERT_FALSE(x.display().empty());
  Child probe({SDL_PROBE}, x.display());
  ASSERT_EQ(probe.line(20000), "ready");
  const std::string window = find_window(x.display());
  ASSERT_FALSE(window.empty());
  run({"xdotool", "mousemove", "--window", window, "10", "10"}, x.display());
  run({"xdotool", "windowfocus", "--sync", window}, x.display());
  run({"xdotool", "key", "ctrl+p", "b"}, x.display());
  // The action ran, and the program saw the next key but never Ctrl+P's control code 16.
  EXPECT_EQ(probe.line(5000), "print");
  EXPECT_EQ(probe.line(5000), "key 98");
  EXPECT_EQ(run({"xdotool", "getwindowname", window}, x.display()), "Ondara: ONDARA01.PCX saved");
  // A few seconds later the title is the program's again.
  std::string title;
  for (int i = 0; i < 80 && title != "Ondara"; ++i) {
    usleep(100000);
    title = run({"xdotool", "getwindowname", window}, x.display());
  }
  EXPECT_EQ(title, "Ondara");
}

TEST_F(host_sdl, closing_the_window_ends_the_program_with_status_0) {
  XServer x(1000, 800);
  ASSERT_FALSE(x.display().empty());
  Child probe({SDL_PROBE}, x.display());
  ASSERT_EQ(probe.line(20000), "ready");
  const std::string window = find_window(x.display());
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(ask_window_to_close(x.display(), window));
  EXPECT_EQ(probe.wait_exit(10000), 0);
}

TEST_F(host_sdl, without_a_display_the_window_fails_with_a_reason) {
  Child probe({SDL_PROBE}, ":9999");
  const std::string line = probe.line(20000);
  EXPECT_EQ(line.rfind("error cannot open a window", 0), 0u) << line;
  EXPECT_GT(line.size(), std::string("error cannot open a window on this display: ").size());
  EXPECT_EQ(probe.wait_exit(10000), 3);
}

TEST_F(host_sdl, polling_loop_leaves_the_processor_idle) {
  XServer x(1000, 800);
  ASSERT_FALSE(x.display().empty());
  Child probe({IDLE_PROBE}, x.display());
  ASSERT_EQ(probe.line(20000), "ready");
  std::istringstream result(probe.line(30000));
  std::string word;
  double cpu = 100;
  long polls = 0;
  result >> word >> cpu >> word >> polls;
  EXPECT_LT(cpu, 1.0);
  EXPECT_GT(polls, 0);
  std::printf("idle polling loop: %.3f%% of one core, %ld polls in 10 s\n", cpu, polls);
  EXPECT_EQ(probe.wait_exit(10000), 0);
}

}  // namespace
