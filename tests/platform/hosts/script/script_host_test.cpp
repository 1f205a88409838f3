/*
 * Runs small entry functions under the script host and compares what they saw with the times and
 * states their scripts call for. parsed() turns script text into a Script, run_script() plays it
 * against the entry on a simulated PC, and the entry leaves its observations in the global `seen`,
 * which is read after the run together with the RunResult. Time is simulated: a delay moves the
 * clock by its length and a poll by 1 ms, so the expected times are exact. Other tests give
 * parse_script() text alone and check the commands, settings and error lines it yields.
 */
#include "platform/hosts/script/script_host.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/frame.h"
#include "platform/host.h"
#include "platform/hosts/print_key.h"
#include "platform/devices/mouse_driver.h"
#include "platform/devices/pc.h"

namespace fs = std::filesystem;

namespace {

// What the entry functions saw; reset by each test.
struct Seen {
  // Simulated milliseconds, from host::now_ms() or script_clock_ms(), in the order they were
  // noted.
  std::vector<uint64_t> times;
  std::vector<int> values;
  // Used by the archive test alone, for the copy's contents and the folder's path.
  std::string text;
};
// The entry lambdas capture nothing, so this global is their way to hand results to the test.
// Values are mostly appended, so a run that follows another without a reset would add to the old
// ones.
Seen seen;

// A script that does not parse marks the test as failed but does not stop it; the caller still
// gets the Script as the parser left it.
platform::Script parsed(const std::string& text) {
  platform::Script s;
  std::string error;
  EXPECT_TRUE(platform::parse_script(text, &s, &error, nullptr)) << error;
  return s;
}

// Function 3 of the mouse interrupt gives the buttons in bx and the position in cx and dx. Bit 0
// of bx, the left button, is returned; the pointers may be left out. Each call is a poll and costs
// 1 ms.
int poll_mouse(uint16_t* bx = nullptr, uint16_t* cx = nullptr, uint16_t* dx = nullptr) {
  platform::MouseRegisters r{3, 0, 0, 0, nullptr};
  platform::mouse_interrupt(r);
  if (bx) *bx = r.bx;
  if (cx) *cx = r.cx;
  if (dx) *dx = r.dx;
  return r.bx & 1;
}

// Polls the mouse for ever, noting the time of every change of the button.
int watch_button() {
  // The button starts as released, so the first entry noted is a press. The loop has no exit of
  // its own: only the end of the script stops a program that runs it.
  int last = 0;
  for (;;) {
    const int b = poll_mouse();
    if (b != last) {
      seen.times.push_back(host::now_ms());
      seen.values.push_back(b);
      last = b;
    }
  }
}

TEST(run_script, clock_moves_by_delays_and_by_one_ms_a_poll) {
  seen = {};
  // The trailing wait keeps the script going well past the program's last poll at 253 ms, so the
  // run ends by the program's return and not by the script. Reading the clock costs nothing.
  const platform::RunResult r = platform::run_script(parsed("wait 1000"), [] {
    seen.times.push_back(host::now_ms());  // 0
    delay(250);
    seen.times.push_back(host::now_ms());  // 250
    kbhit();
    seen.times.push_back(host::now_ms());  // 251
    poll_mouse();
    bios_ticks();
    seen.times.push_back(host::now_ms());  // 253
    return 5;
  }, nullptr);
  EXPECT_EQ(seen.times, (std::vector<uint64_t>{0, 250, 251, 253}));
  EXPECT_EQ(r.status, 5);
  EXPECT_FALSE(r.ended_by_script);
  EXPECT_EQ(r.log, std::vector<std::string>{"exit 5"});
}

TEST(run_script, click_presses_and_releases_60_ms_apart) {
  seen = {};
  const platform::RunResult r =
      platform::run_script(parsed("wait 10\nclick 120 130\nwait 100\n"), watch_button, nullptr);
  // The clock moves before the mouse is looked at, so the tenth poll stands at 10 ms and already
  // sees the press. The release follows at 10 + 60 = 70, and the last wait keeps the script alive
  // until it has been seen.
  EXPECT_EQ(seen.times, (std::vector<uint64_t>{10, 70}));
  EXPECT_EQ(seen.values, (std::vector<int>{1, 0}));
  EXPECT_TRUE(r.ended_by_script);
  EXPECT_EQ(r.log.back(), "end of script");
  EXPECT_EQ(platform::mouse_state().x, 120);
  EXPECT_EQ(platform::mouse_state().y, 130);
}

TEST(run_script, press_and_release_inside_a_short_delay_are_not_lost) {
  // Both fall within a pause of 30 ms after a poll: the next poll reports the click at the
  // press, held for the quick click's moment, and then released.
  seen = {};
  // The press is due at 10 ms and the release at 15. The first poll ends at 1 ms, the delay leads
  // to 31, and the second poll, at 32, is the first that can report the click.
  platform::run_script(parsed("move 40 50\nwait 10\npress\nwait 5\nrelease\nwait 1000"), [] {
    uint16_t bx, cx, dx;
    poll_mouse(&bx);
    delay(30);
    poll_mouse(&bx, &cx, &dx);
    seen.values = {bx & 1, cx, dx};
    // With the click reported at 32, the next poll comes at 32 + kQuickClickMs - 1, one
    // millisecond before the moment is over, and must still find the button down.
    const uint64_t first = platform::script_clock_ms();
    delay(platform::kQuickClickMs - 2);
    poll_mouse(&bx);
    seen.values.push_back(bx & 1);
    do {
      poll_mouse(&bx);  // the third report, and on until one after the moment
    } while (platform::script_clock_ms() <= first + platform::kQuickClickMs);
    seen.values.push_back(bx & 1);
    return 0;
  }, nullptr);
  EXPECT_EQ(seen.values, (std::vector<int>{1, 40, 50, 1, 0}));
}

TEST(run_script, a_press_kept_through_a_long_delay_is_dropped) {
  seen = {};
  platform::run_script(parsed("move 40 50\nwait 100\npress\nwait 10\nrelease\nwait 1000"), [] {
    // The click lies at 100 to 110 ms and the next poll at 501, so it is too old to be reported.
    // The position is kept all the same: only the button is forgotten.
    delay(500);
    uint16_t bx, cx, dx;
    poll_mouse(&bx, &cx, &dx);
    seen.values = {bx & 1, cx, dx};
    return 0;
  }, nullptr);
  EXPECT_EQ(seen.values, (std::vector<int>{0, 40, 50}));
}

TEST(run_script, commands_fall_due_inside_a_delay_at_their_own_time) {
  seen = {};
  platform::Script s = parsed("wait 300\n");
  // Steps can be added in code after the parsed ones, and they continue from the time the parsed
  // part reached: this call is due at 300 ms and the next at 300 + 200 = 500.
  s.call([] {
     seen.times.push_back(platform::script_clock_ms());
     seen.values.push_back(platform::frame_pixels()[0]);
   })
      .key_name("enter")
      .wait(200)
      .call([] { seen.times.push_back(platform::script_clock_ms()); })
      .wait(1000);
  platform::run_script(s, [] {
    platform::frame_pixels()[0] = 4;
    delay(800);  // both probes run in here
    // Enter was pushed at 300 ms, inside the delay, and is still waiting. This poll moves the
    // clock from 800 to 801.
    seen.values.push_back(kbhit());
    seen.times.push_back(host::now_ms());
    return 0;
  }, nullptr);
  EXPECT_EQ(seen.times, (std::vector<uint64_t>{300, 500, 801}));
  EXPECT_EQ(seen.values, (std::vector<int>{4, 1}));
}

TEST(run_script, keys_and_typed_text_arrive_at_their_times) {
  seen = {};
  // The two UTF-8 bytes of the accented letter are one typed character, and typed characters come
  // 250 ms apart: 10, 260, and then 510 for the step after the text.
  platform::run_script(parsed("wait 10\ntype a\xC3\xA9\nkey left\nkey 200\nwait 10"), [] {
    for (;;) {
      if (kbhit()) {
        seen.times.push_back(host::now_ms());
        seen.values.push_back(getch());
      }
    }
    return 0;
  }, nullptr);
  // 'a' at 10, e acute (0x82) at 260, then the left arrow and code 200 at 510.
  EXPECT_EQ(seen.values, (std::vector<int>{'a', 0x82, 0, 75, 200}));
  // The left arrow needs two reads, 0 and then 75. The bytes after its first are read in later
  // rounds, so only the first three times are compared.
  ASSERT_EQ(seen.times.size(), 5u);
  EXPECT_EQ(seen.times[0], 10u);
  EXPECT_EQ(seen.times[1], 260u);
  EXPECT_EQ(seen.times[2], 510u);
}

TEST(run_script, steps_after_the_program_ended_are_named_by_their_lines) {
  // The program ends at 100 ms: the key at 150 (line 4), the shot (line 5) and the call added
  // in code (line 0) never run; the click at 20 (line 2) and its release did.
  platform::Script s = parsed("wait 20\nclick 1 1\nwait 130\nkey enter\nshot x.png\n");
  s.call([] { ADD_FAILURE() << "a call after the end ran"; });
  const platform::RunResult r = platform::run_script(s, [] {
    while (host::now_ms() < 100) bios_ticks();
    return 3;
  }, nullptr);
  EXPECT_EQ(r.status, 3);
  EXPECT_FALSE(r.ended_by_script);
  EXPECT_EQ(r.lines_not_run, (std::vector<int>{4, 5, 0}));
  EXPECT_EQ(r.calls_not_run, 1u);
  // A program that outlives its script leaves nothing unrun.
  const platform::RunResult all = platform::run_script(parsed("wait 20\nclick 1 1\n"), [] {
    while (host::now_ms() < 500) bios_ticks();
    return 0;
  }, nullptr);
  EXPECT_TRUE(all.lines_not_run.empty());
  EXPECT_EQ(all.calls_not_run, 0u);
}

TEST(run_script, end_of_script_stops_the_program_at_its_next_poll) {
  seen = {};
  const platform::RunResult r = platform::run_script(parsed("wait 50"), [] {
    for (;;) {
      bios_ticks();
      // assign() keeps the latest time only. The poll that reaches 50 ms still returns, and the
      // one after it does not.
      seen.times.assign(1, host::now_ms());
    }
    return 0;
  }, nullptr);
  EXPECT_TRUE(r.ended_by_script);
  // The program never returned a status of its own, so the result holds 0, and the log has no exit
  // line.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(seen.times, std::vector<uint64_t>{50});
  EXPECT_EQ(r.log, std::vector<std::string>{"end of script"});
}

TEST(run_script, a_waiting_program_sees_every_tick_at_the_poll_it_would_see_it) {
  // The program reads the tick clock, then the mouse, 1 ms a poll: it reads the clock at odd
  // milliseconds, so tick t, due at ceil(t * 10000 / 182) ms, is seen at the first odd
  // millisecond from then, however the clock moves between its polls.
  seen = {};
  platform::run_script(parsed("wait 1000"), [] {
    long last_tick = 0;
    for (;;) {
      const long tick = bios_ticks();
      if (tick != last_tick) seen.times.push_back(host::now_ms());
      last_tick = tick;
      // This second poll takes the even milliseconds, which is what leaves the odd ones to the
      // tick clock.
      poll_mouse();
    }
    return 0;
  }, nullptr);
  std::vector<uint64_t> expected;
  for (uint64_t t = 1;; ++t) {
    // Adding 181 before the division rounds up. Tick 1: 10181 / 182 = 55, odd, so it is seen at
    // 55. Tick 2: 20181 / 182 = 110, even, so it is seen at 111.
    const uint64_t due = (t * 10000 + 181) / 182;
    const uint64_t odd = due % 2 == 1 ? due : due + 1;
    // The script ends at 1000 ms, so the last reading of the clock is at 999.
    if (odd >= 1000) break;
    expected.push_back(odd);
  }
  EXPECT_EQ(seen.times, expected);
}

TEST(run_script, a_waiting_program_sees_a_step_long_after_at_the_poll_it_would_see_it) {
  // A round of three polls, the mouse's first: the mouse is looked at when the clock stands
  // at 1, 4, 7, ... (1 mod 3). The press at 1,500,000 ms (0 mod 3) is seen at 1,500,001, the
  // release 60 ms later at 1,500,061.
  seen = {};
  const platform::RunResult r = platform::run_script(
      parsed("wait 1500000\nclick 5 5\nwait 1500000"), [] {
        int last = 0;
        for (;;) {
          const int b = poll_mouse();
          if (b != last) seen.times.push_back(host::now_ms());
          last = b;
          kbhit();
          kbhit();
        }
        return 0;
      }, nullptr);
  EXPECT_EQ(seen.times, (std::vector<uint64_t>{1500001, 1500061}));
  EXPECT_TRUE(r.ended_by_script);
  // 1,500,000 + 60 + 1,500,000: a click takes up 60 ms of the script's own time before the next
  // step starts.
  EXPECT_EQ(platform::script_clock_ms(), 3000060u);
}

TEST(run_script, the_longest_wait_takes_no_longer_than_a_short_one) {
  seen = {};
  // Real time, unlike the script's clock: it measures how long the host itself needs.
  const auto start = std::chrono::steady_clock::now();
  const platform::RunResult r = platform::run_script(
      parsed("wait 1000000000\nclick 120 130\nwait 1000000000\n"), watch_button, nullptr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(seen.times, (std::vector<uint64_t>{1000000000, 1000000060}));
  EXPECT_TRUE(r.ended_by_script);
  EXPECT_EQ(platform::script_clock_ms(), 2000000060u);
  // At one poll a millisecond this script spans two billion polls, so the limit holds only if the
  // clock leaps over stretches in which nothing happens.
  EXPECT_LT(seconds, 2.0);
}

TEST(run_script, failing_alloc_refuses_the_nth_block_or_every_one) {
  struct Case {
    const char* script;
    std::vector<int> got;  // 1 block obtained, 0 refused
  };
  // Attempts are counted from 1 and refused ones count as well: with 1 and 3 failing, the second
  // and fourth succeed. Without a number every attempt fails.
  const Case cases[] = {
      {"", {1, 1, 1, 1}},
      {"fail alloc 2", {1, 0, 1, 1}},
      {"fail alloc 1\nfail alloc 3", {0, 1, 0, 1}},
      {"fail alloc", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    seen = {};
    platform::run_script(parsed(c.script), [] {
      for (int i = 0; i < 4; ++i) {
        void* b = alloc_block(64);
        seen.values.push_back(b != nullptr);
        // A refused block is handed back too, so free_block() also gets null here.
        free_block(b);
      }
      return 0;
    }, nullptr);
    EXPECT_EQ(seen.values, c.got) << c.script;
  }
}

TEST(run_script, failing_graphics_registration_and_mouse) {
  seen = {};
  platform::run_script(parsed("fail graphics\nfail register 2\nfail mouse"), [] {
    char reason[100] = "";
    seen.values.push_back(host::open_display(reason, sizeof reason));
    seen.values.push_back(reason[0] != 0);
    for (int i = 0; i < 3; ++i) seen.values.push_back(host::may_register_graphics());
    platform::MouseRegisters r{0, 0, 0, 0, nullptr};
    platform::mouse_interrupt(r);
    seen.values.push_back(r.ax);
    return 0;
  }, nullptr);
  // In order: the display refused, a reason given, registrations 1 and 3 allowed and 2 refused,
  // and a mouse reset that answers 0 in ax, which means no driver.
  EXPECT_EQ(seen.values, (std::vector<int>{0, 1, 1, 0, 1, 0}));
  // The second run has no `fail` lines and shows that the failures of the first do not carry over.
  seen = {};
  platform::run_script(parsed(""), [] {
    char reason[100] = "";
    seen.values.push_back(host::open_display(reason, sizeof reason));
    platform::MouseRegisters r{0, 0, 0, 0, nullptr};
    platform::mouse_interrupt(r);
    seen.values.push_back(r.ax != 0);
    return 0;
  }, nullptr);
  EXPECT_EQ(seen.values, (std::vector<int>{1, 1}));
}

TEST(run_script, tone_log_records_frequency_and_duration) {
  std::ostringstream out;
  // The script is empty, but the program makes no poll at which the script's end could stop it, so
  // it gets to its own exit.
  const platform::RunResult r = platform::run_script(parsed(""), [] {
    for (int i = 0; i < 2; ++i) {
      // A tone is logged once its length is known: when another frequency replaces it, when
      // nosound() stops it, or when the program ends. The second sound(659) therefore closes the
      // first 880.
      sound(659);
      delay(20);
      sound(880);
      delay(20);
    }
    nosound();
    sound(440);
    delay(5);
    return 0;  // the tone still sounding ends with the program
  }, &out);
  const std::vector<std::string> want = {"tone 659 20", "tone 880 20", "tone 659 20",
                                         "tone 880 20", "tone 440 5",  "exit 0"};
  EXPECT_EQ(r.log, want);
  // The stream receives the same lines as the log, each with a line end.
  EXPECT_EQ(out.str(), "tone 659 20\ntone 880 20\ntone 659 20\ntone 880 20\ntone 440 5\nexit 0\n");
}

TEST(run_script, console_lines_and_the_text_mode_key) {
  seen = {};
  platform::RunResult r = platform::run_script(parsed("wait 30\nkey esc"), [] {
    // The text is split at its line end into two log entries; the second is logged although no
    // line end follows it.
    console_write("Errore grafico: no\nPremere un tasto per terminare...");
    seen.values.push_back(console_wait_key());
    seen.times.push_back(host::now_ms());
    // exit_program() does not come back, so the status is 1 and not the 0 below.
    exit_program(1);
    return 0;
  }, nullptr);
  EXPECT_EQ(seen.values, std::vector<int>{27});
  EXPECT_EQ(seen.times, std::vector<uint64_t>{30});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.log, (std::vector<std::string>{"console Errore grafico: no",
                                             "console Premere un tasto per terminare...",
                                             "exit 1"}));
  // Without a key in the script the wait ends at once.
  seen = {};
  // Once the script holds no further key, waiting could never succeed, so the answer is -1.
  r = platform::run_script(parsed("wait 30"), [] {
    seen.values.push_back(console_wait_key());
    return 1;
  }, nullptr);
  EXPECT_EQ(seen.values, std::vector<int>{-1});
  EXPECT_EQ(r.log.back(), "exit 1");
}

TEST(run_script, date_setting_is_the_system_date) {
  struct Case {
    const char* script;
    int day, month, year;
  };
  // Without a `date` line the run has a fixed date, which keeps tests independent of the day they
  // run on. The year 1400 passes unchanged although DOS dates begin in 1980.
  const Case cases[] = {{"", 5, 3, 1994}, {"date 29-2-2000", 29, 2, 2000}, {"date 1-12-1400", 1, 12, 1400}};
  for (const Case& c : cases) {
    seen = {};
    platform::run_script(parsed(c.script), [] {
      const SystemDate d = system_date();
      seen.values = {d.day, d.month, d.year};
      return 0;
    }, nullptr);
    EXPECT_EQ(seen.values, (std::vector<int>{c.day, c.month, c.year})) << c.script;
  }
}

TEST(run_script, archive_is_copied_into_a_fresh_working_directory_that_is_removed) {
  const fs::path start = fs::current_path();
  const fs::path source = start / "host_script_test_archive.txt";
  {
    // The block closes the stream, so the file is complete on disk before the run copies it.
    std::ofstream f(source, std::ios::binary);
    f << "Anna,1-2-1960\r\n";
  }
  seen = {};
  const platform::RunResult r =
      platform::run_script(parsed("archive host_script_test_archive.txt"), [] {
        // The copy has this name whatever the source was called. The relative path in the script
        // is resolved from the folder the test started in, not from the run's folder.
        std::ifstream f("NOMI.RTM", std::ios::binary);
        seen.text.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        seen.values.push_back(static_cast<int>(std::distance(fs::directory_iterator("."),
                                                             fs::directory_iterator())));
        // The path shares one string with the contents; the archive holds no '|', so the first one
        // separates them again.
        seen.text += "|" + fs::current_path().string();
        return 0;
      }, nullptr);
  fs::remove(source);
  const std::string dir = seen.text.substr(seen.text.find('|') + 1);
  EXPECT_EQ(seen.text.substr(0, seen.text.find('|')), "Anna,1-2-1960\r\n");
  EXPECT_EQ(seen.values, std::vector<int>{1});  // NOMI.RTM alone
  EXPECT_NE(fs::path(dir), start);
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_EQ(fs::current_path(), start);
  EXPECT_EQ(r.status, 0);

  const platform::RunResult missing =
      platform::run_script(parsed("\narchive no_such_archive_here.txt"), [] { return 0; }, nullptr);
  EXPECT_TRUE(missing.script_error);
  EXPECT_EQ(missing.error.rfind("line 2: ", 0), 0u) << missing.error;
}

// The colour of pixel (x, y) of a PNG file as 0xRRGGBB, or -1.
long png_pixel(const std::string& path, int x, int y) {
  // libpng's simplified reader needs the structure zeroed and its version set before the first
  // call.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
  // Setting the format between the two read calls makes libpng convert whatever the file holds to
  // three bytes a pixel. PNG_IMAGE_SIZE depends on it, so the buffer is sized afterwards. The row
  // stride of 0 further down means rows without gaps.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return -1;
  const unsigned char* p = &rgb[(y * image.width + x) * 3];
  return p[0] << 16 | p[1] << 8 | p[2];
}

TEST(run_script, shot_enlarges_and_writes_pcx_by_the_name) {
  const fs::path dir = fs::current_path();
  const std::string big = (dir / "host_script_test_big.png").string();
  const std::string pcx = (dir / "host_script_test_shot.PCX").string();
  // The ending alone selects the format, and upper case counts too: the second shot becomes a PCX
  // file.
  const platform::RunResult r = platform::run_script(
      parsed("wait 5\nshot " + big + " scale 3\nshot " + pcx), [] {
        std::memset(platform::frame_pixels(), 1, platform::kFramePixels);  // blue
        platform::frame_pixels()[10 * 640 + 20] = 14;                        // one yellow pixel
        for (;;) kbhit();
        return 0;
      }, nullptr);
  EXPECT_TRUE(r.ended_by_script);
  // Pixel (20, 10) covers (60..62, 30..32) of the enlarged picture.
  EXPECT_EQ(png_pixel(big, 60, 30), 0xFFFF55);
  EXPECT_EQ(png_pixel(big, 62, 32), 0xFFFF55);
  EXPECT_EQ(png_pixel(big, 63, 32), 0x0000AA);
  // The last pixel of the enlarged picture: 640 * 3 - 1 and 480 * 3 - 1.
  EXPECT_EQ(png_pixel(big, 1919, 1439), 0x0000AA);
  std::ifstream png_file(big, std::ios::binary);
  const std::string png((std::istreambuf_iterator<char>(png_file)), std::istreambuf_iterator<char>());
  ASSERT_GT(png.size(), 24u);
  // PNG stores its numbers with the high byte first. The casts keep a byte of 0x80 or more from
  // turning negative where char is signed.
  auto be32 = [&](size_t at) {
    return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) | uint8_t(png[at + 3]);
  };
  // The width follows 8 bytes of signature, 4 of chunk length and 4 of chunk type, hence offset
  // 16; the height comes next.
  EXPECT_EQ(be32(16), 1920);  // the header's width and height
  EXPECT_EQ(be32(20), 1440);
  std::ifstream in(pcx, std::ios::binary);
  const std::string head((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(head.size(), 128u);
  // The PCX header is 128 bytes long: byte 0 is its fixed mark, byte 1 the version and byte 65 the
  // number of colour planes, 4 for 16 colours.
  EXPECT_EQ(head[0], 0x0A);
  EXPECT_EQ(head[1], 5);
  EXPECT_EQ(head[65], 4);
  fs::remove(big);
  fs::remove(pcx);
  // `scale` needs a number, 0 and 17 are refused, and `pointer` has to stand before `scale`, as
  // the accepted line after the loop shows.
  for (const char* wrong : {"shot a.png scale", "shot a.png scale 0", "shot a.png scale 17",
                            "shot a.png 2", "shot a.png scale 2 pointer"}) {
    platform::Script s;
    std::string error;
    EXPECT_FALSE(platform::parse_script(wrong, &s, &error, nullptr)) << wrong;
  }
  EXPECT_EQ(parsed("shot a.png pointer scale 4").commands.at(0).scale, 4);
}

TEST(run_script, shot_writes_the_frame_with_the_pointer_when_asked) {
  const fs::path dir = fs::current_path();
  const platform::RunResult r = platform::run_script(
      parsed("wait 5\nshot host_script_test_plain.png\nshot host_script_test_pointer.png pointer"),
      [] {
        std::memset(platform::frame_pixels(), 1, platform::kFramePixels);  // blue
        // Mouse functions 0, 4 and 1: reset, move to (100, 50), show. The reset has to come first,
        // because it hides the pointer and puts it back in the centre.
        platform::MouseRegisters regs{0, 0, 0, 0, nullptr};
        platform::mouse_interrupt(regs);
        regs = {4, 0, 100, 50, nullptr};
        platform::mouse_interrupt(regs);
        regs = {1, 0, 0, 0, nullptr};
        platform::mouse_interrupt(regs);
        for (;;) kbhit();
        return 0;
      },
      nullptr);
  const std::string plain = (dir / "host_script_test_plain.png").string();
  const std::string pointer = (dir / "host_script_test_pointer.png").string();
  // Both shots are taken at 5 ms from the same state, so they differ only by the pointer, which is
  // left out unless asked for even while it is visible.
  EXPECT_EQ(png_pixel(plain, 101, 51), 0x0000AA);    // blue: no pointer
  EXPECT_EQ(png_pixel(pointer, 101, 51), 0xFFFFFF);  // inside the arrow: white
  EXPECT_EQ(png_pixel(pointer, 100, 51), 0x000000);  // its outline: black
  EXPECT_EQ(png_pixel(pointer, 103, 51), 0x0000AA);  // beside it: blue
  EXPECT_TRUE(r.ended_by_script);
  fs::remove(plain);
  fs::remove(pointer);

  // The program would poll for ever; the shot that cannot be written ends the run and is reported
  // with its line.
  const platform::RunResult bad =
      platform::run_script(parsed("shot /no/such/dir/x.png"), [] {
        for (;;) kbhit();
        return 0;
      }, nullptr);
  EXPECT_TRUE(bad.script_error);
  EXPECT_EQ(bad.error.rfind("line 1: ", 0), 0u) << bad.error;
}

TEST(run_script, each_run_starts_from_a_fresh_pc) {
  platform::run_script(parsed("move 10 10\npress\nkey 65\nwait 20"), [] {
    // The delay outlasts the script's 20 ms, so the run ends with a key unread, the button down,
    // the pointer shown, pixels drawn and a tone sounding.
    delay(100);
    platform::MouseRegisters r{1, 0, 0, 0, nullptr};
    platform::mouse_interrupt(r);
    std::memset(platform::frame_pixels(), 9, 100);
    sound(300);
    return 0;
  }, nullptr);
  seen = {};
  platform::run_script(parsed(""), [] {
    seen.times.push_back(host::now_ms());
    seen.values = {platform::keyboard_waiting(), platform::mouse_state().visible,
                   platform::mouse_state().button, platform::mouse_state().x,
                   platform::frame_pixels()[0], static_cast<int>(platform::speaker_frequency())};
    return 0;
  }, nullptr);
  EXPECT_EQ(seen.times, std::vector<uint64_t>{0});
  // None of that is left: 320 is the middle column, where the mouse starts, and not the 10 it was
  // moved to.
  EXPECT_EQ(seen.values, (std::vector<int>{0, 0, 0, 320, 0, 0}));
}

TEST(parse_script, reads_every_command) {
  platform::Script s = parsed(
      "# a comment\n"
      "date 31-12-1999\n"
      "archive data/NOMI.RTM   # trailing comment\n"
      "fail alloc 2\n"
      "\n"
      "move 0 479\n"
      "press\n"
      "release\n"
      "click 639 0\n"
      "key f12\n"
      "key 9\n"
      "type  Anna, 1-2-1960 # kept\n"
      "wait 1500\n"
      "shot out.png pointer\r\n");
  EXPECT_EQ(s.day, 31);
  EXPECT_EQ(s.month, 12);
  EXPECT_EQ(s.year, 1999);
  EXPECT_EQ(s.archive, "data/NOMI.RTM");
  ASSERT_EQ(s.failures.size(), 1u);
  EXPECT_EQ(s.failures[0].kind, platform::ScriptFailure::alloc);
  EXPECT_EQ(s.failures[0].nth, 2);
  using K = platform::ScriptCommand::Kind;
  // The date, archive and failure lines are settings and go into fields of the Script, so only
  // nine of the lines become commands.
  ASSERT_EQ(s.commands.size(), 9u);
  const K kinds[] = {K::move, K::press, K::release, K::click, K::key,
                     K::key,  K::type,  K::wait,    K::shot};
  for (size_t i = 0; i < 9; ++i) EXPECT_EQ(s.commands[i].kind, kinds[i]) << i;
  EXPECT_EQ(s.commands[0].y, 479);
  EXPECT_EQ(s.commands[0].line, 6);
  EXPECT_EQ(s.commands[4].code, 134);
  EXPECT_TRUE(s.commands[4].extended);
  EXPECT_EQ(s.commands[5].code, 9);
  EXPECT_FALSE(s.commands[5].extended);
  // One blank separates `type` from its text. The second blank is typed, and so is the '#', which
  // starts a comment on other lines.
  EXPECT_EQ(s.commands[6].text, " Anna, 1-2-1960 # kept");
  EXPECT_EQ(s.commands[7].ms, 1500u);
  EXPECT_EQ(s.commands[8].text, "out.png");
  // The last line ends in CR LF, and the CR must not become part of the word `pointer`.
  EXPECT_TRUE(s.commands[8].pointer);
}

TEST(run_script, print_carries_out_the_print_key_and_logs_what_it_says) {
  seen = {};
  // With no action set the step is still logged, as the bare word `print`.
  platform::set_print_action(nullptr);
  platform::RunResult quiet = platform::run_script(parsed("print\nwait 5"), watch_button, nullptr);
  EXPECT_EQ(quiet.log, (std::vector<std::string>{"print", "end of script"}));
  platform::set_print_action([] {
    seen.times.push_back(host::now_ms());
    return std::string("saved ") + std::to_string(seen.times.size());
  });
  const platform::RunResult r =
      platform::run_script(parsed("wait 10\nprint\nwait 20\nprint\nwait 5"), watch_button, nullptr);
  // The action is set outside the run and outlives it, so it is cleared here; otherwise later
  // tests would call this one.
  platform::set_print_action(nullptr);
  EXPECT_EQ(r.log, (std::vector<std::string>{"print saved 1", "print saved 2", "end of script"}));
  EXPECT_EQ(seen.times, (std::vector<uint64_t>{10, 30}));
}

TEST(parse_script, key_names_give_dos_codes) {
  struct Case {
    const char* name;
    int code;
    bool extended;
  };
  const Case cases[] = {
      {"enter", 13, false}, {"backspace", 8, false}, {"tab", 9, false}, {"esc", 27, false},
      {"left", 75, true},   {"right", 77, true},     {"up", 72, true},  {"down", 80, true},
      {"home", 71, true},   {"end", 79, true},       {"del", 83, true}, {"ins", 82, true},
      {"f1", 59, true},     {"f10", 68, true},       {"f11", 133, true}, {"f12", 134, true},
      {"1", 1, false},      {"255", 255, false},
  };
  for (const Case& c : cases) {
    // Here the code stays positive and a flag marks the extended keys. A plain number from 1 to
    // 255 gives an ordinary key.
    const platform::Script s = parsed(std::string("key ") + c.name);
    ASSERT_EQ(s.commands.size(), 1u) << c.name;
    EXPECT_EQ(s.commands[0].code, c.code) << c.name;
    EXPECT_EQ(s.commands[0].extended, c.extended) << c.name;
  }
}

TEST(parse_script, wrong_lines_are_reported_with_their_number) {
  struct Case {
    const char* text;
    int line;
  };
  const Case cases[] = {
      {"jump 1 2", 1},
      {"# ok\n\nmove 640 0", 3},
      {"move 1", 1},
      {"move 1 -1", 1},
      {"click 5 480", 1},
      {"press now", 1},
      {"wait\n", 1},
      {"wait -3", 1},
      {"wait 10ms", 1},
      {"key 0", 1},
      {"key 256", 1},
      {"key f13", 1},
      {"type", 1},
      {"type \xE2\x82\xAC", 1},  // no code page 437 key
      {"shot", 1},
      {"shot a.png b", 1},
      {"date 31-4-2000", 1},
      {"date 29-2-1900", 1},
      {"date 1-13-2000", 1},
      {"date 1.1.2000", 1},
      {"fail disk", 1},
      {"fail alloc 0", 1},
      {"move 1 1\ndate 1-1-2000", 2},
      {"wait 5\nfail mouse", 2},
      {"archive", 1},
      {"print now", 1},
  };
  for (const Case& c : cases) {
    platform::Script s;
    std::string error;
    int line = 0;
    EXPECT_FALSE(platform::parse_script(c.text, &s, &error, &line)) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
    // rfind() with position 0 can match only at the start, so the message has to begin with the
    // line number.
    EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error;
  }
}

}  // namespace
