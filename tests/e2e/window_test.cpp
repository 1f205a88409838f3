// The real programs end to end: ondara_en and ondara_it in a window of an X server of their
// own (Xvfb, 640 x 480, so that the window shows the frame at scale 1), driven with xdotool as
// a user would, their window read back with xwd at each step and compared pixel for pixel with
// the frames that the replay runner of the same edition produces for the same steps.
//
// Before each screenshot the pointer is parked at one place and the screen has to settle
// (stay unchanged for a while); the pointer's 16 x 16 box at that place is left out of the
// comparison, since the replay's frames are taken without the pointer.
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
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

#include "tests/support/x_server.h"

using test_support::XServer;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kParkX = 624, kParkY = 2;  // where the pointer waits while the screen is read

// A picture as 0xRRGGBB pixels, row-major.
using Image = std::vector<uint32_t>;

long long now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void sleep_ms(int ms) { usleep(static_cast<useconds_t>(ms) * 1000); }

// A child process: started with extra environment and working directory, and its standard
// output kept when asked for.
struct Process {
  pid_t pid = -1;
  int out = -1;  // read end of its standard output, or -1
};

Process spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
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
int wait_exit(pid_t pid, int ms) {
  const long long until = now_ms() + ms;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0 || now_ms() > until) return -1;
    sleep_ms(10);
  }
}

// Runs a command to its end; its standard output ("" when it failed).
std::string run(const std::vector<std::string>& args, const std::string& display,
                const std::string& dir = "") {
  Process p = spawn(args, {"DISPLAY=" + display}, dir, true);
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


uint32_t be32(const std::string& s, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data() + at);
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Shift of a colour mask's lowest bit, and the mask's 8 bits taken from there.
uint32_t channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  return (pixel & mask) >> shift;
}

// The window's pixels read with xwd (a ZPixmap of 24 or 32 bits a pixel); empty on failure.
Image screenshot(const std::string& display, const std::string& window) {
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

// An RGB PNG of 640 x 480 (the replay runner's shots); empty on failure.
Image read_png(const std::string& path) {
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

bool in_pointer_box(int x, int y) {
  return x >= kParkX && x < kParkX + 16 && y >= kParkY && y < kParkY + 16;
}

// Pixel-for-pixel equality outside the parked pointer's box, with the first differences.
::testing::AssertionResult same_frame(const Image& window, const Image& replay) {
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

// A replay script and the same steps in the window.
class Session {
 public:
  Session(const std::string& display, const std::string& window)
      : display_(display), window_(window) {}

  // What the window shows once it has stayed unchanged for quiet_ms (at most 20 s).
  Image settled(int quiet_ms) {
    Image last = screenshot(display_, window_);
    long long since = now_ms();
    const long long until = since + 20000;
    while (now_ms() < until) {
      sleep_ms(50);
      Image now = screenshot(display_, window_);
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
      const Image now = screenshot(display_, window_);
      if (!now.empty() && now != before) return true;
      sleep_ms(20);
    }
    return false;
  }

  void move(int x, int y) {
    run({"xdotool", "mousemove", "--window", window_, std::to_string(x), std::to_string(y)},
        display_);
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
};

std::string today_text() {
  const time_t t = time(nullptr);
  tm local;
  localtime_r(&t, &local);
  return std::to_string(local.tm_mday) + "-" + std::to_string(local.tm_mon + 1) + "-" +
         std::to_string(local.tm_year + 1900);
}

// One step of the session: what the user does, then the name of the picture taken after it.
struct Step {
  enum Kind { click, forecast, five_clicks } kind;
  int x, y;
  const char* shot;
};

// The session: OK on the splash, the archive dialog and its first person, a forecast date
// typed over today's, the charts, the setup dialog with the physical curve made green and
// saved, the charts again, five months forward, and the exit button. Every click is xdotool's,
// press and release at once (the replay's are 60 ms long).
const Step kSteps[] = {
    {Step::click, 330, 245, "main"},           // OK
    {Step::click, 547, 442, "archive"},        // "DATI" / "DATA"
    {Step::click, 400, 234, "person"},         // first line of the list
    {Step::forecast, 370, 442, "forecast"},    // the forecast field
    {Step::click, 105, 442, "charts"},         // "Traccia" / "Draw"
    {Step::click, 35, 30, "setup"},            // "SetUp"
    {Step::click, 332, 187, "green"},          // physical curve, column G
    {Step::click, 320, 400, "saved"},          // "Salva" / "Save!"
    {Step::click, 105, 442, "charts_green"},   // "Traccia" / "Draw"
    {Step::five_clicks, 140, 412, "months"},   // ">>" five times, quick clicks 300 ms apart
};
const char kForecast[] = "15-6-2024";

// The replay script of the same steps, on today's date.
std::string replay_script(const std::string& today, const std::string& archive) {
  const size_t preset = today.size();
  std::string s = "date " + today + "\narchive " + archive + "\n";
  auto park_and_shoot = [&s](const char* name) {
    s += "wait 1500\nmove " + std::to_string(kParkX) + " " + std::to_string(kParkY) +
         "\nwait 500\nshot " + name + ".png\n";
  };
  park_and_shoot("splash");
  for (const Step& step : kSteps) {
    s += "move " + std::to_string(step.x) + " " + std::to_string(step.y) + "\nwait 50\n";
    s += "click " + std::to_string(step.x) + " " + std::to_string(step.y) + "\n";
    if (step.kind == Step::five_clicks) {
      for (int i = 1; i < 5; ++i) {
        s += "wait 300\nclick " + std::to_string(step.x) + " " + std::to_string(step.y) + "\n";
      }
    }
    if (step.kind == Step::forecast) {
      s += "wait 500\n";
      for (size_t i = 0; i < preset; ++i) s += "key backspace\nwait 300\n";
      for (const char* c = kForecast; *c; ++c) s += std::string("key ") + std::to_string(*c) + "\nwait 300\n";
      s += "key enter\n";
    }
    park_and_shoot(step.shot);
  }
  s += "click 605 30\nwait 2000\n";  // "Esci!" / "Exit!"
  return s;
}

fs::path fresh_dir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("ondara-e2e-" + name + "-" +
                                                    std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void session_matches_replay(const char* edition, const char* program, const char* replay) {
  for (const char* tool : {"Xvfb", "xdotool", "xwd", "xprop"}) {
    ASSERT_FALSE(run({"sh", "-c", std::string("command -v ") + tool}, ":0").empty())
        << tool << " is not installed (scripts/setup.sh installs it)";
  }
  const fs::path dir = fresh_dir(edition);
  const fs::path run_dir = dir / "run";
  fs::create_directories(run_dir);
  fs::copy_file(ONDARA_SAMPLE_ARCHIVE, run_dir / "NOMI.RTM");

  // The replay's frames first, on the date the window program will read.
  const std::string today = today_text();
  {
    std::ofstream script(dir / "session.txt");
    script << replay_script(today, ONDARA_SAMPLE_ARCHIVE);
  }
  const std::string log = run({replay, (dir / "session.txt").string()}, ":0", dir.string());
  ASSERT_NE(log.find("exit 0"), std::string::npos) << "replay log:\n" << log;

  XServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Process ondara = spawn({program},
                         {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11"},
                         run_dir.string(), false);
  ASSERT_GT(ondara.pid, 0);
  StopAtEnd stop{ondara.pid};
  std::string window;
  for (int tries = 0; tries < 100 && window.empty(); ++tries) {
    window = run({"xdotool", "search", "--onlyvisible", "--name", "^Ondara$"}, x.display());
    if (window.empty()) sleep_ms(100);
  }
  window = window.substr(0, window.find('\n'));
  ASSERT_FALSE(window.empty()) << "no window";
  if (today_text() != today) GTEST_SKIP() << "the date changed while the test started";

  // The window shows itself as the edition's desktop entry: its id as the class, the icon.
  const std::string wm_class = run({"xprop", "-id", window, "WM_CLASS"}, x.display());
  const std::string app_id = std::string("\"ondara-") + edition + "\"";
  EXPECT_EQ(wm_class, "WM_CLASS(STRING) = " + app_id + ", " + app_id + "\n");
  const std::string icon = run({"xprop", "-id", window, "_NET_WM_ICON"}, x.display());
  EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << icon.substr(0, 200);

  Session session(x.display(), window);
  auto expect_shot = [&](const char* name) {
    session.settled(1200);
    session.move(kParkX, kParkY);
    const Image shown = session.settled(300);
    const Image wanted = read_png((dir / (std::string(name) + ".png")).string());
    ASSERT_FALSE(wanted.empty()) << name << ".png was not written";
    EXPECT_TRUE(same_frame(shown, wanted)) << "after step " << name;
  };
  expect_shot("splash");
  for (const Step& step : kSteps) {
    if (step.kind == Step::forecast) {
      const Image before = session.settled(300);
      session.click(step.x, step.y);
      ASSERT_TRUE(session.changes_from(before)) << "the forecast field did not open";
      sleep_ms(300);
      std::vector<std::string> keys(today.size(), "BackSpace");
      for (const char* c = kForecast; *c; ++c) keys.push_back(*c == '-' ? "minus" : std::string(1, *c));
      keys.push_back("Return");
      session.keys(keys);
    } else if (step.kind == Step::five_clicks) {
      session.click(step.x, step.y);
      for (int i = 1; i < 5; ++i) {
        sleep_ms(300);
        run({"xdotool", "click", "1"}, x.display());
      }
    } else {
      session.click(step.x, step.y);
    }
    expect_shot(step.shot);
  }
  session.click(605, 30);  // "Esci!" / "Exit!"
  EXPECT_EQ(wait_exit(ondara.pid, 10000), 0);
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

TEST(ondara_en, a_session_in_the_window_matches_the_replay_frame_for_frame) {
  session_matches_replay("en", ONDARA_EN, ONDARA_REPLAY_EN);
}

TEST(ondara_it, a_session_in_the_window_matches_the_replay_frame_for_frame) {
  session_matches_replay("it", ONDARA_IT, ONDARA_REPLAY_IT);
}

}  // namespace
