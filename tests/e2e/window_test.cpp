// The real programs end to end: ondara_en and ondara_it in a window of an X server of their
// own (Xvfb, 640 x 480, so that the window shows the frame at scale 1), driven with xdotool as
// a user would, their window read back with xwd at each step and compared pixel for pixel with
// the frames that the replay runner of the same edition produces for the same steps.
//
// Before each screenshot the pointer is parked at one place and the screen has to settle
// (stay unchanged for a while); the pointer's 16 x 16 box at that place is left out of the
// comparison, since the replay's frames are taken without the pointer.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/window_session.h"
#include "tests/support/x_server.h"

using test_support::XServer;

namespace {

namespace fs = std::filesystem;
using e2e::fresh_dir;
using e2e::Image;
using e2e::now_ms;
using e2e::kParkX;
using e2e::kParkY;
using e2e::Process;
using e2e::read_png;
using e2e::run;
using e2e::same_frame;
using e2e::Session;
using e2e::sleep_ms;
using e2e::spawn;
using e2e::StopAtEnd;
using e2e::today_text;
using e2e::wait_exit;
using e2e::wait_for_ondara_window;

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
  const std::string window = wait_for_ondara_window(x.display());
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

// The window's title as xprop reads it (UTF-8), "" when it cannot be read.
std::string window_title(const std::string& display, const std::string& window) {
  const std::string line = run({"xprop", "-id", window, "_NET_WM_NAME"}, display);
  const std::string head = "_NET_WM_NAME(UTF8_STRING) = \"";
  if (line.rfind(head, 0) != 0 || line.size() < head.size() + 2) return "";
  return line.substr(head.size(), line.size() - head.size() - 2);  // without '"' and '\n'
}

// Waits up to ms for the title to become wanted; the last title read.
std::string title_becomes(const std::string& display, const std::string& window,
                          const std::string& wanted, int ms) {
  const long long until = now_ms() + ms;
  std::string title;
  do {
    title = window_title(display, window);
    if (title == wanted) break;
    sleep_ms(50);
  } while (now_ms() < until);
  return title;
}

// Why the program did nothing is said in the window's title for four seconds, in the
// edition's language whatever the locale: the Italian edition under an English locale opens
// the archive dialog on an empty archive. The run writes no file, in its folder or at home.
TEST(ondara_it, the_title_says_why_in_italian_under_an_english_locale) {
  const fs::path dir = fresh_dir("title");
  const fs::path home = dir / "home", run_dir = dir / "run";
  fs::create_directories(home);
  fs::create_directories(run_dir);
  XServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  Process ondara = spawn({ONDARA_IT},
                         {"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11",
                          "LANGUAGE=en", "LC_ALL=C.UTF-8", "LANG=en_US.UTF-8",
                          "HOME=" + home.string(), "XDG_CONFIG_HOME=", "XDG_DATA_HOME="},
                         run_dir.string(), false);
  ASSERT_GT(ondara.pid, 0);
  StopAtEnd stop{ondara.pid};
  const std::string window = wait_for_ondara_window(x.display());
  ASSERT_FALSE(window.empty()) << "no window";
  Session session(x.display(), window);
  const Image splash = session.settled(300);
  session.click(330, 245);  // OK
  // The pressed OK stands for 800 ms before the main screen is drawn: wait for that screen.
  ASSERT_TRUE(session.changes_from(splash)) << "OK did nothing";
  sleep_ms(1000);
  session.settled(600);
  session.click(540, 442);  // DATI
  const std::string said =
      "Ondara: l'archivio dei nomi è vuoto: fare clic sulla riga in basso, scrivere "
      "Nome,gg-mm-aaaa e premere Invio";
  EXPECT_EQ(title_becomes(x.display(), window, said, 10000), said);
  const long long shown = now_ms();
  EXPECT_EQ(title_becomes(x.display(), window, "Ondara", 10000), "Ondara");
  const long long lasted = now_ms() - shown;
  EXPECT_GE(lasted, 3000) << "the title went back too soon";
  session.click(310, 210);  // the close box
  session.settled(300);
  session.click(605, 30);  // Esci!
  EXPECT_EQ(wait_exit(ondara.pid, 10000), 0);
  EXPECT_TRUE(fs::is_empty(home)) << "a default run wrote at home";
  EXPECT_TRUE(fs::is_empty(run_dir)) << "a default run wrote in its folder";
  if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

TEST(ondara_en, a_session_in_the_window_matches_the_replay_frame_for_frame) {
  session_matches_replay("en", ONDARA_EN, ONDARA_REPLAY_EN);
}

TEST(ondara_it, a_session_in_the_window_matches_the_replay_frame_for_frame) {
  session_matches_replay("it", ONDARA_IT, ONDARA_REPLAY_IT);
}

}  // namespace
