// The state of the PC's devices in one machine (machine.h): the keyboard buffer, the program's
// polls as the devices count them, the speaker, the silence switch, the save-under blocks, and
// the two things the program hands its host: the print key's action and the title message.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace platform {

// The keyboard buffer: whole keys, so that a full buffer never splits an extended key.
struct Keyboard {
  static constexpr int kCapacity = 64;  // keys
  struct Key {
    uint8_t code;  // the first byte: the character, or 0 for an extended key
    uint8_t scan;  // an extended key's second byte (its scan code)
  };
  Key keys[kCapacity] = {};
  int head = 0;           // index of the oldest key
  int count = 0;          // keys waiting
  int pending_scan = -1;  // second byte of an extended key whose 0 was read, else -1
};

// The program's polls of the mouse, the keyboard and the tick clock, against the host's clock.
struct Polls {
  int depth = 0;          // polls running now (0 or 1)
  uint64_t last_end = 0;  // when the last poll ended (ms)
  uint64_t unpolled = 0;  // ms spent between polls, up to the last poll's start
};

// Whether the program is waiting: the news that each poll compares with what the previous
// poll had seen.
struct Waiting {
  uint64_t news = 0;              // input that arrived, and what the program did or was told anew
  uint64_t news_seen = 0;         // news at the start of the last poll
  uint64_t generation_seen = 0;   // display_generation() then
  int quiet_polls = 0;            // polls in a row that began with nothing new
  bool tick_read = false;         // the tick clock was read during them
  long ticks = -1;                // the tick clock's value at its last read
  int polls_since_tick_read = 0;  // polls since the tick clock was last read
};

struct DeviceState {
  Keyboard keyboard;
  uint64_t keys_arrived = 0;       // keys the hosts pushed so far, taken or dropped
  Polls polls;
  Waiting waiting;
  bool delay_ends_at_key = false;  // the running delay ends when a key is waiting
  bool text_entry = false;         // a text field is open
  unsigned speaker = 0;            // frequency sounding now in Hz, 0 when off
  bool speaker_muted = false;      // the program's silence switch: sound() sounds nothing
  std::set<void*> blocks;          // heap blocks handed out and not yet released (malloc'd)
  // What the host's print key does, set from above the platform (hosts/print_key.h).
  std::function<std::string()> print_action;
  std::string why;  // the message for the host's title, not yet taken (hosts/title_message.h)
};

}  // namespace platform
