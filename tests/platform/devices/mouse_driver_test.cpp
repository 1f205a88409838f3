#include "platform/devices/mouse_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/devices/pc.h"
#include "platform/display/frame.h"
#include "platform/host.h"

namespace {

using platform::MouseRegisters;

MouseRegisters call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
                    const void* es = nullptr) {
  MouseRegisters r{ax, bx, cx, dx, es};
  platform::mouse_interrupt(r);
  return r;
}

class MouseDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::mouse_reset_state();
    platform::clear_frame();
  }
};

using mouse_interrupt = MouseDriver;
using compose_display = MouseDriver;

TEST_F(mouse_interrupt, reset_reports_driver_and_hides_centres_and_frees_pointer) {
  call(1);
  call(7, 0, 10, 20);
  call(4, 0, 15, 15);
  const MouseRegisters r = call(0);
  EXPECT_NE(r.ax, 0);
  const platform::MouseState& s = platform::mouse_state();
  EXPECT_FALSE(s.visible);
  EXPECT_EQ(s.x, 320);
  EXPECT_EQ(s.y, 240);
  EXPECT_EQ(s.min_x, 0);
  EXPECT_EQ(s.max_x, 639);
  EXPECT_EQ(s.hot_x, 0);
  EXPECT_EQ(s.screen_mask[0], 0x3FFF);
  EXPECT_EQ(s.pointer_mask[8], 0x7F80);
}

TEST_F(mouse_interrupt, reset_without_driver_answers_zero) {
  platform::mouse_set_driver_present(false);
  EXPECT_EQ(call(0).ax, 0);
  platform::mouse_set_driver_present(true);
  EXPECT_NE(call(0).ax, 0);
}

TEST_F(mouse_interrupt, show_and_hide_are_counted) {
  struct Case {
    const char* calls;  // 's' show, 'h' hide, after a reset
    bool visible;
  };
  const Case cases[] = {
      {"", false},      {"s", true},     {"ss", true},   {"sh", false},
      {"ssh", false},   {"hs", false},   {"hss", true},  {"hhss", false},
      {"hhsss", true},  {"shs", true},   {"sshs", true},
  };
  for (const Case& c : cases) {
    call(0);
    for (const char* p = c.calls; *p; ++p) call(*p == 's' ? 1 : 2);
    EXPECT_EQ(platform::mouse_state().visible, c.visible) << "calls: " << c.calls;
  }
}

TEST_F(mouse_interrupt, limits_clamp_every_reported_position) {
  call(0);
  call(7, 0, 0, 638);
  call(8, 0, 0, 478);
  struct Case {
    bool host;  // moved by the host, else by service 4
    int x, y, want_x, want_y;
  };
  const Case cases[] = {
      {false, 639, 479, 638, 478}, {false, 100, 200, 100, 200}, {false, -5, -1, 0, 0},
      {true, 639, 479, 638, 478},  {true, 638, 0, 638, 0},
  };
  for (const Case& c : cases) {
    if (c.host) {
      platform::mouse_host_motion(c.x, c.y);
    } else {
      call(4, 0, static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y));
    }
    const MouseRegisters r = call(3);
    EXPECT_EQ(r.cx, c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(r.dx, c.want_y) << c.x << "," << c.y;
  }
}

TEST_F(mouse_interrupt, reversed_limits_are_swapped_and_pull_the_pointer_in) {
  call(0);
  call(4, 0, 300, 300);
  call(7, 0, 200, 100);  // min > max
  call(8, 0, 400, 350);
  const platform::MouseState& s = platform::mouse_state();
  EXPECT_EQ(s.min_x, 100);
  EXPECT_EQ(s.max_x, 200);
  EXPECT_EQ(s.min_y, 350);
  EXPECT_EQ(s.max_y, 400);
  const MouseRegisters r = call(3);
  EXPECT_EQ(r.cx, 200);
  EXPECT_EQ(r.dx, 350);
}

TEST_F(mouse_interrupt, button_bit_follows_the_host) {
  call(0);
  platform::mouse_host_motion(10, 20);
  EXPECT_EQ(call(3).bx & 1, 0);
  platform::mouse_host_button(true);
  EXPECT_EQ(call(3).bx & 1, 1);
  EXPECT_EQ(call(3).bx & 1, 1);
  EXPECT_EQ(call(3).bx & 1, 1);
  host::delay(platform::kQuickClickMs);  // held past a quick click's reports and moment
  platform::mouse_host_button(false);
  EXPECT_EQ(call(3).bx & 1, 0);
}

// The scripted host's clock, outside a run, moves by 1 ms at each poll and by each delay.
TEST_F(mouse_interrupt, quick_click_reads_as_held_at_the_press_for_its_moment_then_released) {
  call(0);
  call(3);
  platform::mouse_host_motion(200, 100);
  platform::mouse_host_button(true);
  platform::mouse_host_motion(300, 310);  // moved while held: the press goes on
  platform::mouse_host_button(false);
  MouseRegisters r = call(3);
  EXPECT_EQ(r.bx & 1, 1);
  EXPECT_EQ(r.cx, 200);
  EXPECT_EQ(r.dx, 100);
  const uint64_t first = host::now_ms();
  EXPECT_EQ(platform::mouse_next_change_ms(), first + platform::kQuickClickMs);
  // Held, where the pointer is, until kQuickClickMs after the first report (which covers
  // the first kQuickClickReports reports here, a poll taking 1 ms).
  static_assert(platform::kQuickClickReports < platform::kQuickClickMs);
  for (;;) {
    r = call(3);
    if (host::now_ms() >= first + platform::kQuickClickMs) break;
    EXPECT_EQ(r.bx & 1, 1) << host::now_ms() - first;
    EXPECT_EQ(r.cx, 300);
    EXPECT_EQ(r.dx, 310);
    EXPECT_EQ(platform::mouse_next_change_ms(), first + platform::kQuickClickMs);
  }
  EXPECT_EQ(r.bx & 1, 0);
  EXPECT_EQ(call(3).bx & 1, 0);
  EXPECT_EQ(platform::mouse_next_change_ms(), UINT64_MAX);
}

TEST_F(mouse_interrupt, a_release_right_after_the_report_still_reads_held_for_the_moment) {
  call(0);
  call(3);
  platform::mouse_host_button(true);
  EXPECT_EQ(call(3).bx & 1, 1);
  const uint64_t first = host::now_ms();
  host::delay(5);
  platform::mouse_host_button(false);
  EXPECT_EQ(call(3).bx & 1, 1);
  EXPECT_EQ(call(3).bx & 1, 1);  // the third report
  host::delay(static_cast<unsigned>(first + platform::kQuickClickMs - host::now_ms()));
  EXPECT_EQ(call(3).bx & 1, 0);
  // A click held longer than the moment reads as released at once.
  platform::mouse_host_button(true);
  EXPECT_EQ(call(3).bx & 1, 1);
  host::delay(platform::kQuickClickMs + 10);
  EXPECT_EQ(call(3).bx & 1, 1);
  EXPECT_EQ(call(3).bx & 1, 1);
  platform::mouse_host_button(false);
  EXPECT_EQ(call(3).bx & 1, 0);
}

TEST_F(mouse_interrupt, a_quick_click_reads_held_for_three_reports_however_long_they_take) {
  // The host's polls may take longer than the moment (a busy browser): the program still sees
  // the button down at three reads.
  call(0);
  call(3);
  platform::mouse_host_button(true);
  platform::mouse_host_button(false);
  EXPECT_EQ(call(3).bx & 1, 1);
  host::delay(platform::kQuickClickMs + 20);
  EXPECT_EQ(call(3).bx & 1, 1);
  host::delay(platform::kQuickClickMs + 20);
  EXPECT_EQ(call(3).bx & 1, 1);
  EXPECT_EQ(call(3).bx & 1, 0);
}

TEST_F(mouse_interrupt, quick_click_ends_early_at_the_next_move) {
  call(0);
  call(3);
  platform::mouse_host_motion(200, 100);
  platform::mouse_host_button(true);
  platform::mouse_host_button(false);
  EXPECT_EQ(call(3).bx & 1, 1);
  EXPECT_EQ(call(3).bx & 1, 1);
  platform::mouse_host_motion(201, 100);
  EXPECT_EQ(call(3).bx & 1, 0);
}

TEST_F(mouse_interrupt, a_press_is_dropped_unless_it_is_still_the_latest_action_in_time) {
  struct Case {
    const char* what;
    unsigned unread_before;  // ms without a poll before the press
    unsigned kept;           // ms between the press and the poll
    bool move_after_release, key_after;
    bool reported;
  };
  const Case cases[] = {
      {"made and polled at once", 0, 0, false, false, true},
      {"kept its whole moment", 0, platform::kPressMomentMs - 1, false, false, true},
      {"kept beyond its moment", 0, platform::kPressMomentMs + 1, false, false, false},
      {"made after the program had stopped reading", platform::kPressMomentMs + 1, 0, false,
       false, false},
      {"followed by a move", 0, 0, true, false, false},
      {"followed by a key", 0, 0, false, true, false},
  };
  for (const Case& c : cases) {
    platform::mouse_reset_state();
    platform::keyboard_clear();
    call(0);
    platform::mouse_host_motion(50, 60);
    call(3);
    host::delay(c.unread_before);
    platform::mouse_host_button(true);
    platform::mouse_host_button(false);
    host::delay(c.kept);
    if (c.move_after_release) platform::mouse_host_motion(400, 300);
    if (c.key_after) platform::keyboard_push(13);
    const MouseRegisters r = call(3);
    EXPECT_EQ(r.bx & 1, c.reported ? 1 : 0) << c.what;
    if (c.reported) {
      EXPECT_EQ(r.cx, 50) << c.what;
      EXPECT_EQ(r.dx, 60) << c.what;
    }
  }
}

TEST_F(mouse_interrupt, a_button_held_since_a_dropped_press_reads_up_until_released) {
  call(0);
  call(3);
  host::delay(platform::kPressMomentMs + 1);  // the program does not read the mouse
  platform::mouse_host_button(true);
  EXPECT_EQ(call(3).bx & 1, 0);
  EXPECT_EQ(call(3).bx & 1, 0);
  EXPECT_TRUE(platform::mouse_state().button);
  platform::mouse_host_button(false);
  EXPECT_EQ(call(3).bx & 1, 0);
  platform::mouse_host_button(true);  // a press of its own, while the program reads
  EXPECT_EQ(call(3).bx & 1, 1);
  EXPECT_EQ(call(3).bx & 1, 1);
}

TEST_F(mouse_interrupt, pointer_changes_move_the_display_generation) {
  call(0);
  uint64_t g = platform::display_generation();
  call(1);  // shown
  EXPECT_NE(platform::display_generation(), g);
  g = platform::display_generation();
  call(1);  // a show while visible changes nothing
  EXPECT_EQ(platform::display_generation(), g);
  call(4, 0, 50, 60);
  EXPECT_NE(platform::display_generation(), g);
  g = platform::display_generation();
  platform::mouse_host_motion(51, 60);
  EXPECT_NE(platform::display_generation(), g);
  g = platform::display_generation();
  const uint8_t block[64] = {};
  call(9, 1, 1, 0, block);
  EXPECT_NE(platform::display_generation(), g);
  g = platform::display_generation();
  call(2);
  EXPECT_NE(platform::display_generation(), g);
}

TEST_F(mouse_interrupt, a_move_marks_the_rows_of_the_old_and_the_new_place) {
  call(0);
  call(4, 0, 100, 50);
  call(1);  // shown, hot spot at the arrow's tip: rows 50..65
  platform::take_changed_rows();
  platform::mouse_host_motion(100, 200);  // now rows 200..215
  const platform::RowBand band = platform::take_changed_rows();
  EXPECT_LE(band.y1, 50);
  EXPECT_GE(band.y2, 215);
  call(2);  // hidden where it stands
  const platform::RowBand hidden = platform::take_changed_rows();
  EXPECT_LE(hidden.y1, 200);
  EXPECT_GE(hidden.y2, 215);
  platform::mouse_host_motion(100, 200);  // no move: nothing to compose
  EXPECT_TRUE(platform::take_changed_rows().empty());
}

// A picture kept by composing only the marked rows stays the whole composed frame through
// moves, shows, hides and drawings.
TEST_F(compose_display, the_marked_rows_keep_a_composed_copy_whole) {
  std::vector<uint8_t> kept(platform::kFramePixels);
  platform::compose_display(kept.data());
  platform::take_changed_rows();
  call(0);
  call(1);
  auto step = [&](const char* what) {
    const platform::RowBand band = platform::take_changed_rows();
    platform::compose_display_rows(kept.data(), band.y1, band.y2);
    std::vector<uint8_t> whole(platform::kFramePixels);
    platform::compose_display(whole.data());
    EXPECT_TRUE(kept == whole) << what;
  };
  step("shown");
  platform::mouse_host_motion(300, 10);
  step("moved");
  platform::mouse_host_motion(310, 470);  // partly below the frame
  step("moved to the bottom");
  std::memset(platform::frame_pixels() + 100 * platform::kFrameWidth, 4, platform::kFrameWidth);
  platform::touch_display_rows(100, 100);
  step("a row drawn");
  platform::mouse_host_motion(5, 95);
  step("moved over the drawn row");
  call(2);
  step("hidden");
}

// The arrow as the driver's masks draw it: '#' black (0), 'o' white (15), '.' what lies below.
constexpr const char* kArrow[16] = {
    "##..............", "#o#.............", "#oo#............", "#ooo#...........",
    "#oooo#..........", "#ooooo#.........", "#oooooo#........", "#ooooooo#.......",
    "#oooooooo#......", "#ooooo#####.....", "#oo#oo#.........", "#o#.#oo#........",
    "##..#oo#........", "#....#oo#.......", ".....#oo#.......", "......###.......",
};

std::vector<uint8_t> composed() {
  std::vector<uint8_t> out(platform::kFramePixels);
  platform::compose_display(out.data());
  return out;
}

uint8_t at(const std::vector<uint8_t>& f, int x, int y) { return f[y * platform::kFrameWidth + x]; }

TEST_F(compose_display, arrow_over_blue_gives_white_inside_black_outline) {
  std::memset(platform::frame_pixels(), 1, platform::kFramePixels);  // blue
  call(0);
  call(4, 0, 100, 50);
  call(1);
  const std::vector<uint8_t> f = composed();
  for (int row = 0; row < 16; ++row) {
    for (int col = 0; col < 16; ++col) {
      const char c = kArrow[row][col];
      const int want = c == '#' ? 0 : c == 'o' ? 15 : 1;
      EXPECT_EQ(at(f, 100 + col, 50 + row), want) << "row " << row << " col " << col;
    }
  }
  EXPECT_EQ(at(f, 99, 50), 1);   // left of the tip: blue
  EXPECT_EQ(at(f, 100, 66), 1);  // below the shape: blue
  EXPECT_EQ(platform::frame_pixels()[50 * 640 + 100], 1);  // the frame itself is untouched
}

TEST_F(compose_display, hidden_pointer_or_no_pointer_leaves_the_frame) {
  std::memset(platform::frame_pixels(), 2, platform::kFramePixels);  // green
  call(0);
  call(4, 0, 100, 50);
  EXPECT_EQ(at(composed(), 100, 50), 2);  // hidden after the reset
  call(1);
  std::vector<uint8_t> out(platform::kFramePixels);
  platform::compose_display(out.data(), false);
  EXPECT_EQ(at(out, 100, 50), 2);
  EXPECT_EQ(at(composed(), 100, 50), 0);
}

TEST_F(compose_display, hot_spot_shifts_the_shape_and_inverts_where_both_bits_are_set) {
  std::memset(platform::frame_pixels(), 1, platform::kFramePixels);  // blue
  // Row 0: pixel 0 inverting (screen 1, pointer 1). Row 2: pixel 3 white (screen 0, pointer 1).
  uint16_t words[32];
  for (int i = 0; i < 16; ++i) {
    words[i] = 0xFFFF;
    words[16 + i] = 0;
  }
  words[16 + 0] = 0x8000;
  words[2] = 0xEFFF;
  words[16 + 2] = 0x1000;
  uint8_t block[70];
  for (int i = 0; i < 32; ++i) {  // little-endian words, six bytes into the block
    block[6 + 2 * i] = static_cast<uint8_t>(words[i]);
    block[6 + 2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
  }
  call(0);
  call(9, 3, 2, 6, block);  // hot spot (3, 2), block at es + 6
  call(4, 0, 100, 50);
  call(1);
  std::vector<uint8_t> f = composed();
  EXPECT_EQ(at(f, 100, 50), 15);  // the hot spot pixel: white
  EXPECT_EQ(at(f, 97, 48), 14);   // blue inverted: 1 ^ 15 = yellow
  EXPECT_EQ(at(f, 98, 48), 1);    // transparent
  call(4, 0, 0, 0);               // the inverting pixel falls off the top left
  f = composed();
  EXPECT_EQ(at(f, 0, 0), 15);
}

TEST_F(compose_display, shape_is_cut_at_the_frame_edges) {
  std::memset(platform::frame_pixels(), 1, platform::kFramePixels);  // blue
  call(0);
  call(4, 0, 639, 478);
  call(1);
  const std::vector<uint8_t> f = composed();
  EXPECT_EQ(at(f, 639, 478), 0);  // arrow row 0, column 0: black
  EXPECT_EQ(at(f, 639, 479), 0);  // row 1, column 0: black
  EXPECT_EQ(at(f, 0, 479), 1);    // row 0, column 1 must not wrap to the next row
  EXPECT_EQ(at(f, 638, 479), 1);
}

}  // namespace
