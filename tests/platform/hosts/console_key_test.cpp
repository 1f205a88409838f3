// The text-mode key wait over the keyboard queue.
#include "platform/hosts/console_key.h"

#include <gtest/gtest.h>

#include "platform/devices/pc.h"

namespace {

TEST(wait_console_key, takes_queued_keys_and_waits_for_the_rest) {
  platform::reset_devices();
  platform::keyboard_push('a');
  platform::keyboard_push_extended(75);
  int waits = 0;
  auto no_input = [&] {
    ++waits;
    return false;
  };
  EXPECT_EQ(platform::wait_console_key(no_input), 'a');
  EXPECT_EQ(platform::wait_console_key(no_input), 1075);
  EXPECT_EQ(waits, 0);
  EXPECT_EQ(platform::wait_console_key(no_input), -1);  // no key can come
  EXPECT_EQ(waits, 1);

  // Input that arrives on the third wait.
  waits = 0;
  EXPECT_EQ(platform::wait_console_key([&] {
              if (++waits == 3) platform::keyboard_push(13);
              return true;
            }),
            13);
  EXPECT_EQ(waits, 3);
}

}  // namespace
