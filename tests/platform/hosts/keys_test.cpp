// The named keys: the script's names, the browser's names and the DOS codes they give.
#include "platform/hosts/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/devices/pc.h"

namespace {

TEST(key_by_name, script_and_browser_names_give_the_same_dos_code) {
  struct Case {
    const char* name;
    const char* browser;
    int code;  // > 0 ordinary, < 0 minus the BIOS scan code
  };
  // The PC's BIOS scan codes of the keys without a character.
  const Case cases[] = {
      {"enter", "Enter", 13},     {"backspace", "Backspace", 8}, {"tab", "Tab", 9},
      {"esc", "Escape", 27},      {"left", "ArrowLeft", -75},    {"right", "ArrowRight", -77},
      {"up", "ArrowUp", -72},     {"down", "ArrowDown", -80},    {"home", "Home", -71},
      {"end", "End", -79},        {"pgup", "PageUp", -73},       {"pgdn", "PageDown", -81},
      {"ins", "Insert", -82},     {"del", "Delete", -83},        {"f1", "F1", -59},
      {"f10", "F10", -68},        {"f11", "F11", -133},          {"f12", "F12", -134},
  };
  for (const Case& c : cases) {
    const platform::NamedKey* by_name = platform::key_by_name(c.name);
    const platform::NamedKey* by_browser = platform::key_by_browser_name(c.browser);
    ASSERT_NE(by_name, nullptr) << c.name;
    // The pointers are compared, not the contents: both lookups must lead to the same table entry.
    EXPECT_EQ(by_name, by_browser) << c.name;
    EXPECT_EQ(platform::signed_key_code(*by_name), c.code) << c.name;
  }
  // Neither lookup folds case or accepts the other's names: "Enter" is known to the browser lookup
  // only, "enter" to the script lookup only.
  EXPECT_EQ(platform::key_by_name("Enter"), nullptr);  // names are the script's, exactly
  EXPECT_EQ(platform::key_by_name("f13"), nullptr);
  EXPECT_EQ(platform::key_by_browser_name("enter"), nullptr);
  EXPECT_EQ(platform::key_by_browser_name("a"), nullptr);
}

TEST(named_keys, names_and_codes_are_each_used_once) {
  std::set<std::string> names, browser;
  std::set<int> codes;
  for (const platform::NamedKey& k : platform::named_keys()) {
    // insert().second is false when the value is already in the set, so a repeated name fails at
    // the key that repeats it.
    EXPECT_TRUE(names.insert(k.name).second) << k.name;
    EXPECT_TRUE(browser.insert(k.browser).second) << k.browser;
    // The sign keeps the two kinds of key apart: an ordinary 75 and the left arrow's -75 would
    // count as different codes.
    EXPECT_TRUE(codes.insert(platform::signed_key_code(k)).second) << k.name;
  }
  // 14 editing and cursor keys and 12 function keys; a key added to the table changes this number.
  EXPECT_EQ(names.size(), 26u);  // enter..ins and f1..f12
}

TEST(push_signed_key_code, ordinary_and_extended_keys_reach_the_queue) {
  platform::reset_devices();
  platform::push_signed_key_code(13);
  platform::push_signed_key_code(-75);
  platform::push_signed_key_code(0);  // no key
  // There is room for one byte more than expected, so a stray byte from the 0 would make n 4
  // instead of 3.
  uint8_t bytes[4] = {};
  int n = 0;
  while (n < 4 && platform::keyboard_pop(&bytes[n])) ++n;
  ASSERT_EQ(n, 3);
  // 13 takes one byte, while -75 takes two: a 0 that announces an extended key, then the scan code
  // 75.
  EXPECT_EQ(bytes[0], 13);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 75);
}

}  // namespace
