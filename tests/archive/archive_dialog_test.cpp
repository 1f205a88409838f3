// The archive dialog on the scripted host, run by the dialog harness over its known
// background; probes look at the frame while it is open.
//
// List fixtures use names that begin with a full block (code page 437 0xDB), so a shown line
// sets every pixel of its first 8 x 8 cell at (330, 230 + 15k) to light blue (57, index 9).
#include "archive/dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/names.h"
#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "platform/hosts/script/script_host.h"
#include "platform/devices/pc.h"
#include "tests/support/dialog_harness.h"
#include "tests/support/frame.h"
#include "toolkit/draw.h"
#include "toolkit/mouse.h"

namespace {

using platform::Script;
using namespace test_support::colours;
using test_support::dialog_run;
using test_support::frame_is_background;
using test_support::px;

// The dialog's part of the program's state, fresh for each test by reset_state.
ArchiveState archive;
// These references alias fields of the one state object, so what the dialog writes through
// `archive` is what the tests read here, and set_names and reset_state refill the same storage in
// place.
NameList& name_list = archive.name_list;
char (&entry_text)[40] = archive.entry_text;
int16_t& entry_changed = archive.entry_changed;

// Names "<block><letter>,<n>-1-1990" in ascending order, one per slot.
char name_storage[30][40];
// The count must stay within the 30 rows of name_storage. Slot i gets the letter 'a' + i and the
// day i + 1, so slot 7 holds the block, then "h,8-1-1990". Rising letters keep slot numbers equal
// to row numbers, which lets tests compare a picked entry with name_storage[slot].
void set_names(int count) {
  name_list.clear();
  for (int i = 0; i < count; ++i) {
    std::snprintf(name_storage[i], sizeof name_storage[i], "%c%c,%d-1-1990", 0xDB, 'a' + i, i + 1);
    add_name_entry(name_list, name_storage[i]);
  }
}

// The entry, with its terminating null, has to fit the 40 bytes of entry_text. Call this before
// every run, since a finished dialog may have left a picked name and a raised entry_changed.
// Settings for a single run, such as dialog_run.keys_before, go between this call and run.
void reset_state(int names, const char* entry = "") {
  set_names(names);
  std::strcpy(entry_text, entry);
  entry_changed = 0;
  test_support::reset_dialog_run([](MouseRegs& regs) { run_archive_dialog(archive, regs); });
}

// In the result, ended_by_script is false when the dialog returned by itself and true when the
// script ran out with the dialog still open.
platform::RunResult run(const Script& s) { return test_support::run_dialog(s); }

// Whether list line k shows an entry (its first cell is a light blue block).
bool line_shown(int k) { return px(333, 233 + 15 * k) == kLightBlue; }

}  // namespace

TEST(run_archive_dialog, draws_its_layout_and_restores_the_screen_pixel_for_pixel) {
  // The entry text starts with a full block too, so the same solid-cell probe works on the entry
  // line. The hex escape ends at the comma, which is no hex digit.
  reset_state(1, "\xDB,1-1-1990");
  Script s;
  // The callback runs while the dialog is still up; the wait before it gives the dialog time to
  // draw.
  s.wait(100).call([] {
    // Close box rings from outside in: black, white, black, white, black, black centre.
    EXPECT_EQ(px(304, 204), kBlack);
    EXPECT_EQ(px(305, 205), kWhite);
    EXPECT_EQ(px(306, 206), kBlack);
    EXPECT_EQ(px(307, 207), kWhite);
    EXPECT_EQ(px(308, 208), kBlack);
    EXPECT_EQ(px(309, 209), kBlack);
    EXPECT_EQ(px(310, 210), kBlack);
    EXPECT_EQ(px(315, 215), kBlack);
    // List frames: yellow (320,222)-(599,330) inside blue (319,221)-(600,331).
    EXPECT_EQ(px(320, 250), kYellow);
    EXPECT_EQ(px(599, 250), kYellow);
    EXPECT_EQ(px(450, 330), kYellow);
    EXPECT_EQ(px(319, 250), kBlue);
    EXPECT_EQ(px(600, 250), kBlue);
    EXPECT_EQ(px(450, 221), kBlue);
    EXPECT_EQ(px(450, 300), kCyan);  // window interior
    // Line 0: the entry's block at (330,230), nothing left of it or above it.
    EXPECT_EQ(px(330, 230), kLightBlue);
    // This is the opposite corner of the 8 x 8 cell, 330 + 7 and 230 + 7; the two cyan probes
    // after it lie one pixel outside the cell.
    EXPECT_EQ(px(337, 237), kLightBlue);
    EXPECT_EQ(px(329, 233), kCyan);
    EXPECT_EQ(px(333, 229), kCyan);
    EXPECT_FALSE(line_shown(1));
    // Entry line: light grey box with the entry text in yellow from (324,377).
    EXPECT_EQ(px(500, 380), kLightGrey);
    EXPECT_EQ(px(324, 377), kYellow);
    EXPECT_EQ(px(331, 384), kYellow);
    EXPECT_EQ(px(323, 380), kLightGrey);
  });
  s.click(310, 210).wait(100);
  const auto r = run(s);
  EXPECT_FALSE(r.ended_by_script);
  EXPECT_EQ(dialog_run.returns, 1);
  EXPECT_TRUE(frame_is_background());
  EXPECT_EQ(entry_changed, 0);
}

TEST(run_archive_dialog, without_memory_for_the_save_under_opens_nothing) {
  reset_state(3);
  Script s;
  s.fail(platform::ScriptFailure::alloc).wait(100);
  const auto r = run(s);
  EXPECT_FALSE(r.ended_by_script);  // returned at once, without waiting for anything
  EXPECT_EQ(dialog_run.returns, 1);
  EXPECT_TRUE(frame_is_background());
}

TEST(run_archive_dialog, empty_list_shows_nothing_and_ignores_list_and_page_clicks) {
  reset_state(0);
  Script s;
  s.wait(100).click(333, 233).wait(50).click(560, 350).wait(50).click(330, 350).wait(50);
  s.call([] {
    // The loops cover the whole inside of the yellow frame, one pixel in from (320,222)-(599,330).
    // The assertion stops at the first wrong pixel, instead of reporting up to 29,746 of them.
    for (int y = 223; y <= 329; ++y) {
      for (int x = 321; x <= 598; ++x) {
        ASSERT_EQ(px(x, y), kCyan) << "at " << x << "," << y;
      }
    }
  });
  const auto r = run(s);
  EXPECT_TRUE(r.ended_by_script);  // still open
  EXPECT_EQ(dialog_run.returns, 0);
  EXPECT_EQ(entry_changed, 0);
}

TEST(run_archive_dialog, seven_entries_fill_one_page_and_forward_does_nothing) {
  reset_state(7);
  Script s;
  s.wait(100).call([] {
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(line_shown(k)) << "line " << k;
  });
  s.click(560, 350).wait(50).call([] {
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(line_shown(k)) << "line " << k;
  });
  s.click(333, 323).wait(50);  // line 6
  const auto r = run(s);
  EXPECT_FALSE(r.ended_by_script);
  EXPECT_STREQ(entry_text, name_storage[6]);
  EXPECT_EQ(entry_changed, 1);
}

TEST(run_archive_dialog, eighth_entry_stands_alone_on_the_second_page) {
  reset_state(8);
  Script s;
  s.wait(100).click(560, 350).wait(50).call([] {
    EXPECT_TRUE(line_shown(0));
    // Testing for the cyan background, and not merely for the absence of light blue, shows that
    // the lines of the first page were wiped when the page turned.
    for (int k = 1; k < 7; ++k) EXPECT_EQ(px(333, 233 + 15 * k), kCyan) << "line " << k;
  });
  s.click(560, 350).wait(50).call([] {  // the last page: forward does nothing
    EXPECT_TRUE(line_shown(0));
    EXPECT_FALSE(line_shown(1));
  });
  s.click(340, 350).wait(50).call([] {  // back to page 0
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(line_shown(k)) << "line " << k;
  });
  s.click(340, 350).wait(50).call([] {  // page 0: back does nothing
    EXPECT_TRUE(line_shown(6));
  });
  s.click(560, 350).wait(50).click(333, 233).wait(50);
  const auto r = run(s);
  EXPECT_FALSE(r.ended_by_script);
  EXPECT_STREQ(entry_text, name_storage[7]);
}

TEST(run_archive_dialog, each_list_line_answers_to_its_band) {
  struct Case {
    int x, y;
    int slot;  // -1: nothing picked, the dialog stays open
  };
  const Case cases[] = {
      {333, 229, -1}, {333, 230, 0}, {333, 239, 0}, {333, 240, 1}, {333, 254, 1},
      {333, 255, 2},  {333, 314, 5}, {333, 315, 6}, {333, 329, 6}, {333, 330, -1},
      {318, 232, 0},  {597, 232, 0}, {317, 232, -1}, {598, 232, -1},
  };
  for (const Case& c : cases) {
    reset_state(7);
    Script s;
    s.wait(100).click(c.x, c.y).wait(100);
    const auto r = run(s);
    SCOPED_TRACE("click at " + std::to_string(c.x) + "," + std::to_string(c.y));
    if (c.slot < 0) {
      EXPECT_TRUE(r.ended_by_script);
      EXPECT_EQ(entry_changed, 0);
      EXPECT_STREQ(entry_text, "");
    } else {
      EXPECT_FALSE(r.ended_by_script);
      EXPECT_EQ(entry_changed, 1);
      EXPECT_STREQ(entry_text, name_storage[c.slot]);
    }
  }
}

TEST(run_archive_dialog, forward_area_reaches_left_to_x_454) {
  struct Case {
    int x, y;
    bool turns;
  };
  // The accepted area is x 454-605 and y 340-360, both ends included, with a miss one pixel beyond
  // each side.
  const Case cases[] = {
      {454, 350, true},  {500, 350, true},  {544, 350, true},  {605, 350, true},
      {454, 340, true},  {454, 360, true},  {453, 350, false}, {606, 350, false},
      {500, 339, false}, {500, 361, false},
  };
  for (const Case& c : cases) {
    reset_state(8);
    Script s;
    s.wait(100).click(c.x, c.y).wait(50);
    // It starts as true so that a script which never reaches the probe cannot pass for a turned
    // page. The lambda captures it by reference, which holds because run finishes inside this loop
    // pass.
    bool second_line_shown = true;
    s.call([&] { second_line_shown = line_shown(1); });
    run(s);
    SCOPED_TRACE("click at " + std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(second_line_shown, !c.turns);  // page 1 holds one entry only
  }
}

TEST(run_archive_dialog, acts_on_the_release_position_only) {
  reset_state(7);
  Script pressed_on_a_line;
  pressed_on_a_line.wait(100).move(333, 233).press().wait(30).move(450, 215).wait(30).release();
  pressed_on_a_line.wait(100);
  auto r = run(pressed_on_a_line);
  EXPECT_TRUE(r.ended_by_script);
  EXPECT_EQ(entry_changed, 0);

  reset_state(7);
  Script released_on_a_line;
  // The reverse case: pressed above the list and released at y = 248, where (248 - 225) / 15 = 1
  // picks slot 1.
  released_on_a_line.wait(100).move(450, 215).press().wait(30).move(333, 248).wait(30).release();
  released_on_a_line.wait(100);
  r = run(released_on_a_line);
  EXPECT_FALSE(r.ended_by_script);
  EXPECT_STREQ(entry_text, name_storage[1]);
}

TEST(run_archive_dialog, a_key_other_than_enter_is_read_and_dropped) {
  struct Case {
    const char* key;
  };
  // The cases mix a printable key, a control key and an extended key. One-character names go
  // through key and longer ones through key_name.
  const Case cases[] = {{"a"}, {"esc"}, {"left"}};
  for (const Case& c : cases) {
    reset_state(3);
    Script s;
    s.wait(100);
    if (std::strlen(c.key) == 1) {
      s.key(c.key[0]);
    } else {
      s.key_name(c.key);
    }
    s.wait(100).call([] { EXPECT_EQ(px(305, 205), kWhite); });  // still open
    s.click(310, 210).wait(100);
    const auto r = run(s);
    SCOPED_TRACE(c.key);
    EXPECT_FALSE(r.ended_by_script);
    EXPECT_EQ(dialog_run.key_waiting_after, 0);  // both codes of an extended key were read
    EXPECT_EQ(entry_changed, 0);
  }
}

TEST(run_archive_dialog, a_key_cancels_a_close_asked_for_in_the_same_pass) {
  reset_state(3);
  Script s;
  // The key has to arrive between press and release, so that it is already waiting when the
  // release on the close box asks to close. Reading the key then wins, and the dialog stays open.
  s.wait(100).move(310, 210).press().wait(20).key('x').wait(20).release().wait(100);
  s.call([] { EXPECT_EQ(px(305, 205), kWhite); });
  const auto r = run(s);
  EXPECT_TRUE(r.ended_by_script);
  EXPECT_EQ(dialog_run.returns, 0);
}

TEST(run_archive_dialog, a_key_waiting_before_it_opened_is_read_in_the_first_pass) {
  reset_state(3, "Ann,1-1-1990");
  // Code 13 is Enter. It is queued before the dialog starts, so the script itself needs no input.
  dialog_run.keys_before = {13};
  Script enter;
  enter.wait(100);
  auto r = run(enter);
  EXPECT_FALSE(r.ended_by_script);  // Enter closed it at once
  EXPECT_TRUE(frame_is_background());
  EXPECT_STREQ(entry_text, "Ann,1-1-1990");
  EXPECT_EQ(entry_changed, 0);

  reset_state(3);
  dialog_run.keys_before = {'a'};
  Script other;
  other.wait(100).call([] { EXPECT_EQ(px(305, 205), kWhite); });
  r = run(other);
  EXPECT_TRUE(r.ended_by_script);  // dropped: the dialog waits on
}

TEST(run_archive_dialog, ways_out_leave_entry_text_and_entry_changed) {
  struct Case {
    const char* name;
    const char* preset;
    // Lambdas without captures convert to this plain function pointer, so each case can carry its
    // own input steps in the table.
    void (*script)(Script&);
    const char* text;
    int changed;
  };
  // Confirming the entry line with Enter sets entry_changed even if the text is the same, while
  // the close box, or Enter outside the entry line, leaves it 0. The long case types 35
  // characters, 26 letters, a comma and 8 of date, and keeps 33, which drops the final "90". The
  // clicks at (318,370) and (597,386) try the entry line near its far corners.
  const Case cases[] = {
      {"typed name and date", "", [](Script& s) {
         s.click(400, 378).wait(100).type("Bob,2-3-1980").key_name("enter");
       }, "Bob,2-3-1980", 1},
      {"typed date alone", "", [](Script& s) {
         s.click(400, 378).wait(100).type("2-3-1980").key_name("enter");
       }, "2-3-1980", 1},
      {"entry line confirmed unchanged", "Ann,1-1-1990", [](Script& s) {
         s.click(318, 370).wait(100).key_name("enter");
       }, "Ann,1-1-1990", 1},
      {"typed past 33 characters", "", [](Script& s) {
         s.click(597, 386).wait(100).type("Abcdefghijklmnopqrstuvwxyz,1-1-1990").key_name("enter");
       }, "Abcdefghijklmnopqrstuvwxyz,1-1-19", 1},
      {"close box", "Ann,1-1-1990", [](Script& s) { s.click(304, 215); }, "Ann,1-1-1990", 0},
      {"Enter key", "Ann,1-1-1990", [](Script& s) { s.key_name("enter"); }, "Ann,1-1-1990", 0},
  };
  for (const Case& c : cases) {
    reset_state(3, c.preset);
    Script s;
    s.wait(100);
    c.script(s);
    // The longer wait leaves time for the typed keys to be handled before the script runs out.
    s.wait(300);
    const auto r = run(s);
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(r.ended_by_script);
    EXPECT_STREQ(entry_text, c.text);
    EXPECT_EQ(entry_changed, c.changed);
    EXPECT_TRUE(frame_is_background());
  }
}

TEST(pick_name, picks_the_line_of_the_page_that_holds_an_entry) {
  struct Case {
    int16_t page, y;
    int slot;  // -1: nothing
  };
  const Case cases[] = {
      {0, 225, 0}, {0, 239, 0}, {0, 240, 1}, {0, 329, 6}, {0, 330, -1},
      {1, 225, 7}, {1, 255, 9}, {1, 270, -1}, {2, 225, -1},
  };
  for (const Case& c : cases) {
    // The preset text shows that a miss leaves entry_text as it was, and does not clear it.
    reset_state(10, "Ann,1-1-1990");
    SCOPED_TRACE("page " + std::to_string(c.page) + " y " + std::to_string(c.y));
    const int16_t picked = pick_name(archive, c.page, 225, c.y);
    EXPECT_EQ(picked, c.slot >= 0 ? 1 : 0);
    EXPECT_EQ(entry_changed, c.slot >= 0 ? 1 : 0);
    EXPECT_STREQ(entry_text, c.slot >= 0 ? name_storage[c.slot] : "Ann,1-1-1990");
  }
}
