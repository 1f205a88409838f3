#include <gtest/gtest.h>

#include <vector>

#include "platform/devices/pc.h"

namespace {

// Everything waiting, byte by byte, as getch delivers it.
std::vector<int> drain() {
  std::vector<int> codes;
  while (kbhit()) codes.push_back(getch());
  return codes;
}

TEST(keyboard, ordinary_control_and_extended_keys_read_as_dos_codes) {
  platform::reset_devices();
  platform::keyboard_push('a');
  platform::keyboard_push(13);               // Enter
  platform::keyboard_push(8);                // Backspace
  platform::keyboard_push(27);               // Escape
  platform::keyboard_push_extended(75);      // left arrow
  platform::keyboard_push(0x82);             // e acute in code page 437
  platform::keyboard_push_extended(134);     // F12
  const std::vector<int> want = {'a', 13, 8, 27, 0, 75, 0x82, 0, 134};
  EXPECT_EQ(drain(), want);
}

TEST(keyboard, typed_text_becomes_code_page_437_and_other_characters_give_no_key) {
  struct Case {
    const char* utf8;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"Ab1,", {'A', 'b', '1', ','}},
      {"\xC3\xA9", {0x82}},                 // U+00E9 e acute
      {"\xC3\xBC\xC3\x9F", {0x81, 0xE1}},   // u umlaut, sharp s
      {"\xE2\x82\xAC", {}},                 // the euro sign has no code page 437 form
      {"x\xE2\x82\xACy", {'x', 'y'}},
      {"\xCE\xA3", {0xE4}},                 // capital sigma
      {"\x80z", {'z'}},                     // a stray continuation byte is skipped
  };
  for (const Case& c : cases) {
    platform::reset_devices();
    platform::keyboard_push_text(c.utf8);
    EXPECT_EQ(drain(), c.codes) << c.utf8;
  }
}

TEST(keyboard, queue_keeps_order_and_a_full_queue_drops_whole_keys) {
  platform::reset_devices();
  std::vector<int> want;
  for (int i = 0; i < 64; ++i) {
    if (i % 2) {
      platform::keyboard_push_extended(static_cast<uint8_t>(59 + i % 10));
      want.push_back(0);
      want.push_back(59 + i % 10);
    } else {
      platform::keyboard_push(static_cast<uint8_t>('A' + i % 26));
      want.push_back('A' + i % 26);
    }
  }
  platform::keyboard_push('!');           // the queue is full: dropped
  platform::keyboard_push_extended(72);   // dropped whole, no stray 0
  EXPECT_EQ(drain(), want);
  EXPECT_EQ(kbhit(), 0);
  platform::keyboard_push('z');           // room again
  EXPECT_EQ(drain(), std::vector<int>{'z'});
}

TEST(keyboard, zero_alone_is_not_a_key_and_clear_drops_a_half_read_extended_key) {
  platform::reset_devices();
  platform::keyboard_push(0);
  EXPECT_EQ(kbhit(), 0);
  platform::keyboard_push_extended(77);
  EXPECT_EQ(getch(), 0);
  platform::keyboard_clear();
  EXPECT_EQ(kbhit(), 0);
}

}  // namespace
