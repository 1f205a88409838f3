// The script's timeline: each step at its virtual time, and the waiting program's leap.
#include "platform/hosts/script/script_timeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::script::Event;
using platform::script::expand;
using platform::script::kWaitingRound;
using platform::script::leap_while_waiting;

TEST(expand, puts_each_step_at_its_virtual_time) {
  platform::Script s;
  s.move(5, 6).click(10, 20).type("ab").wait(100).key(13).key_extended(75).press().release()
      .shot("x.png").print().wait(7);
  uint64_t end = 0;
  const std::vector<Event> events = expand(s, &end);
  struct Step {
    Event::Kind kind;
    uint64_t time;
    int code;
    bool extended;
  };
  using K = Event::Kind;
  const std::vector<Step> expected = {
      {K::move, 0, 0, false},    {K::move, 0, 0, false},   {K::press, 0, 0, false},
      {K::release, 60, 0, false},  // the click's release, 60 ms on
      {K::key, 60, 'a', false},  {K::key, 310, 'b', false},  // typed keys 250 ms apart
      {K::key, 660, 13, false},  {K::key, 660, 75, true},  // after the wait of 100
      {K::press, 660, 0, false}, {K::release, 660, 0, false}, {K::shot, 660, 0, false},
      {K::print, 660, 0, false},
  };
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i].kind, expected[i].kind) << "step " << i;
    EXPECT_EQ(events[i].time, expected[i].time) << "step " << i;
    EXPECT_EQ(events[i].code, expected[i].code) << "step " << i;
    EXPECT_EQ(events[i].extended, expected[i].extended) << "step " << i;
  }
  EXPECT_EQ(events[1].command, &s.commands[1]) << "a step points at its command";
  EXPECT_EQ(events[3].command, &s.commands[1]);
  EXPECT_EQ(end, 667u) << "the last wait counts";
  platform::Script empty;
  EXPECT_TRUE(expand(empty, &end).empty());
  EXPECT_EQ(end, 0u);
}

TEST(leap_while_waiting, leaps_whole_rounds_short_of_the_moment_of_change) {
  struct Case {
    uint64_t clock, target, after;
  };
  const uint64_t r = kWaitingRound;
  const Case cases[] = {
      {0, 0, 0},                  // the moment is past
      {5, 6, 5},                  // the next poll reaches it
      {10, 10 + r, 10},           // less than a round before its last millisecond
      {10, 10 + r + 1, 10 + r},   // one whole round, and the last poll to reach it
      {0, 3 * r + 5, 3 * r},
      {7, UINT64_MAX, 7 + (UINT64_MAX - 8) / r * r},  // nothing to wait for: far, not over
  };
  for (const Case& c : cases) {
    EXPECT_EQ(leap_while_waiting(c.clock, c.target), c.after) << c.clock << " to " << c.target;
    EXPECT_EQ((leap_while_waiting(c.clock, c.target) - c.clock) % r, 0u) << "whole rounds";
  }
  EXPECT_EQ(r, 720720u) << "the least common multiple of 1 to 16";
}

}  // namespace
