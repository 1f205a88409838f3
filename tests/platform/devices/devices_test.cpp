#include <gtest/gtest.h>

#include <cstdint>

#include "platform/host.h"
#include "platform/hosts/script/script_host.h"
#include "platform/devices/pc.h"

namespace {

// Probe results, written by the entry functions below.
long ticks_seen[8];
int exit_depth_reached;

TEST(bios_ticks, counts_18_2_ticks_a_second) {
  // The clock reads after each delay plus the 1 ms of the tick clock's own poll.
  struct Case {
    unsigned delay_ms;
    long ticks;
  };
  static const Case cases[] = {
      {0, 0},        // 1 ms
      {53, 0},       // 54 ms: the first tick comes at 54.9 ms
      {54, 1},       // 55 ms
      {999, 18},     // 1000 ms: 18.2
      {9999, 182},   // 10 s
      {3599999, 65520},  // one hour
  };
  for (const Case& c : cases) {
    static unsigned ms;
    ms = c.delay_ms;
    platform::Script script;
    script.wait(4000000);
    platform::run_script(script, [] {
      delay(ms);
      ticks_seen[0] = bios_ticks();
      return 0;
    }, nullptr);
    EXPECT_EQ(ticks_seen[0], c.ticks) << c.delay_ms;
  }
}

// What program_waiting said after a program's polls, and the virtual time then.
struct WaitSeen {
  bool waiting;
  uint64_t until_ms, now_ms;
  long ticks;
};
WaitSeen wait_seen;

TEST(program_waiting, names_the_next_tick_only_while_the_program_reads_the_clock) {
  // A loop that read the clock once and ended (the month buttons' after a release) must not
  // leave a tick in the past as the moment to wake at: a host would then wake at every poll.
  // A program still reading it is told its next tick, always in the future.
  struct Case {
    const char* what;
    int (*entry)();
    bool tick_named;
  };
  static const Case cases[] = {
      {"read twice within a tick, then 200 polls of the keyboard", [] {
         bios_ticks();
         wait_seen.ticks = bios_ticks();  // the same tick: nothing new for the program
         for (int i = 0; i < 200; ++i) kbhit();
         wait_seen.waiting = platform::program_waiting(&wait_seen.until_ms);
         wait_seen.now_ms = host::now_ms();
         return 0;
       }, false},
      {"read at every other poll", [] {
         for (int i = 0; i < 200; ++i) {
           kbhit();
           wait_seen.ticks = bios_ticks();
         }
         kbhit();
         wait_seen.waiting = platform::program_waiting(&wait_seen.until_ms);
         wait_seen.now_ms = host::now_ms();
         return 0;
       }, true},
  };
  for (const Case& c : cases) {
    wait_seen = {};
    platform::Script script;
    script.wait(10000);
    platform::run_script(script, c.entry, nullptr);
    ASSERT_TRUE(wait_seen.waiting) << c.what;
    if (c.tick_named) {
      // 18.2 ticks a second: tick n + 1 begins at the first millisecond at or past (n + 1) / 18.2 s.
      EXPECT_EQ(wait_seen.until_ms, static_cast<uint64_t>((wait_seen.ticks + 1) * 10000 + 181) / 182) << c.what;
      EXPECT_GT(wait_seen.until_ms, wait_seen.now_ms) << c.what;
    } else {
      EXPECT_EQ(wait_seen.until_ms, UINT64_MAX) << c.what;
    }
  }
}

void exit_deep(int depth) {
  exit_depth_reached = depth;
  if (depth == 3) exit_program(7);
  if (depth < 10) exit_deep(depth + 1);
}

TEST(exit_program, unwinds_to_run_program_with_the_status) {
  exit_depth_reached = 0;
  EXPECT_EQ(platform::run_program([] {
    exit_deep(0);
    return 99;
  }), 7);
  EXPECT_EQ(exit_depth_reached, 3);
  EXPECT_EQ(platform::run_program([] { return 4; }), 4);
}

TEST(alloc_block, gives_usable_blocks_and_free_block_takes_null) {
  auto* block = static_cast<unsigned char*>(alloc_block(1000));
  ASSERT_NE(block, nullptr);
  block[0] = 1;
  block[999] = 2;
  EXPECT_EQ(block[0] + block[999], 3);
  free_block(block);
  free_block(nullptr);
  EXPECT_NE(alloc_block(0), nullptr);
  platform::reset_devices();  // releases what is left
}

TEST(run_program, releases_the_blocks_an_ended_program_still_holds) {
  platform::reset_devices();
  static size_t held_inside;
  EXPECT_EQ(platform::run_program([] {
    alloc_block(100);
    free_block(alloc_block(200));
    alloc_block(300);
    held_inside = platform::blocks_in_use();
    exit_program(5);
    return 0;
  }), 5);
  EXPECT_EQ(held_inside, 2u);
  EXPECT_EQ(platform::blocks_in_use(), 0u);
}

TEST(sound, speaker_follows_sound_and_nosound) {
  platform::reset_devices();
  EXPECT_EQ(platform::speaker_frequency(), 0u);
  sound(659);
  EXPECT_EQ(platform::speaker_frequency(), 659u);
  nosound();
  EXPECT_EQ(platform::speaker_frequency(), 0u);
}

}  // namespace
