// ondara_en through Wayland, the way of presenting that the X11 tests do not take: a weston of
// the test's own (its X11 backend with the pixman renderer and the kiosk shell, inside the
// test's own Xvfb; weston's headless backend has no seat to drive), the program started with
// SDL_VIDEODRIVER=wayland and driven with xdotool on weston's X window, its pictures taken with
// weston-screenshooter (weston's --debug protocol) and compared pixel for pixel with the replay
// runner's shots of the same steps: the splash, the archive dialog and a person, a chart of
// today's month, and Exit with status 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/window_session.h"
#include "tests/support/x_server.h"

using test_support::XServer;

namespace {

namespace fs = std::filesystem;
using e2e::Image;
using e2e::kParkX;
using e2e::kParkY;
using e2e::kWidth;

constexpr char kSocket[] = "ondara-test";  // weston's socket in its runtime folder

// A weston of its own on the X display, in a runtime folder of mode 0700 that it is the only
// user of; stopped when the object goes.
class Weston {
 public:
  Weston(const std::string& display, const fs::path& runtime, const fs::path& log) {
    fs::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    pid_ = e2e::spawn({"weston", "--backend=x11-backend.so", "--use-pixman",
                       "--shell=kiosk-shell.so", "--socket=" + std::string(kSocket),
                       "--width=640", "--height=480", "--no-config", "--idle-time=0", "--debug",
                       "--log=" + log.string()},
                      {"DISPLAY=" + display, "XDG_RUNTIME_DIR=" + runtime.string()}, "", false)
               .pid;
    for (const long long until = e2e::now_ms() + 10000; pid_ > 0 && e2e::now_ms() < until;) {
      if (fs::exists(runtime / kSocket)) {
        up_ = true;
        break;
      }
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      e2e::sleep_ms(20);
    }
  }
  ~Weston() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (e2e::wait_exit(pid_, 5000) < 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;

  bool up() const { return up_; }

 private:
  pid_t pid_ = -1;
  bool up_ = false;
};

// What weston shows now, through weston-screenshooter (which writes its PNG into the folder it
// runs in); empty when it fails.
Image weston_screenshot(const fs::path& runtime, const fs::path& shots) {
  fs::remove_all(shots);
  fs::create_directories(shots);
  const e2e::Process p = e2e::spawn(
      {"weston-screenshooter"},
      {"XDG_RUNTIME_DIR=" + runtime.string(), "WAYLAND_DISPLAY=" + std::string(kSocket)},
      shots.string(), false);
  if (p.pid <= 0 || e2e::wait_exit(p.pid, 10000) != 0) return {};
  for (const fs::directory_entry& e : fs::directory_iterator(shots)) {
    if (e.path().extension() == ".png") return e2e::read_png(e.path().string());
  }
  return {};
}

// One step: a click at x, y (and, in the forecast field, Enter on the date it holds), then the
// picture taken after it.
struct Step {
  int x, y;
  bool forecast;
  const char* shot;
};
const Step kSteps[] = {
    {330, 245, false, "main"},     // OK
    {547, 442, false, "archive"},  // "DATA"
    {400, 234, false, "person"},   // first line of the list
    {370, 442, true, "forecast"},  // the forecast field: today's date, taken with Enter
    {105, 442, false, "charts"},   // "Draw"
};

std::string replay_script(const std::string& today, const std::string& archive) {
  std::string s = "date " + today + "\narchive " + archive + "\n";
  auto park_and_shoot = [&s](const char* name) {
    s += "wait 1500\nmove " + std::to_string(kParkX) + " " + std::to_string(kParkY) +
         "\nwait 500\nshot " + name + ".png\n";
  };
  park_and_shoot("splash");
  for (const Step& step : kSteps) {
    const std::string at = std::to_string(step.x) + " " + std::to_string(step.y);
    s += "move " + at + "\nwait 50\nclick " + at + "\n";
    if (step.forecast) s += "wait 500\nkey enter\n";
    park_and_shoot(step.shot);
  }
  s += "click 605 30\nwait 2000\n";  // "Exit!"
  return s;
}

// The pixels of colour within the rectangle x1, y1 .. x2, y2.
int count_colour(const Image& image, uint32_t colour, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += image[y * kWidth + x] == colour;
  }
  return n;
}

TEST(ondara_en, under_wayland_a_chart_matches_the_replay_and_exit_ends_with_status_0) {
  for (const char* tool : {"Xvfb", "xdotool", "weston", "weston-screenshooter"}) {
    ASSERT_FALSE(e2e::run({"sh", "-c", std::string("command -v ") + tool}, ":0").empty())
        << tool << " is not installed (scripts/setup.sh installs it)";
  }
  const fs::path dir = e2e::fresh_dir("wayland");
  const fs::path run_dir = dir / "run", runtime = dir / "runtime", shots = dir / "shots";
  fs::create_directories(run_dir);
  fs::copy_file(ONDARA_SAMPLE_ARCHIVE, run_dir / "NOMI.RTM");

  const std::string today = e2e::today_text();
  {
    std::ofstream script(dir / "session.txt");
    script << replay_script(today, ONDARA_SAMPLE_ARCHIVE);
  }
  const std::string log =
      e2e::run({ONDARA_REPLAY_EN, (dir / "session.txt").string()}, ":0", dir.string());
  ASSERT_NE(log.find("exit 0"), std::string::npos) << "replay log:\n" << log;

  // A screen larger than weston's window, so that the pointer can leave it and come in again.
  XServer x(kWidth + 60, e2e::kHeight + 60);
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Weston weston(x.display(), runtime, dir / "weston.log");
  ASSERT_TRUE(weston.up()) << "weston did not start; its log is " << (dir / "weston.log");
  std::string output = e2e::run({"xdotool", "search", "--class", "weston"}, x.display());
  output = output.substr(0, output.find('\n'));
  ASSERT_FALSE(output.empty()) << "no window of weston's";
  auto shoot = [&] { return weston_screenshot(runtime, shots); };
  const Image empty = shoot();
  ASSERT_EQ(empty.size(), static_cast<size_t>(kWidth * e2e::kHeight))
      << "weston-screenshooter took no picture";

  // In the sanitizer build the program runs without the leak check: SDL's Wayland driver, with
  // libwayland-client and libdecor, leaves allocations of its own behind at SDL_Quit (a plain
  // SDL program that opens and closes a window does the same), which the X11 window tests do
  // not meet; they keep the check for the program's own code.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asan_options =
      "ASAN_OPTIONS=" + (asan && *asan ? std::string(asan) + ":" : std::string()) +
      "detect_leaks=0";
  const e2e::Process ondara = e2e::spawn(
      {ONDARA_EN},
      {"XDG_RUNTIME_DIR=" + runtime.string(), "WAYLAND_DISPLAY=" + std::string(kSocket),
       "SDL_VIDEODRIVER=wayland", "SDL_AUDIODRIVER=dummy", "DISPLAY=", asan_options},
      run_dir.string(), false);
  ASSERT_GT(ondara.pid, 0);
  e2e::StopAtEnd stop{ondara.pid};
  e2e::Session session(x.display(), output, shoot);
  session.enter_each_move_from(kWidth + 30, e2e::kHeight + 30);
  ASSERT_TRUE(session.changes_from(empty)) << "the program's window never showed";
  if (e2e::today_text() != today) GTEST_SKIP() << "the date changed while the test started";
  // The program's window is weston's, not the X server's.
  EXPECT_EQ(e2e::run({"xdotool", "search", "--name", "^Ondara$"}, x.display()), "");

  Image shown;  // the last picture taken
  auto expect_shot = [&](const char* name) {
    session.settled(1200);
    session.move(kParkX, kParkY);
    shown = session.settled(300);
    const Image wanted = e2e::read_png((dir / (std::string(name) + ".png")).string());
    ASSERT_FALSE(wanted.empty()) << name << ".png was not written";
    EXPECT_TRUE(e2e::same_frame(shown, wanted)) << "after step " << name;
  };
  expect_shot("splash");
  for (const Step& step : kSteps) {
    if (step.forecast) {
      const Image before = session.settled(300);
      session.click(step.x, step.y);
      ASSERT_TRUE(session.changes_from(before)) << "the forecast field did not open";
      e2e::sleep_ms(300);
      session.keys({"Return"});
    } else {
      session.click(step.x, step.y);
    }
    expect_shot(step.shot);
  }
  // The chart is drawn: the screen's blue (1) at (2, 470) and the monthly chart's curves in the
  // panel's light grey (7) at (320, 100), with the emotional curve's red (4) within the monthly
  // curve area (43, 107)-(600, 210) only once Draw was pressed.
  ASSERT_EQ(shown.size(), static_cast<size_t>(kWidth * e2e::kHeight));
  EXPECT_EQ(shown[470 * kWidth + 2], 0x0000AAu);
  EXPECT_EQ(shown[100 * kWidth + 320], 0xAAAAAAu);
  EXPECT_GT(count_colour(shown, 0xAA0000, 43, 107, 600, 210), 100);
  const Image forecast = e2e::read_png((dir / "forecast.png").string());
  ASSERT_FALSE(forecast.empty());
  EXPECT_EQ(count_colour(forecast, 0xAA0000, 43, 107, 600, 210), 0);

  session.click(605, 30);  // "Exit!"
  EXPECT_EQ(e2e::wait_exit(ondara.pid, 10000), 0);
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
