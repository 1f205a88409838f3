// The script reader's text helpers, each over a table of cases.
#include "platform/hosts/script/script_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::script::parse_int;
using platform::script::printable;
using platform::script::split_words;
using platform::script::utf8_to_cp437;

TEST(parse_int, takes_a_whole_decimal_number_within_its_range_and_nothing_else) {
  struct Case {
    const char* text;
    bool taken;
    long long value;
  };
  const Case cases[] = {
      {"0", true, 0},        {"639", true, 639},  {"007", true, 7},  {"640", false, 0},
      {"-1", false, 0},      {"", false, 0},      {"12a", false, 0}, {" 1", false, 0},
      {"1 ", false, 0},      {"+1", false, 0},    {"0x10", false, 0},
      {"99999999999999999999", false, 0},  // past long long
  };
  for (const Case& c : cases) {
    // The start value -5 lies outside 0 to 639, so a refused text that still wrote a result would
    // show up in the second check.
    long long value = -5;
    EXPECT_EQ(parse_int(c.text, 0, 639, &value), c.taken) << "'" << c.text << "'";
    EXPECT_EQ(value, c.taken ? c.value : -5) << "'" << c.text << "': untouched when refused";
  }
  long long value = 0;
  // With a range below zero the minus sign is accepted, so "-1" in the table is refused for its
  // range and not for its sign.
  EXPECT_TRUE(parse_int("-3", -5, -1, &value));
  EXPECT_EQ(value, -3);
}

TEST(utf8_to_cp437, gives_the_code_page_437_codes_or_names_what_it_lacks) {
  std::string codes, what;
  // The three bytes E2 96 88 carry the bits of U+2588, which is the single code DB in code page
  // 437.
  ASSERT_TRUE(utf8_to_cp437("A\xC3\xA9\xC3\x84\xE2\x96\x88", &codes, &what));  // A é Ä █
  EXPECT_EQ(codes, std::string("A\x82\x8E\xDB"));
  EXPECT_FALSE(utf8_to_cp437("1\xE2\x82\xAC", &codes, &what));  // the euro sign
  EXPECT_EQ(what, "character U+20AC has no code page 437 key");
  // In turn: a lead byte with nothing after it, a byte UTF-8 never uses, a continuation byte
  // without a lead, and a three-byte sequence cut after two. The third literal is split because
  // \x80b would read as one hex escape.
  for (const char* malformed : {"\xC3", "\xFF", "a\x80" "b", "\xE2\x82"}) {
    // Cleared so that a message left by the call before cannot satisfy the check.
    what.clear();
    EXPECT_FALSE(utf8_to_cp437(malformed, &codes, &what)) << malformed;
    EXPECT_EQ(what, "malformed UTF-8") << malformed;
  }
  ASSERT_TRUE(utf8_to_cp437("", &codes, &what));
  EXPECT_EQ(codes, "");
}

TEST(split_words, splits_at_blanks_and_tabs) {
  // Leading, trailing and doubled separators must not yield empty words.
  EXPECT_EQ(split_words("  click\t330  245 "), (std::vector<std::string>{"click", "330", "245"}));
  EXPECT_EQ(split_words("wait"), (std::vector<std::string>{"wait"}));
  EXPECT_TRUE(split_words("").empty());
  EXPECT_TRUE(split_words(" \t ").empty());
}

TEST(printable, escapes_every_byte_a_terminal_would_act_on) {
  struct Case {
    // These are std::string and not char pointers because one case holds a zero byte, which needs
    // an explicit length.
    std::string text, shown;
  };
  const Case cases[] = {
      {"click 1 2", "click 1 2"},
      {"a\x01z", "a\\x01z"},
      {"\x1B[2J", "\\x1B[2J"},            // an escape sequence
      {"del\x7F", "del\\x7F"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},  // été stays
      {"\xC2\x85", "\\xC2\\x85"},          // U+0085, a C1 control
      {"\xC2\xA0", "\xC2\xA0"},            // U+00A0, the first that stays
      {"\xFF\xFE", "\\xFF\\xFE"},
      {"\xC3", "\\xC3"},                   // cut short
      {std::string("a\0b", 3), "a\\x00b"},
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

}  // namespace
