// The PC as one object: what each machine keeps, how bindings nest, a reset to power-on and
// what a machine's end releases.
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/devices/mouse_driver.h"
#include "platform/devices/pc.h"
#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "platform/hosts/print_key.h"
#include "platform/hosts/title_message.h"

namespace {

// Registration and mode setting go to whichever machine is bound, so a binding must be in place
// before the call. A failed ASSERT_EQ here returns from this helper alone, and the calling test
// goes on.
void start_graphics() {
  registerbgidriver(&EGAVGA_driver);
  registerbgifont(&small_font);
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  ASSERT_EQ(graphresult(), grOk);
}

// The register block is local, so whatever the driver writes back is lost; the tests look at
// mouse_state() instead.
void mouse(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
  platform::MouseRegisters r{ax, 0, cx, dx, nullptr};
  platform::mouse_interrupt(r);
}

// Leaves a mark of every part on the bound machine: a red bar at (10..19, 10..19), the
// drawing colour yellow on a blue background in the small font, a key waiting, a heap block,
// the pointer shown at (100, 50), a title message.
void mark_the_bound_machine() {
  // Graphics start before any colour or style is set, because initgraph puts the drawing settings
  // back to their defaults.
  start_graphics();
  setfillstyle(SOLID_FILL, RED);
  // Both corners belong to the bar, so pixel (15, 15), at offset 15 * 640 + 15 = 9615, is red
  // while (25, 25) stays background.
  bar(10, 10, 19, 19);
  setcolor(YELLOW);
  setbkcolor(BLUE);
  settextstyle(2, 0, 4);
  platform::keyboard_push('a');
  ASSERT_NE(alloc_block(100), nullptr);
  // The reset comes first because it hides the pointer and centres it, which would undo the show
  // and the move.
  mouse(0);
  mouse(1);
  mouse(4, 100, 50);
  platform::say_why("why");
}

// The first machine is marked, the second is checked for none of those marks, then the first is
// bound again to show that it kept them all.
TEST(Machine, each_keeps_its_own_frame_graphics_mouse_and_devices) {
  const auto first = std::make_unique<platform::Machine>();
  const auto second = std::make_unique<platform::Machine>();
  {
    const platform::MachineBinding bound(*first);
    mark_the_bound_machine();
  }
  {
    const platform::MachineBinding bound(*second);
    EXPECT_EQ(platform::frame_pixels()[15 * 640 + 15], 0) << "pixel (15, 15): colour 0";
    EXPECT_EQ(platform::palette_zero(), 0);
    EXPECT_EQ(getcolor(), WHITE);
    EXPECT_FALSE(platform::keyboard_waiting());
    EXPECT_EQ(platform::blocks_in_use(), 0u);
    EXPECT_FALSE(platform::mouse_state().visible);
    // A pointer nobody moved stands at the centre of the 640 by 480 screen.
    EXPECT_EQ(platform::mouse_state().x, 320);
    EXPECT_EQ(platform::mouse_state().y, 240);
    EXPECT_EQ(platform::take_why(), "");
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grInvalidDriver) << "the driver was registered on the first only";
  }
  const platform::MachineBinding bound(*first);
  EXPECT_EQ(platform::frame_pixels()[15 * 640 + 15], RED) << "pixel (15, 15): colour 4";
  EXPECT_EQ(platform::frame_pixels()[25 * 640 + 25], 0) << "pixel (25, 25): colour 0";
  EXPECT_EQ(platform::palette_zero(), BLUE);
  EXPECT_EQ(getcolor(), YELLOW);
  EXPECT_EQ(textheight("A"), 7) << "the small font at size 4 is still set";
  EXPECT_TRUE(platform::keyboard_waiting());
  EXPECT_EQ(platform::blocks_in_use(), 1u);
  EXPECT_TRUE(platform::mouse_state().visible);
  EXPECT_EQ(platform::mouse_state().x, 100);
  EXPECT_EQ(platform::mouse_state().y, 50);
  EXPECT_EQ(platform::take_why(), "why");
}

// Binding the outer machine again inside the inner binding shows that each binding's end restores
// its direct predecessor, not simply the outermost machine.
TEST(MachineBinding, nests_and_binds_again_the_machine_bound_before) {
  platform::Machine* const outer = &platform::machine();  // the test's own
  const auto inner = std::make_unique<platform::Machine>();
  {
    const platform::MachineBinding bound(*inner);
    EXPECT_EQ(&platform::machine(), inner.get());
    {
      const platform::MachineBinding again(*outer);
      EXPECT_EQ(&platform::machine(), outer);
    }
    EXPECT_EQ(&platform::machine(), inner.get());
  }
  EXPECT_EQ(&platform::machine(), outer);
}

TEST(Machine, reset_is_power_on_but_for_the_print_keys_action) {
  const auto pc = std::make_unique<platform::Machine>();
  const platform::MachineBinding bound(*pc);
  mark_the_bound_machine();
  platform::set_print_action([] { return std::string("printed"); });
  // Set against its power-on value, so that the true expected below can come only from the reset.
  platform::mouse_set_driver_present(false);
  pc->reset();
  EXPECT_EQ(platform::frame_pixels()[15 * 640 + 15], 0) << "pixel (15, 15): colour 0";
  EXPECT_EQ(platform::palette_zero(), 0);
  EXPECT_FALSE(pc->graphics.active);
  EXPECT_FALSE(pc->graphics.driver_registered);
  EXPECT_EQ(getcolor(), WHITE);
  EXPECT_FALSE(platform::keyboard_waiting());
  EXPECT_EQ(platform::blocks_in_use(), 0u) << "the block is released";
  EXPECT_FALSE(platform::mouse_state().visible);
  EXPECT_EQ(platform::mouse_state().x, 320);
  EXPECT_TRUE(pc->mouse.driver_present);
  EXPECT_EQ(platform::take_why(), "");
  EXPECT_EQ(platform::run_print_action(), "printed");
  // The reset keeps the action, so the test has to take it out itself.
  platform::set_print_action(nullptr);
}

// EXPECT_DEATH runs the block in a child process, so the null pointer never reaches this process
// and its own binding stays intact. The text is matched against what the child wrote to stderr.
TEST(machine, with_none_bound_the_process_ends_with_a_message) {
  EXPECT_DEATH(
      {
        platform::detail::bound_machine = nullptr;
        setcolor(RED);
      },
      "no machine bound");
}

}  // namespace
