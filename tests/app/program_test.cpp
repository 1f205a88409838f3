// The whole program on the scripted PC: start-up and its failures, the main loop's taking
// over of person entries, and the end through the exit button.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/program.h"
#include "archive/names.h"
#include "tests/app/scenario.h"

using scenario::Frame;
using scenario::px;
using scenario::TextPlace;
using scenario::at;

namespace {

// Hands an entry to the main loop as the archive dialog does, then presses the left button
// on an empty part of the screen so that the loop makes a pass with the button down.
platform::Script& offer_entry(platform::Script& s, const char* text) {
  // The lambda keeps the pointer, not a copy of the text, and runs when the script is played, so
  // the text must outlive scenario::run. String literals and the test parameters used below do.
  s.call([text] {
    std::strcpy(scenario::program().entry_text, text);
    scenario::program().entry_changed = 1;
  });
  return s.click(320, 300).wait(200);
}

// Compares whole lines. A message with a variable tail needs a prefix test instead, as the
// graphics failure test does with rfind.
bool has_line(const platform::RunResult& r, const std::string& line) {
  return std::find(r.log.begin(), r.log.end(), line) != r.log.end();
}

// ---------------------------------------------------------------- entries

TEST(take_over_entry, named_entry_shown_in_blue_and_added_to_the_list) {
  // Building the script runs nothing yet: the frame is filled while scenario::run plays the steps.
  // It must therefore stay alive until then, and the program's state is read after the run.
  Frame f;
  platform::Script s;
  scenario::leave_splash(s);
  offer_entry(s, "  Rossi Mario,15-1-1960");
  scenario::capture(s, &f);
  scenario::run(s);
  EXPECT_STREQ(scenario::program().name_text, "Rossi Mario");
  EXPECT_STREQ(scenario::program().birth_date_text, "15-1-1960");
  EXPECT_STREQ(scenario::program().last_entry_text, "Rossi Mario,15-1-1960") << "without the leading blanks";
  // The loop lowers the flag once it has dealt with the entry, so a flag still at 1 would mean
  // that no pass took it up.
  EXPECT_EQ(scenario::program().entry_changed, 0);
  // An assertion that stops the test, because the next line indexes the list.
  ASSERT_EQ(scenario::program().name_list.count, 1);
  EXPECT_STREQ(scenario::program().name_list.entries[0], "Rossi Mario,15-1-1960");
  EXPECT_TRUE(scenario::text_drawn(f, at(245, 400), "Rossi Mario", 1));
  EXPECT_TRUE(scenario::text_drawn(f, at(270, 420), "15-1-1960", 1));
}

TEST(take_over_entry, new_entry_erases_the_old_one) {
  Frame f;
  platform::Script s;
  scenario::leave_splash(s);
  offer_entry(s, "Massimiliano Rossi,15-11-1960");
  offer_entry(s, "Bo,2-2-1950");
  scenario::capture(s, &f);
  scenario::run(s);
  EXPECT_TRUE(scenario::text_drawn(f, at(245, 400), "Bo", 1));
  EXPECT_TRUE(scenario::text_drawn(f, at(270, 420), "2-2-1950", 1));
  // Nothing blue is left of the longer texts shown before.
  EXPECT_EQ(scenario::count_colour(f, 262, 400, 400, 407, 1), 0) << "rest of the old name";
  // Both boxes start just past the new text and reach beyond the old one. With characters eight
  // pixels wide, "2-2-1950" fills 270 to 333, so the box starts at 334, while the ten characters
  // of "15-11-1960" would have run on to 349.
  EXPECT_EQ(scenario::count_colour(f, 334, 420, 400, 427, 1), 0) << "rest of the old date";
  EXPECT_EQ(scenario::program().name_list.count, 2);
}

TEST(take_over_entry, date_alone_replaces_the_date_and_clears_the_name) {
  Frame f;
  platform::Script s;
  scenario::leave_splash(s);
  offer_entry(s, "Rossi Mario,15-1-1960");
  offer_entry(s, "3-3-1970");
  scenario::capture(s, &f);
  scenario::run(s);
  // This box starts at the name's first column, 245, unlike the one in the test above: here no new
  // name is drawn, so no blue at all may stand in that line.
  EXPECT_EQ(scenario::count_colour(f, 245, 400, 455, 407, 1), 0) << "the name is gone";
  EXPECT_TRUE(scenario::text_drawn(f, at(270, 420), "3-3-1970", 1));
  EXPECT_STREQ(scenario::program().name_text, "Rossi Mario") << "kept, only not shown";
  EXPECT_STREQ(scenario::program().birth_date_text, "3-3-1970");
  EXPECT_EQ(scenario::program().name_list.count, 1) << "a date alone does not join the list";
}

class RefusedEntry : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedEntry, changes_nothing) {
  const char* text = GetParam();
  Frame before, after;
  platform::Script s;
  scenario::leave_splash(s);
  // A good entry goes in first so that there is something to fall back on. Without it, a refusal
  // that wiped the name, the date or the list could not be told from one that left them alone.
  offer_entry(s, "Rossi Mario,15-1-1960");
  scenario::capture(s, &before);
  offer_entry(s, text);
  scenario::capture(s, &after);
  scenario::run(s);
  EXPECT_EQ(before, after) << scenario::first_differences(before, after);
  EXPECT_STREQ(scenario::program().entry_text, "Rossi Mario,15-1-1960") << "the last accepted entry is put back";
  EXPECT_STREQ(scenario::program().name_text, "Rossi Mario");
  EXPECT_STREQ(scenario::program().birth_date_text, "15-1-1960");
  EXPECT_EQ(scenario::program().name_list.count, 1);
  // A refused entry counts as dealt with too: the flag goes down just as it does for an accepted
  // one.
  EXPECT_EQ(scenario::program().entry_changed, 0);
}

// An impossible date, a name with nothing after the comma, a month the parser does not
// know, an empty entry.
INSTANTIATE_TEST_SUITE_P(take_over_entry, RefusedEntry,
                         ::testing::Values("Bianchi,31-2-1990", "Bianchi,", "15-JAN-1960", ""),
                         [](const auto& p) { return scenario::param_name(p.param); });

TEST(take_over_entry, refused_first_entry_reverts_to_empty) {
  Frame before, after;
  platform::Script s;
  scenario::leave_splash(s);
  scenario::capture(s, &before);
  // February 1990 has 28 days, so the date is refused. No entry was accepted before it, and the
  // text put back is therefore the empty one the program started with.
  offer_entry(s, "Bianchi,30-2-1990");
  scenario::capture(s, &after);
  scenario::run(s);
  EXPECT_EQ(before, after) << scenario::first_differences(before, after);
  EXPECT_STREQ(scenario::program().entry_text, "");
  EXPECT_EQ(scenario::program().name_list.count, 0);
}

// ---------------------------------------------------------------- the main loop

TEST(ondara_main, press_on_an_empty_place_changes_nothing) {
  Frame before, after;
  platform::Script s;
  scenario::leave_splash(s);
  scenario::capture(s, &before);
  // Two presses, one in the middle and one near the top left corner, each held for a while so that
  // the loop makes passes with the button down as well as after the release.
  s.move(320, 300).press().wait(500).release().move(5, 5).press().wait(300).release().wait(100);
  scenario::capture(s, &after);
  scenario::run(s);
  EXPECT_EQ(before, after) << scenario::first_differences(before, after);
}

TEST(ondara_main, exit_released_over_itself_ends_with_status_0) {
  platform::Script s;
  scenario::leave_splash(s);
  s.click(605, 30).wait(1000);
  const platform::RunResult r = scenario::run(s);
  // False means that the program returned by itself while the script still had waiting time left.
  // A run cut off when the script runs out reports true.
  EXPECT_FALSE(r.ended_by_script);
  EXPECT_EQ(r.status, 0);
  // Calling back() on an empty vector is undefined, so an empty log has to stop the test here.
  ASSERT_FALSE(r.log.empty());
  EXPECT_EQ(r.log.back(), "exit 0");
}

TEST(ondara_main, runs_to_its_end_twice_in_one_process) {
  // Each run starts from a state record of its own: the second is not ended at once by the
  // first one's exit, and does not find the first one's person in its list.
  std::vector<std::string> logs[2];
  Frame shown[2];
  // A count the list cannot have, so a slot that was never filled cannot pass for a result.
  int people[2] = {-1, -1};
  for (int run = 0; run < 2; ++run) {
    platform::Script s;
    scenario::leave_splash(s);
    offer_entry(s, run == 0 ? "Rossi Mario,15-1-1960" : "Bo,2-2-1950");
    scenario::capture(s, &shown[run]);
    s.click(605, 30).wait(1000);
    const platform::RunResult r = scenario::run(s);
    logs[run] = r.log;
    // Copied inside the loop, because the next run starts from a fresh record and this run's count
    // could not be read afterwards.
    people[run] = scenario::program().name_list.count;
    EXPECT_EQ(scenario::program().quit_requested, 1);
  }
  for (int run = 0; run < 2; ++run) {
    ASSERT_FALSE(logs[run].empty()) << "run " << run;
    EXPECT_EQ(logs[run].back(), "exit 0") << "run " << run;
    EXPECT_EQ(people[run], 1) << "run " << run;
  }
  // The runs differ in the person entered and in nothing else, so equal logs also show that the
  // entry leaves no trace there.
  EXPECT_EQ(logs[0], logs[1]);
  EXPECT_TRUE(scenario::text_drawn(shown[1], at(245, 400), "Bo", 1));
  // "Bo" ends before column 262, while "Rossi Mario" would have gone on well past it.
  EXPECT_EQ(scenario::count_colour(shown[1], 262, 400, 400, 407, 1), 0) << "no rest of the first name";
}

TEST(ondara_main, exit_released_elsewhere_does_nothing) {
  Frame pressed, released;
  platform::Script s;
  scenario::leave_splash(s);
  // The button stays down during the capture, which is how the pressed look gets into the frame.
  // It is released after the pointer has moved down off the button.
  s.move(605, 30).press().wait(300);
  scenario::capture(s, &pressed);
  s.move(605, 60).release().wait(300);
  scenario::capture(s, &released);
  // A press on Exit released over SetUp runs neither.
  s.move(605, 30).press().wait(300).move(35, 30).release().wait(500);
  const platform::RunResult r = scenario::run(s);
  EXPECT_EQ(px(pressed, 580, 30), 0) << "pressed look: black left edge";
  EXPECT_EQ(px(released, 580, 30), 15) << "normal look again: white left edge";
  EXPECT_EQ(px(released, 630, 30), 8) << "normal look again: dark grey right edge";
  EXPECT_TRUE(r.ended_by_script) << "still running when the script ran out";
}

TEST(ondara_main, exit_press_then_release_over_it_after_leaving) {
  platform::Script s;
  scenario::leave_splash(s);
  // The pointer leaves the button and comes back while the press is held. Together with the test
  // above this fixes the rule: leaving does not cancel a press, and the place of the release
  // settles it.
  s.move(605, 30).press().wait(300).move(605, 60).wait(100).move(605, 30).wait(100).release();
  s.wait(500);
  const platform::RunResult r = scenario::run(s);
  EXPECT_FALSE(r.ended_by_script) << "the release position decides";
  EXPECT_EQ(r.status, 0);
}

// ---------------------------------------------------------------- start-up failures

TEST(ondara_main, no_mouse_driver_ends_with_its_message_and_status_1) {
  platform::Script s;
  s.fail(platform::ScriptFailure::mouse);
  // Spare script time: if the program failed to stop by itself, the run would end by the script
  // and the check on ended_by_script would catch it.
  s.wait(500);
  const platform::RunResult r = scenario::run(s);
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.ended_by_script);
  EXPECT_TRUE(has_line(r, "console Driver del mouse non presente."));
  EXPECT_EQ(r.log.back(), "exit 1");
}

class GraphicsFailure : public ::testing::TestWithParam<platform::ScriptFailure> {};

TEST_P(GraphicsFailure, ends_with_the_message_and_status_1) {
  platform::Script s;
  s.fail(GetParam());
  // The first wait lets the program reach its prompt, Enter answers it, and the last wait leaves
  // script time over, so that the end can be put down to the key.
  s.wait(300).key_name("enter").wait(300);
  const platform::RunResult r = scenario::run(s);
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.ended_by_script) << "the key ended the wait";
  // Three lines at least: the error, the prompt and the exit status. The checks below index the
  // first line and take the last, so a shorter log must stop the test.
  ASSERT_GE(r.log.size(), 3u);
  EXPECT_EQ(r.log[0].rfind("console Errore grafico: ", 0), 0u) << r.log[0];
  // The tail is the library's own wording, so its presence is checked and not its text.
  EXPECT_GT(r.log[0].size(), std::string("console Errore grafico: ").size())
      << "the library's message follows";
  EXPECT_TRUE(has_line(r, "console Premere un tasto per terminare..."));
  EXPECT_EQ(r.log.back(), "exit 1");
}

// The graphics mode cannot be entered; the driver or a font cannot be registered.
INSTANTIATE_TEST_SUITE_P(ondara_main, GraphicsFailure,
                         ::testing::Values(platform::ScriptFailure::graphics,
                                           platform::ScriptFailure::register_graphics),
                         [](const auto& p) {
                           // gtest needs a distinct name for each parameter. A third failure kind
                           // would fall into the second branch and clash with it, so it needs a
                           // name of its own here.
                           return p.param == platform::ScriptFailure::graphics ? "graphics_mode"
                                                                                  : "registration";
                         });

TEST(ondara_main, missing_archive_starts_with_an_empty_list) {
  platform::Script s;
  scenario::leave_splash(s);
  const platform::RunResult r = scenario::run(s);
  // The script ran out with the program still going, so the absent file did not stop the start-up.
  EXPECT_TRUE(r.ended_by_script);
  EXPECT_EQ(scenario::program().name_list.count, 0);
}

TEST(ondara_main, archive_file_read_at_start) {
  platform::Script s;
  // Verdi stands first in the file and Bianchi is expected first in the list: the names are sorted
  // on the way in.
  s.set_archive(scenario::write_archive("Verdi Luca,1-12-1985\nBianchi Anna,3-3-1970\n"));
  scenario::leave_splash(s);
  scenario::run(s);
  ASSERT_EQ(scenario::program().name_list.count, 2);
  EXPECT_STREQ(scenario::program().name_list.entries[0], "Bianchi Anna,3-3-1970");
  EXPECT_STREQ(scenario::program().name_list.entries[1], "Verdi Luca,1-12-1985");
}

TEST(ondara_main, archive_named_on_the_command_line_is_read_instead_of_NOMI_RTM) {
  platform::Script s;
  s.set_archive(scenario::write_archive("Verdi Luca,1-12-1985\n"));
  ProgramOptions options;
  // Two people here against one in the other archive, so the count alone tells which was read.
  // They are out of order in the file, which shows that this path sorts as well.
  options.archive = scenario::write_archive("Neri Sara,9-9-1999\nBo,2-2-1950\n");
  scenario::leave_splash(s);
  scenario::run(s, options);
  ASSERT_EQ(scenario::program().name_list.count, 2);
  EXPECT_STREQ(scenario::program().name_list.entries[0], "Bo,2-2-1950");
  EXPECT_STREQ(scenario::program().name_list.entries[1], "Neri Sara,9-9-1999");
}

TEST(ondara_main, missing_archive_named_on_the_command_line_is_an_empty_list) {
  platform::Script s;
  s.set_archive(scenario::write_archive("Verdi Luca,1-12-1985\n"));
  ProgramOptions options;
  // The suffix turns the path of a real file into one that names no file. The other archive does
  // hold a person, so a count of 0 also rules out falling back on it.
  options.archive = scenario::write_archive("") + ".missing";
  scenario::leave_splash(s);
  const platform::RunResult r = scenario::run(s, options);
  EXPECT_TRUE(r.ended_by_script);
  EXPECT_EQ(scenario::program().name_list.count, 0);
}

// ---------------------------------------------------------------- waiting

TEST(ondara_main, the_longest_waits_on_the_splash_and_the_main_screen_take_no_time) {
  // The same screens after waits of a few ms and of the largest a script takes: the clock
  // stands where the waits bring it, the log and the screen are the same, and the run is
  // over at once (polled one millisecond at a time it took 30 s).
  struct Run {
    unsigned wait = 0;
    Frame screen;
    uint64_t clock = 0;
    std::vector<std::string> log;
    double seconds = 0;
  };
  Run runs[2];
  runs[0].wait = 10;
  // In milliseconds, about eleven and a half days for each of the two waits.
  runs[1].wait = 1000000000;
  for (Run& run : runs) {
    platform::Script s;
    s.wait(run.wait);
    // The splash is left by hand here, because one long wait has to fall before the click and the
    // other after the main screen has come up.
    s.click(330, 245).wait(1000).wait(run.wait);
    scenario::capture(s, &run.screen);
    // Read from within the script, since this is the scripted PC's clock. The real time is
    // measured separately, around scenario::run.
    s.call([&run] { run.clock = platform::script_clock_ms(); });
    const auto start = std::chrono::steady_clock::now();
    run.log = scenario::run(s).log;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Two waits of the run's length, the fixed 1000 ms and 60 ms taken by the other steps: 1080
    // for the short run, 2000001060 for the long one. The ull suffix does the sum in 64 bits, like
    // the clock.
    EXPECT_EQ(run.clock, 2ull * run.wait + 1060) << run.wait;
  }
  // Two empty frames would compare equal, so the size is settled before the screens are compared.
  ASSERT_EQ(runs[0].screen.size(), static_cast<size_t>(platform::kFramePixels));
  EXPECT_EQ(runs[1].log, runs[0].log);
  EXPECT_EQ(runs[0].log.back(), "end of script");
  EXPECT_TRUE(runs[1].screen == runs[0].screen) << scenario::first_differences(runs[1].screen, runs[0].screen);
  // Real seconds, with a limit loose enough for a slow machine yet far below what stepping through
  // the waits would cost.
  EXPECT_LT(runs[1].seconds, 3.0);
}

}  // namespace
