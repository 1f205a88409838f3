/*
 * Types scripted keys into edit_text_field, read_key and error_beep on a virtual clock, then
 * checks the buffer, the returned length, the tones in the run's log and the pixels of single
 * character cells. A field test calls prepare() first, because it resets the shared global field,
 * then sets any opening delay and builds its script, and finally calls run_field(), which fills in
 * the result and the screen copy. Keys already waiting when the field opens are dropped, so
 * scripts have to time their first key after that.
 */
#include "toolkit/textfield.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "platform/hosts/script/script_host.h"
#include "platform/devices/pc.h"
#include "tests/support/frame.h"
#include "toolkit/draw.h"

namespace {

// Left edge of cell 0. Cells are 8 pixels wide, so cell 4 covers x from 132 to 139.
constexpr int kFieldX = 100;
constexpr int kFieldY = 200;

// The field a run edits and what it saw.
struct Field {
  // prepare() copies without checking the length, so a starting text can have at most 31
  // characters plus its terminating zero.
  char buffer[32];
  // Counts characters without the terminating zero: with 3, the text ABC is full.
  int16_t max_length;
  unsigned open_after_ms;  // the program's own pause before the field opens
  int16_t result;
  test_support::Frame screen;              // when the field returned
  std::vector<int> probes;                 // what the script's probes noted
};
Field field;

// The filler of x bytes makes a missing terminating zero visible, since EXPECT_STREQ would run on
// into them. Call this before setting open_after_ms, which the reset puts back to 0.
void prepare(const char* text, int16_t max_length) {
  field = {};
  std::memset(field.buffer, 'x', sizeof field.buffer);
  std::strcpy(field.buffer, text);
  field.max_length = max_length;
}

// Reads the live screen, for probes that run while the field is open; pixel_after reads the copy
// taken when it returned. Both have the same signature, so the cell checks accept either.
int pixel_now(int x, int y) { return test_support::px(x, y); }
int pixel_after(int x, int y) { return test_support::px(field.screen, x, y); }

// Whether the 8 x 8 cell of character i holds a pixel of the colour / only that colour.
bool cell_has(int (*pixel)(int, int), int i, int colour) {
  for (int y = kFieldY; y < kFieldY + 8; ++y)
    for (int x = kFieldX + 8 * i; x < kFieldX + 8 * i + 8; ++x)
      if (pixel(x, y) == colour) return true;
  return false;
}
// Stricter than cell_has: a single pixel of another colour fails it, which is how a cell is shown
// to be blank background.
bool cell_all(int (*pixel)(int, int), int i, int colour) {
  for (int y = kFieldY; y < kFieldY + 8; ++y)
    for (int x = kFieldX + 8 * i; x < kFieldX + 8 * i + 8; ++x)
      if (pixel(x, y) != colour) return false;
  return true;
}

// Runs the field in yellow (14) over a light grey (7) background, as its callers provide.
platform::RunResult run_field(platform::Script script) {
  script.wait(2000);
  return platform::run_script(script, [] {
    start_graphics();
    setfillstyle(1, 7);
    bar(0, 0, 639, 479);
    // Keys that fall due during this pause are queued before the field exists.
    delay(field.open_after_ms);
    field.result =
        edit_text_field("", field.buffer, field.max_length, 14, kFieldX, kFieldY, -1);
    field.screen = test_support::frame_copy();
    return 0;
  }, nullptr);
}

// Adds to s, once the field is open, the keys of text gap_ms apart.
platform::Script keys(const std::string& text, unsigned gap_ms = 50, platform::Script s = {}) {
  // The field opens about 1 ms into a run, so this pause keeps the first key from being discarded.
  // It adds to whatever s already waits.
  s.wait(20);
  // Without the cast, a character above 127 would become a negative code where char is signed.
  for (char c : text) s.key(static_cast<uint8_t>(c)).wait(gap_ms);
  return s;
}

std::vector<std::string> tones(const platform::RunResult& r) {
  std::vector<std::string> t;
  // The log also carries other kinds of line, such as console output and the exit status, so only
  // the tones are kept.
  for (const std::string& line : r.log)
    if (line.compare(0, 5, "tone ") == 0) t.push_back(line);
  return t;
}

// Comparing with the whole list also proves there was exactly one beep, as two would log sixteen
// tones. A beep lasts 8 x 20 = 160 ms, longer than the usual 50 ms between keys.
const std::vector<std::string> kOneBeep = {"tone 659 20", "tone 880 20", "tone 659 20",
                                           "tone 880 20", "tone 659 20", "tone 880 20",
                                           "tone 659 20", "tone 880 20"};

TEST(edit_text_field, loses_no_key_typed_quickly) {
  for (unsigned gap : {50u, 10u, 0u}) {  // 20 and 100 keys a second, and all at once
    prepare("", 10);
    const platform::RunResult r = run_field(keys("2-3-1994\r", gap));
    EXPECT_EQ(r.status, 0);
    EXPECT_STREQ(field.buffer, "2-3-1994") << gap << " ms apart";
    EXPECT_EQ(field.result, 8) << gap;
    EXPECT_TRUE(tones(r).empty()) << gap;
    EXPECT_TRUE(cell_has(pixel_after, 0, 14)) << "the 2 is drawn in yellow";
    // The eight characters fill cells 0 to 7, so the cursor was last in cell 8.
    EXPECT_TRUE(cell_all(pixel_after, 8, 7)) << "the cursor cell is blank at the end";
  }
}

TEST(edit_text_field, enter_on_an_empty_field_returns_0) {
  prepare("", 10);
  const platform::RunResult r = run_field(keys("\r"));
  EXPECT_EQ(field.result, 0);
  EXPECT_EQ(field.buffer[0], '\0');
  EXPECT_TRUE(tones(r).empty());
}

TEST(edit_text_field, a_full_text_beeps_and_takes_a_key_again_after_a_backspace) {
  prepare("", 3);
  // D arrives when the text is full; the backspace and the E arrive during its beep.
  const platform::RunResult r = run_field(keys("ABCD\bE\r"));
  // D comes at about 170 ms and beeps until about 330, with the backspace at 220 and the E at 270.
  // They are taken afterwards in order: ABC, AB, ABE.
  EXPECT_STREQ(field.buffer, "ABE");
  EXPECT_EQ(field.result, 3);
  EXPECT_EQ(tones(r), kOneBeep);
}

TEST(edit_text_field, backspace_and_left_arrow_remove_the_last_character) {
  struct Case {
    const char* name;
    bool extended;
    int code;
  };
  for (const Case c : {Case{"backspace", false, 8}, Case{"left arrow", true, 75}}) {
    prepare("AB", 10);
    platform::Script s;
    s.wait(20);
    // The same number means different keys on the two paths: plain 75 is the letter K, extended 75
    // is the left arrow.
    if (c.extended) s.key_extended(c.code); else s.key(c.code);
    s.wait(50).key(13);
    platform::RunResult r = run_field(s);
    EXPECT_STREQ(field.buffer, "A") << c.name;
    EXPECT_EQ(field.result, 1) << c.name;
    EXPECT_TRUE(tones(r).empty()) << c.name;
    EXPECT_TRUE(cell_all(pixel_after, 1, 7)) << c.name << ": the B is erased";
    EXPECT_TRUE(cell_has(pixel_after, 0, 14)) << c.name << ": the A stays";

    prepare("", 10);
    // The same script can run again because run_field works on its own copy. This time there is
    // nothing to remove, so the key beeps and Enter returns 0.
    r = run_field(s);
    EXPECT_EQ(field.result, 0) << c.name << " on an empty text";
    EXPECT_EQ(tones(r), kOneBeep) << c.name << " on an empty text";
  }
}

TEST(edit_text_field, slash_and_space_are_stored_with_a_blank_cell) {
  prepare("", 10);
  run_field(keys("1/ 2\r"));
  EXPECT_STREQ(field.buffer, "1/ 2");
  EXPECT_TRUE(cell_has(pixel_after, 0, 14));
  EXPECT_TRUE(cell_all(pixel_after, 1, 7)) << "typed / leaves its cell blank";
  EXPECT_TRUE(cell_all(pixel_after, 2, 7)) << "typed space leaves its cell blank";
  EXPECT_TRUE(cell_has(pixel_after, 3, 14));

  // The text present when the field opens is drawn whole, / included.
  prepare("1/ 2", 10);
  // Only Enter is sent, so whatever is drawn comes from the opening of the field.
  run_field(keys("\r"));
  EXPECT_STREQ(field.buffer, "1/ 2");
  EXPECT_TRUE(cell_has(pixel_after, 1, 14)) << "the / of the starting text is drawn";
  EXPECT_FALSE(cell_has(pixel_after, 2, 14)) << "a space has no pixels";
}

TEST(edit_text_field, a_text_longer_than_the_maximum_is_shown_whole) {
  prepare("ABCDE", 3);
  platform::Script s;
  // Looks at 10 ms, when the field is open but the first key is still 20 ms away.
  s.wait(10).call([] { field.probes.push_back(cell_has(pixel_now, 4, 14)); });
  const platform::RunResult r = run_field(keys("F\b\b\bG\r", 50, s));
  EXPECT_EQ(field.probes, std::vector<int>{1}) << "the E is drawn when the field opens";
  // Five characters already exceed the limit of 3, so F is refused. Three backspaces leave AB,
  // which makes room for the G.
  EXPECT_STREQ(field.buffer, "ABG");
  EXPECT_EQ(field.result, 3);
  EXPECT_EQ(tones(r), kOneBeep) << "only the F is refused";
}

TEST(edit_text_field, keys_that_cannot_be_taken_beep_and_change_nothing) {
  struct Case {
    const char* name;
    bool extended;
    int code;
  };
  const Case cases[] = {
      {"tab", false, 9},       {"escape", false, 27},   {"delete", true, 83},
      {"up", true, 72},        {"right", true, 77},     {"down", true, 80},
      {"home", true, 71},      {"code 1", false, 1},    {"code 127", false, 127},
      {"code 200", false, 200},
  };
  for (const Case& c : cases) {
    prepare("AB", 10);
    platform::Script s;
    s.wait(20);
    if (c.extended) s.key_extended(c.code); else s.key(c.code);
    // Enter arrives while the 160 ms beep is still sounding, so each case also shows that a key
    // pressed then is not lost.
    s.wait(50).key(13);
    const platform::RunResult r = run_field(s);
    EXPECT_STREQ(field.buffer, "AB") << c.name;
    EXPECT_EQ(field.result, 2) << c.name;
    EXPECT_EQ(tones(r), kOneBeep) << c.name;
  }
}

TEST(edit_text_field, keys_waiting_before_it_opens_are_discarded) {
  prepare("", 10);
  field.open_after_ms = 100;
  platform::Script s;
  // X and Y are due at once, before the field opens at 100 ms, while A comes at 300 ms, when it is
  // open.
  s.key('X').key('Y').wait(300).key('A').wait(50).key(13);
  run_field(s);
  EXPECT_STREQ(field.buffer, "A");
}

TEST(edit_text_field, cursor_is_on_120_ms_and_off_60_ms) {
  prepare("", 10);
  // The field opens at about 1 ms: cursor on until 121, off until 181, on until 301, off.
  platform::Script s;
  unsigned now = 0;
  for (unsigned at : {60u, 150u, 240u, 330u}) {
    // wait() takes an interval, so the previous instant is subtracted: 60, then 90 three times. A
    // probe of -1 would mean the cell showed neither the cursor nor a clean blank.
    s.wait(at - now).call([] {
      field.probes.push_back(cell_has(pixel_now, 0, 0) ? 1 : cell_all(pixel_now, 0, 7) ? 0 : -1);
    });
    now = at;
  }
  s.key(13);
  run_field(s);
  // 1: the black bar glyph in the cell; 0: the cell blanked in light grey.
  EXPECT_EQ(field.probes, (std::vector<int>{1, 0, 1, 0}));
}

TEST(read_key, gives_the_code_or_1000_plus_an_extended_code) {
  // Static because the program is a plain function pointer and cannot capture locals; cleared
  // because a static keeps its contents if the test is repeated in one process.
  static std::vector<int> got;
  got.clear();
  platform::Script s;
  s.key('a').key_extended(75).key(200).key_extended(83).wait(100);
  platform::run_script(s, [] {
    for (int i = 0; i < 4; ++i) got.push_back(read_key());
    return 0;
  }, nullptr);
  EXPECT_EQ(got, (std::vector<int>{97, 1075, 200, 1083}));
}

TEST(error_beep, sounds_eight_tones_of_20_ms_then_stops) {
  static uint64_t took;
  static unsigned speaker_after;
  platform::Script s;
  s.wait(1000);
  const platform::RunResult r = platform::run_script(s, [] {
    const uint64_t start = platform::script_clock_ms();
    error_beep();
    took = platform::script_clock_ms() - start;
    speaker_after = platform::speaker_frequency();
    return 0;
  }, nullptr);
  EXPECT_EQ(tones(r), kOneBeep);
  EXPECT_EQ(took, 160u);
  // Zero means the speaker is silent, so the last tone was switched off.
  EXPECT_EQ(speaker_after, 0u);
}

}  // namespace

TEST(edit_text_field, says_that_it_takes_typed_keys_while_it_is_open) {
  // A host offers a way of typing (the web page's on-screen keyboard) exactly while the field
  // is open: not before it opens, throughout its keys, not once Enter has closed it.
  prepare("", 10);
  field.open_after_ms = 100;
  platform::Script s;
  // The probes fall at 50, 150 and 450 ms around an opening at 100 ms: before it, just after it,
  // and 300 ms after the a was typed but before Enter.
  s.wait(50).call([] { field.probes.push_back(platform::keyboard_text_entry()); });
  s.wait(100).call([] { field.probes.push_back(platform::keyboard_text_entry()); });
  s.key('a').wait(300).call([] { field.probes.push_back(platform::keyboard_text_entry()); });
  s.key(13);
  run_field(s);
  EXPECT_EQ(field.probes, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(field.result, 1);
  EXPECT_FALSE(platform::keyboard_text_entry()) << "Enter closed the field";
}
