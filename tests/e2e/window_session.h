// What the window tests share: child processes with their own environment, pictures as
// 0xRRGGBB pixels read from the window (xwd) and from PNG files (the replay runner's shots,
// weston's screenshots), their pixel-for-pixel comparison outside the parked pointer's box,
// and a session that drives the window with xdotool and waits for it to settle.
#pragma once

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kParkX = 624, kParkY = 2;  // where the pointer waits while the screen is read

// A picture as 0xRRGGBB pixels, row-major.
using Image = std::vector<uint32_t>;

inline long long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

inline void sleep_ms(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// A child process: started with extra environment and working directory, and its standard
// output kept when asked for.
struct Process {
  pid_t pid = -1;
  int out = -1;  // read end of its standard output, or -1
};

inline Process spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                     const std::string& dir, bool keep_output) {
  int fds[2] = {-1, -1};
  if (keep_output && pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    if (keep_output) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      close(fds[1]);
    } else {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
    }
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  Process p;
  p.pid = pid;
  if (keep_output) {
    close(fds[1]);
    p.out = fds[0];
  }
  return p;
}

// Waits up to ms for the child to end; its exit status, or -1 (still running or killed).
inline int wait_exit(pid_t pid, int ms) {
  const long long until = now_ms() + ms;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0 || now_ms() > until) return -1;
    sleep_ms(10);
  }
}

// Runs a command to its end with the extra environment; its standard output ("" when it
// failed).
inline std::string run_with(const std::vector<std::string>& args,
                            const std::vector<std::string>& env, const std::string& dir = "") {
  Process p = spawn(args, env, dir, true);
  if (p.pid < 0) return "";
  std::string out;
  char buf[65536];
  ssize_t n;
  while ((n = read(p.out, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) out.append(buf, static_cast<size_t>(n));
  }
  close(p.out);
  int status = 0;
  waitpid(p.pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "";
}

// The same on an X display.
inline std::string run(const std::vector<std::string>& args, const std::string& display,
                       const std::string& dir = "") {
  return run_with(args, {"DISPLAY=" + display}, dir);
}

// The id of the program's visible window named "Ondara" on an X display, waiting up to 10 s
// for it to show; "" when none showed.
inline std::string wait_for_ondara_window(const std::string& display) {
  std::string window;
  for (int tries = 0; tries < 100 && window.empty(); ++tries) {
    window = run({"xdotool", "search", "--onlyvisible", "--name", "^Ondara$"}, display);
    if (window.empty()) sleep_ms(100);
  }
  return window.substr(0, window.find('\n'));
}

// Stops a child that is still running when the test leaves early.
struct StopAtEnd {
  pid_t pid;
  ~StopAtEnd() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

inline uint32_t be32(const std::string& s, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Shift of a colour mask's lowest bit, and the mask's 8 bits taken from there.
inline uint32_t channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  return (pixel & mask) >> shift;
}

// The window's pixels read with xwd (a ZPixmap of 24 or 32 bits a pixel); empty on failure.
inline Image screenshot(const std::string& display, const std::string& window) {
  const std::string xwd = run({"xwd", "-silent", "-id", window}, display);
  if (xwd.size() < 100) return {};
  const uint32_t header = be32(xwd, 0), format = be32(xwd, 8), width = be32(xwd, 16),
                 height = be32(xwd, 20), byte_order = be32(xwd, 28), bpp = be32(xwd, 44),
                 line = be32(xwd, 48), red = be32(xwd, 56), green = be32(xwd, 60),
                 blue = be32(xwd, 64), colours = be32(xwd, 76);
  if (format != 2 || width != kWidth || height != kHeight || (bpp != 32 && bpp != 24)) return {};
  const size_t data = header + colours * 12;
  if (xwd.size() < data + static_cast<size_t>(line) * height) return {};
  Image image(kWidth * kHeight);
  const int bytes = static_cast<int>(bpp / 8);
  for (int y = 0; y < kHeight; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(xwd.data() + data + line * y);
    for (int x = 0; x < kWidth; ++x) {
      uint32_t v = 0;
      for (int b = 0; b < bytes; ++b) {
        const uint32_t byte = row[x * bytes + b];
        v |= byte_order == 0 ? byte << (8 * b) : byte << (8 * (bytes - 1 - b));
      }
      image[y * kWidth + x] = channel(v, red) << 16 | channel(v, green) << 8 | channel(v, blue);
    }
  }
  return image;
}

// A PNG of 640 x 480 as RGB (the replay runner's shots, weston's screenshots); empty on
// failure.
inline Image read_png(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
  png.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
  if (png.width != kWidth || png.height != kHeight ||
      !png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&png);
    return {};
  }
  Image image(kWidth * kHeight);
  for (size_t i = 0; i < image.size(); ++i) {
    image[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  return image;
}

inline bool in_pointer_box(int x, int y) {
  return x >= kParkX && x < kParkX + 16 && y >= kParkY && y < kParkY + 16;
}

// Pixel-for-pixel equality outside the parked pointer's box, with the first differences.
inline ::testing::AssertionResult same_frame(const Image& window, const Image& replay) {
  if (window.size() != replay.size() || window.empty()) {
    return ::testing::AssertionFailure() << "a picture is missing";
  }
  int differ = 0;
  std::string first;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (in_pointer_box(x, y)) continue;
      const uint32_t a = window[y * kWidth + x], b = replay[y * kWidth + x];
      if (a == b) continue;
      if (++differ <= 5) {
        char at[96];
        std::snprintf(at, sizeof at, " (%d,%d) window %06X replay %06X", x, y, a, b);
        first += at;
      }
    }
  }
  if (differ == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differ << " pixels differ, first:" << first;
}

// The steps of a session in the window, seen through shoot (what the window shows now; empty
// when it cannot be read).
class Session {
 public:
  Session(std::string display, std::string window, std::function<Image()> shoot)
      : display_(std::move(display)), window_(std::move(window)), shoot_(std::move(shoot)) {}
  // Seen by reading the X window itself.
  Session(const std::string& display, const std::string& window)
      : Session(display, window, [display, window] { return screenshot(display, window); }) {}

  // What the window shows once it has stayed unchanged for quiet_ms (at most 20 s).
  Image settled(int quiet_ms) {
    Image last = shoot_();
    long long since = now_ms();
    const long long until = since + 20000;
    while (now_ms() < until) {
      sleep_ms(50);
      Image now = shoot_();
      if (now != last) {
        last = std::move(now);
        since = now_ms();
      } else if (now_ms() - since >= quiet_ms) {
        return last;
      }
    }
    return {};
  }

  // Waits until the window differs from before (at most 10 s); false if it never did.
  bool changes_from(const Image& before) {
    const long long until = now_ms() + 10000;
    while (now_ms() < until) {
      const Image now = shoot_();
      if (!now.empty() && now != before) return true;
      sleep_ms(20);
    }
    return false;
  }

  // Every move first leaves the window for root_x, root_y (a point of the screen outside it),
  // comes in again a pixel beside where it goes and steps there. A compositor on X that
  // follows the pointer by its steps (weston's X11 backend) takes the place anew from each
  // entry, instead of adding up steps from wherever it last thought the pointer was, and the
  // last step reaches the program as a motion.
  void enter_each_move_from(int root_x, int root_y) {
    outside_ = {std::to_string(root_x), std::to_string(root_y)};
  }

  void move(int x, int y) {
    std::vector<std::string> args = {"xdotool"};
    if (!outside_.empty()) {
      args.insert(args.end(), {"mousemove", outside_[0], outside_[1], "mousemove", "--window",
                               window_, std::to_string(x == 0 ? 1 : x - 1), std::to_string(y)});
    }
    args.insert(args.end(),
                {"mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
    run(args, display_);
  }
  void click(int x, int y) {
    move(x, y);
    sleep_ms(50);
    run({"xdotool", "click", "1"}, display_);
  }
  // Keys one at a time, 450 ms apart, as a person types them. The field keeps every key at any
  // pace (its own tests type 20 and 100 keys a second); the pause only lets each key's cell be
  // drawn before the next key comes.
  void keys(const std::vector<std::string>& names) {
    for (const std::string& k : names) {
      run({"xdotool", "key", k}, display_);
      sleep_ms(450);
    }
  }

 private:
  std::string display_, window_;
  std::function<Image()> shoot_;
  std::vector<std::string> outside_;  // x and y, or none
};

inline std::string today_text() {
  const time_t t = time(nullptr);
  tm local;
  localtime_r(&t, &local);
  return std::to_string(local.tm_mday) + "-" + std::to_string(local.tm_mon + 1) + "-" +
         std::to_string(local.tm_year + 1900);
}

inline fs::path fresh_dir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("ondara-e2e-" + name + "-" +
                                              std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace e2e
