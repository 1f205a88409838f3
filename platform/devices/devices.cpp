// The rest of the PC: the keyboard buffer, the speaker, the millisecond delay, the 18.2 Hz
// tick clock, the system date, the text console, program exit and the save-under heap.
// The hosts feed the keyboard and supply time, sound and the console (host.h).
//
// Not emulated: shift states and scan codes of ordinary keys, the speaker's timer channel
// (a tone is a frequency, on or off), the BIOS tick counter's midnight wrap.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/graphics/cp437.h"
#include "platform/host.h"
#include "platform/devices/mouse_driver.h"
#include "platform/devices/pc.h"
#include "platform/display/frame.h"
#include "platform/graphics/utf8.h"

namespace platform {
namespace {

// The keyboard buffer: whole keys, so that a full buffer never splits an extended key.
struct Keyboard {
  static constexpr int kCapacity = 64;  // keys
  struct Key {
    uint8_t code;  // the first byte: the character, or 0 for an extended key
    uint8_t scan;  // an extended key's second byte (its scan code)
  };
  Key keys[kCapacity] = {};
  int head = 0;            // index of the oldest key
  int count = 0;           // keys waiting
  int pending_scan = -1;   // second byte of an extended key whose 0 was read, else -1
};
Keyboard keyboard;

uint64_t keys_arrived = 0; // keys the hosts pushed so far, taken or dropped

// The program's polls of the mouse, the keyboard and the tick clock, against the host's clock.
struct Polls {
  int depth = 0;            // polls running now (0 or 1)
  uint64_t last_end = 0;    // when the last poll ended (ms)
  uint64_t unpolled = 0;    // ms spent between polls, up to the last poll's start
};
Polls polls;

// Whether the program is waiting: the news that each poll compares with what the previous
// poll had seen.
struct Waiting {
  uint64_t news = 0;            // input that arrived, and what the program did or was told anew
  uint64_t news_seen = 0;       // news at the start of the last poll
  uint64_t generation_seen = 0; // display_generation() then
  int quiet_polls = 0;          // polls in a row that began with nothing new
  bool tick_read = false;       // the tick clock was read during them
  long ticks = -1;              // the tick clock's value at its last read
  int polls_since_tick_read = 0;  // polls since the tick clock was last read
};
Waiting waiting;

bool delay_ends_at_key = false;  // the running delay ends when a key is waiting

uint64_t since(uint64_t then, uint64_t now) { return now > then ? now - then : 0; }
bool text_entry = false;   // a text field is open
unsigned speaker = 0;      // frequency sounding now in Hz, 0 when off
bool speaker_muted = false;  // the program's silence switch: sound() sounds nothing
std::set<void*> blocks;    // heap blocks handed out and not yet released

void push_key(uint8_t code, uint8_t scan) {
  ++keys_arrived;
  ++waiting.news;
  if (keyboard.count == Keyboard::kCapacity) return;
  keyboard.keys[(keyboard.head + keyboard.count) % Keyboard::kCapacity] = {code, scan};
  ++keyboard.count;
}

}  // namespace

void keyboard_push(uint8_t code) {
  if (code != 0) push_key(code, 0);
}

void keyboard_push_extended(uint8_t scan_code) { push_key(0, scan_code); }

void keyboard_clear() {
  keyboard.head = 0;
  keyboard.count = 0;
  keyboard.pending_scan = -1;
}

void keyboard_push_text(const char* utf8) {
  const char* p = utf8;
  const char* end = utf8 + std::strlen(utf8);
  while (p < end) {
    uint32_t cp;
    if (!utf8_next(&p, end, &cp)) continue;
    const int code = unicode_to_cp437(cp);
    if (code > 0) keyboard_push(static_cast<uint8_t>(code));
  }
}

bool keyboard_pop(uint8_t* code) {
  if (keyboard.pending_scan >= 0 || keyboard.count > 0) ++waiting.news;
  if (keyboard.pending_scan >= 0) {
    *code = static_cast<uint8_t>(keyboard.pending_scan);
    keyboard.pending_scan = -1;
    return true;
  }
  if (keyboard.count == 0) return false;
  const Keyboard::Key key = keyboard.keys[keyboard.head];
  keyboard.head = (keyboard.head + 1) % Keyboard::kCapacity;
  --keyboard.count;
  *code = key.code;
  if (key.code == 0) keyboard.pending_scan = key.scan;
  return true;
}

uint64_t keyboard_arrivals() { return keys_arrived; }

bool keyboard_waiting() { return keyboard.pending_scan >= 0 || keyboard.count > 0; }

void keyboard_set_text_entry(bool open) { text_entry = open; }

bool keyboard_text_entry() { return text_entry; }

unsigned speaker_frequency() { return speaker; }

void set_speaker_muted(bool muted) {
  speaker_muted = muted;
  if (muted && speaker != 0) {
    speaker = 0;
    host::tone(0);
  }
}

int run_program(const std::function<int()>& entry) {
  int status;
  try {
    status = entry();
  } catch (const ProgramExit& exit) {
    status = exit.status;
  }
  // A program's heap ends with it, also when it was stopped inside a dialog.
  for (void* block : blocks) std::free(block);
  blocks.clear();
  return status;
}

size_t blocks_in_use() { return blocks.size(); }

void poll_host() {
  const uint64_t generation = display_generation();
  if (waiting.news == waiting.news_seen && generation == waiting.generation_seen) {
    ++waiting.quiet_polls;
  } else {
    waiting.quiet_polls = 0;
    waiting.tick_read = false;
  }
  waiting.news_seen = waiting.news;
  waiting.generation_seen = generation;
  if (waiting.polls_since_tick_read < kQuietPolls + 1) ++waiting.polls_since_tick_read;
  if (polls.depth == 0) polls.unpolled += since(polls.last_end, host::now_ms());
  ++polls.depth;
  struct End {
    ~End() {
      --polls.depth;
      polls.last_end = host::now_ms();
    }
  } end;
  host::poll();
}

void note_news() { ++waiting.news; }

bool delay_ends_now() { return delay_ends_at_key && keyboard_waiting(); }

bool delay_until_key(unsigned ms) {
  if (keyboard_waiting()) return true;
  delay_ends_at_key = true;
  struct End {
    ~End() { delay_ends_at_key = false; }
  } end;
  ::delay(ms);
  return keyboard_waiting();
}

bool program_waiting(uint64_t* until_ms) {
  if (waiting.quiet_polls < kQuietPolls) return false;
  uint64_t until = mouse_next_change_ms();
  if (waiting.tick_read) {
    // The first millisecond at which the tick clock reads one more.
    const uint64_t next_tick = (static_cast<uint64_t>(waiting.ticks + 1) * 10000 + 181) / 182;
    if (next_tick <= host::now_ms() && waiting.polls_since_tick_read > kQuietPolls) {
      // That tick has come and the program has polled on without reading the clock: it reads
      // it no more (a loop that read it once, and ended within the same tick).
      waiting.tick_read = false;
    } else {
      until = std::min(until, next_tick);
    }
  }
  *until_ms = until;
  return true;
}

uint64_t unpolled_ms() {
  return polls.unpolled + (polls.depth == 0 ? since(polls.last_end, host::now_ms()) : 0);
}

void reset_devices() {
  keyboard_clear();
  polls = Polls{};
  waiting = Waiting{};
  delay_ends_at_key = false;
  text_entry = false;
  speaker = 0;
  speaker_muted = false;
  for (void* block : blocks) std::free(block);
  blocks.clear();
}

}  // namespace platform

int kbhit() {
  platform::poll_host();
  return platform::keyboard_waiting() ? 1 : 0;
}

int getch() {
  for (;;) {
    platform::poll_host();
    uint8_t code;
    if (platform::keyboard_pop(&code)) return code;
  }
}

void sound(unsigned frequency) {
  ++platform::waiting.news;
  if (platform::speaker_muted) frequency = 0;
  if (frequency == platform::speaker) return;
  platform::speaker = frequency;
  host::tone(frequency);
}

void nosound() { sound(0); }

void delay(unsigned ms) {
  ++platform::waiting.news;
  host::delay(ms);
}

long bios_ticks() {
  platform::poll_host();
  const long ticks = static_cast<long>(host::now_ms() * 182 / 10000);
  if (ticks != platform::waiting.ticks) ++platform::waiting.news;
  platform::waiting.ticks = ticks;
  platform::waiting.tick_read = true;
  platform::waiting.polls_since_tick_read = 0;
  return ticks;
}

SystemDate system_date() {
  SystemDate date{};
  host::today(&date.day, &date.month, &date.year);
  return date;
}

void console_write(const char* text) {
  ++platform::waiting.news;
  host::console_write(text);
}

int console_wait_key() { return host::console_wait_key(); }

void exit_program(int status) { throw platform::ProgramExit{status}; }

void* alloc_block(size_t bytes) {
  ++platform::waiting.news;
  if (!host::may_alloc_block()) return nullptr;
  void* block = std::malloc(bytes ? bytes : 1);
  if (block) platform::blocks.insert(block);
  return block;
}

void free_block(void* block) {
  ++platform::waiting.news;
  if (platform::blocks.erase(block)) std::free(block);
}
