/*
 * Runs the mouse toolkit against the scripted host and checks what the simulated driver ends up
 * holding: pointer position, limits, visibility, shape masks and the register record. Each test
 * hands run() a small program as a plain function pointer, which cannot capture, so the program
 * reports through the global seen and the expectations read that after run() returns. Every
 * program calls start_graphics before start_mouse, and copies driver state while it is still
 * running.
 */
#include "toolkit/mouse.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics/graphics.h"
#include "platform/hosts/script/script_host.h"
#include "platform/devices/mouse_driver.h"
#include "platform/devices/pc.h"
#include "toolkit/draw.h"

namespace {

using Masks = std::array<uint16_t, 32>;  // screen mask then pointer mask, row 0 first

// What a run saw of the driver.
struct Seen {
  platform::MouseState state;
  MouseRegs regs;
  std::vector<Masks> masks;
  std::vector<int> values;
};
Seen seen;

// Joins the driver's two masks into one array, so that whole shapes compare with == and sort in a
// std::set. Row 3 of the pointer mask, for instance, lands at index 19.
Masks masks_now() {
  Masks m{};
  const platform::MouseState& s = platform::mouse_state();
  for (int row = 0; row < 16; ++row) {
    m[row] = s.screen_mask[row];
    m[16 + row] = s.pointer_mask[row];
  }
  return m;
}

// Clears seen first, so nothing recorded by an earlier run can satisfy an expectation. The script
// is a copy, and the long wait goes after the test's own events, leaving their times unchanged.
platform::RunResult run(int (*entry)(), platform::Script script = {}) {
  seen = {};
  script.wait(10000);
  return platform::run_script(script, entry, nullptr);
}

// A clear screen-mask bit blacks the pixel out, then a set pointer-mask bit flips it. In row 1,
// 0x1FFF clears the three leftmost pixels and 0x4000 flips the middle one, giving black, white,
// black.
const Masks kArrow = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                      0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0x787F, 0xF87F, 0xFC7F,
                      0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                      0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000};

TEST(start_mouse, resets_limits_centres_and_shows_the_arrow) {
  run([] {
    MouseRegs mouse_regs{};
    start_graphics();
    start_mouse(mouse_regs, 0);
    seen.state = platform::mouse_state();
    seen.regs = mouse_regs;
    seen.masks.push_back(masks_now());
    return 0;
  });
  // The centre is the midpoint of the limits checked below: 638 / 2 = 319 and 478 / 2 = 239.
  EXPECT_EQ(seen.state.x, 319);
  EXPECT_EQ(seen.state.y, 239);
  EXPECT_TRUE(seen.state.visible);
  EXPECT_EQ(seen.state.min_x, 0);
  EXPECT_EQ(seen.state.max_x, 638);
  EXPECT_EQ(seen.state.min_y, 0);
  EXPECT_EQ(seen.state.max_y, 478);
  EXPECT_EQ(seen.state.hot_x, 0);
  EXPECT_EQ(seen.state.hot_y, 0);
  // The record is left holding function 3, the position and button poll, so a caller can pass it
  // straight to mouse_call.
  EXPECT_EQ(seen.regs.ax, 3);
  ASSERT_EQ(seen.masks.size(), 1u);
  EXPECT_EQ(seen.masks[0], kArrow);
}

TEST(start_mouse, recentres_and_shows_the_pointer_at_every_call) {
  run([] {
    MouseRegs mouse_regs{};
    start_graphics();
    start_mouse(mouse_regs, 0);
    // Function 4 moves the pointer to (cx, dx), here well away from the centre that the second
    // start_mouse must restore.
    mouse_regs.ax = 4;
    mouse_regs.cx = 600;
    mouse_regs.dx = 20;
    mouse_call(mouse_regs.ax, mouse_regs.bx, mouse_regs.cx, mouse_regs.dx);
    // Hides are counted, so after two of them a single show would leave the pointer hidden. Being
    // visible at the end means start_mouse cleared the whole count.
    hide_pointer();
    hide_pointer();
    start_mouse(mouse_regs, 0);
    seen.state = platform::mouse_state();
    return 0;
  });
  EXPECT_EQ(seen.state.x, 319);
  EXPECT_EQ(seen.state.y, 239);
  EXPECT_TRUE(seen.state.visible);
}

TEST(start_mouse, a_following_call_polls_position_and_buttons) {
  platform::Script script;
  // The button is never released in this script, so it is still down when the poll runs. The
  // position is not kept: start_mouse recentres, and the poll gives (319, 239) instead of (100,
  // 200).
  script.move(100, 200).press();
  run([] {
    MouseRegs mouse_regs{};
    start_graphics();
    delay(10);  // the pointer moves and the button goes down
    start_mouse(mouse_regs, 0);
    mouse_call(mouse_regs.ax, mouse_regs.bx, mouse_regs.cx, mouse_regs.dx);
    seen.regs = mouse_regs;
    return 0;
  }, script);
  EXPECT_EQ(seen.regs.bx & 1, 1);
  EXPECT_EQ(seen.regs.cx, 319);
  EXPECT_EQ(seen.regs.dx, 239);
}

TEST(poll_mouse, reads_buttons_and_position_into_mouse_regs) {
  platform::Script script;
  script.move(100, 200).press().wait(50).move(300, 400).release();
  run([] {
    MouseRegs mouse_regs{};
    start_graphics();
    start_mouse(mouse_regs, 0);
    delay(10);  // the pointer moves to (100, 200) and the button goes down
    // Zeroed so that the 3 expected in ax can only have been put there by poll_mouse.
    mouse_regs.ax = 0;
    poll_mouse(mouse_regs);
    seen.regs = mouse_regs;
    // The order of these pushes fixes the indices checked below: button before, button after, x,
    // y, then the clock.
    seen.values.push_back(left_button_down(mouse_regs));
    wait_for_release(mouse_regs);  // until the release at (300, 400)
    seen.values.push_back(left_button_down(mouse_regs));
    seen.values.push_back(mouse_regs.cx);
    seen.values.push_back(mouse_regs.dx);
    seen.values.push_back(static_cast<int>(platform::script_clock_ms()));
    return 0;
  }, script);
  EXPECT_EQ(seen.regs.ax, 3);
  EXPECT_EQ(seen.regs.bx & 1, 1);
  EXPECT_EQ(seen.regs.cx, 100);
  EXPECT_EQ(seen.regs.dx, 200);
  ASSERT_EQ(seen.values.size(), 5u);
  EXPECT_EQ(seen.values[0], 1);
  EXPECT_EQ(seen.values[1], 0);
  EXPECT_EQ(seen.values[2], 300);
  EXPECT_EQ(seen.values[3], 400);
  EXPECT_GE(seen.values[4], 50);  // the release falls due 50 ms after the press, at 50 ms
}

TEST(wait_for_release, polls_once_when_the_button_is_already_up) {
  run([] {
    MouseRegs mouse_regs{};
    start_graphics();
    start_mouse(mouse_regs, 0);
    // Bit 0 of bx claims the left button is down, and cx is 0 instead of the true 319, so the
    // results show whether the record was refreshed by a real poll.
    mouse_regs = {3, 1, 0, 0};  // a stale press in the record
    const auto before = platform::script_clock_ms();
    wait_for_release(mouse_regs);
    seen.values.push_back(static_cast<int>(platform::script_clock_ms() - before));
    seen.values.push_back(left_button_down(mouse_regs));
    seen.values.push_back(mouse_regs.cx);
    return 0;
  });
  // One poll is one millisecond of the virtual clock.
  EXPECT_EQ(seen.values, (std::vector<int>{1, 0, 319}));
}

TEST(start_mouse, keeps_the_pointer_off_the_last_column_and_row) {
  run([] {
    MouseRegs mouse_regs{};
    start_graphics();
    start_mouse(mouse_regs, 0);
    mouse_regs.ax = 4;
    // The bottom right pixel of the 640 x 480 screen, one beyond each limit, so the driver has to
    // pull the pointer back to (638, 478).
    mouse_regs.cx = 639;
    mouse_regs.dx = 479;
    mouse_call(mouse_regs.ax, mouse_regs.bx, mouse_regs.cx, mouse_regs.dx);
    mouse_regs.ax = 3;
    mouse_call(mouse_regs.ax, mouse_regs.bx, mouse_regs.cx, mouse_regs.dx);
    seen.regs = mouse_regs;
    return 0;
  });
  EXPECT_EQ(seen.regs.cx, 638);
  EXPECT_EQ(seen.regs.dx, 478);
}

TEST(start_mouse, an_index_out_of_range_selects_the_arrow) {
  run([] {
    MouseRegs mouse_regs{};
    start_graphics();
    // Valid indices run from 0 to 14, so these are the first one past the end, one far past it and
    // one below zero.
    for (int16_t shape : {15, 200, -1}) {
      start_mouse(mouse_regs, shape);
      seen.masks.push_back(masks_now());
    }
    return 0;
  });
  ASSERT_EQ(seen.masks.size(), 3u);
  for (const Masks& m : seen.masks) EXPECT_EQ(m, kArrow);
}

TEST(start_mouse, every_index_selects_a_shape_of_its_own) {
  run([] {
    MouseRegs mouse_regs{};
    start_graphics();
    for (int16_t shape = 0; shape < 15; ++shape) {
      start_mouse(mouse_regs, shape);
      seen.masks.push_back(masks_now());
    }
    return 0;
  });
  ASSERT_EQ(seen.masks.size(), 15u);
  EXPECT_EQ(seen.masks[0], kArrow);
  // A set drops duplicates, so its size falls below 15 as soon as two shapes match.
  const std::set<Masks> distinct(seen.masks.begin(), seen.masks.end());
  EXPECT_EQ(distinct.size(), 15u) << "two indices give the same shape";
  // A screen row of 0xFFFF with a pointer row of 0 leaves the screen as it was, so one row that
  // differs is enough to draw something. Shape 0 is skipped because it was compared with the arrow
  // above.
  for (int shape = 1; shape < 15; ++shape) {
    bool draws = false;
    for (int row = 0; row < 16; ++row)
      if (seen.masks[shape][row] != 0xFFFF || seen.masks[shape][16 + row] != 0) draws = true;
    EXPECT_TRUE(draws) << "shape " << shape << " is transparent";
  }
}

TEST(start_mouse, the_diagonal_cross_is_drawn_in_inverting_pixels_only) {
  run([] {
    MouseRegs mouse_regs{};
    start_graphics();
    start_mouse(mouse_regs, 6);
    seen.masks.push_back(masks_now());
    return 0;
  });
  ASSERT_EQ(seen.masks.size(), 1u);
  // Every pixel keeps its screen-mask bit: no pixel is black or white, so each drawn one
  // (pointer-mask bit set) inverts the screen.
  for (int row = 0; row < 16; ++row) EXPECT_EQ(seen.masks[0][row], 0xFFFF) << row;
}

TEST(start_mouse, without_a_driver_leaves_graphics_and_ends_with_status_1) {
  platform::Script script;
  script.fail(platform::ScriptFailure::mouse);
  const platform::RunResult r = run([] {
    MouseRegs mouse_regs{};
    start_graphics();
    start_mouse(mouse_regs, 0);
    // start_mouse ends the program itself, so this push would betray a return from it.
    seen.values.push_back(1);  // not reached
    return 0;
  }, script);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(seen.values.empty());
  EXPECT_EQ(r.log, (std::vector<std::string>{"console Driver del mouse non presente.", "exit 1"}));
  // Graphics mode was left: drawing now reports that graphics is not initialised.
  graphresult();
  // Reading graphresult just before clears any older error, so the code checked next comes from
  // this call.
  line(0, 0, 10, 10);
  EXPECT_EQ(graphresult(), grNoInitGraph);
}

TEST(show_pointer, hide_and_show_count_and_leave_mouse_regs_alone) {
  run([] {
    MouseRegs mouse_regs{};
    start_graphics();
    start_mouse(mouse_regs, 0);
    mouse_regs = {3, 7, 8, 9};
    hide_pointer();
    seen.values.push_back(platform::mouse_state().visible);
    hide_pointer();
    // Two hides less one show still leaves one outstanding, hence the second 0; the next show
    // settles the count and gives the 1.
    show_pointer();
    seen.values.push_back(platform::mouse_state().visible);
    show_pointer();
    seen.values.push_back(platform::mouse_state().visible);
    seen.regs = mouse_regs;
    return 0;
  });
  EXPECT_EQ(seen.values, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(seen.regs.ax, 3);
  EXPECT_EQ(seen.regs.bx, 7);
  EXPECT_EQ(seen.regs.cx, 8);
  EXPECT_EQ(seen.regs.dx, 9);
}

}  // namespace
