// The frame pacer: a changed frame presented at most once a refresh, and how long to wait.
#include "platform/hosts/frame_pacer.h"

#include <gtest/gtest.h>

#include "platform/display/frame.h"

namespace {

TEST(FramePacer, a_changed_frame_is_due_a_refresh_after_the_last_present) {
  platform::FramePacer pacer(16000);
  EXPECT_FALSE(pacer.pending());  // the display is off
  platform::touch_display();
  EXPECT_FALSE(pacer.pending());
  pacer.set_on(true);
  pacer.presented(100000, platform::display_generation());
  EXPECT_FALSE(pacer.pending());
  EXPECT_EQ(pacer.wait_ms(100000, 4), 4);  // nothing pending: the whole limit

  platform::touch_display();
  EXPECT_TRUE(pacer.pending());
  EXPECT_FALSE(pacer.due(115999));
  EXPECT_TRUE(pacer.due(116000));
  EXPECT_EQ(pacer.wait_ms(100000, 100), 16);
  EXPECT_EQ(pacer.wait_ms(110500, 100), 6);  // 5.5 ms rounded up
  EXPECT_EQ(pacer.wait_ms(110500, 4), 4);
  EXPECT_EQ(pacer.wait_ms(130000, 4), 0);

  pacer.presented(130000, platform::display_generation());
  EXPECT_FALSE(pacer.pending());
  pacer.repaint();  // the same frame, painted again
  EXPECT_TRUE(pacer.pending());
  EXPECT_TRUE(pacer.due(146000));
  pacer.presented(146000, platform::display_generation());
  EXPECT_FALSE(pacer.pending());

  platform::touch_display();
  pacer.set_on(false);
  EXPECT_FALSE(pacer.pending());
}

TEST(FramePacer, a_frame_changed_while_it_was_presented_stays_pending) {
  platform::FramePacer pacer(16000);
  pacer.set_on(true);
  platform::touch_display();
  const uint64_t generation = platform::display_generation();
  platform::touch_display();  // drawn again after the present read the frame
  pacer.presented(0, generation);
  EXPECT_TRUE(pacer.pending());
}

}  // namespace
