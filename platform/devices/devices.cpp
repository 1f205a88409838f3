// The rest of the PC: the keyboard buffer, the speaker, the millisecond delay, the 18.2 Hz
// tick clock, the system date, the text console, program exit and the save-under heap.
// The hosts feed the keyboard and supply time, sound and the console (host.h).
//
// Not emulated: shift states and scan codes of ordinary keys, the speaker's timer channel
// (a tone is a frequency, on or off), the BIOS tick counter's midnight wrap.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "platform/graphics/cp437.h"
#include "platform/host.h"
#include "platform/devices/mouse_driver.h"
#include "platform/devices/pc.h"
#include "platform/display/frame.h"
#include "platform/graphics/utf8.h"
#include "platform/machine.h"

namespace platform {
namespace {

// The devices of the bound machine.
DeviceState& devices() { return machine().devices; }

uint64_t since(uint64_t then, uint64_t now) { return now > then ? now - then : 0; }

void push_key(uint8_t code, uint8_t scan) {
  DeviceState& dev = devices();
  ++dev.keys_arrived;
  ++dev.waiting.news;
  if (dev.keyboard.count == Keyboard::kCapacity) return;
  dev.keyboard.keys[(dev.keyboard.head + dev.keyboard.count) % Keyboard::kCapacity] = {code, scan};
  ++dev.keyboard.count;
}

}  // namespace

void keyboard_push(uint8_t code) {
  if (code != 0) push_key(code, 0);
}

void keyboard_push_extended(uint8_t scan_code) { push_key(0, scan_code); }

void keyboard_clear() {
  DeviceState& dev = devices();
  dev.keyboard.head = 0;
  dev.keyboard.count = 0;
  dev.keyboard.pending_scan = -1;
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
  DeviceState& dev = devices();
  if (dev.keyboard.pending_scan >= 0 || dev.keyboard.count > 0) ++dev.waiting.news;
  if (dev.keyboard.pending_scan >= 0) {
    *code = static_cast<uint8_t>(dev.keyboard.pending_scan);
    dev.keyboard.pending_scan = -1;
    return true;
  }
  if (dev.keyboard.count == 0) return false;
  const Keyboard::Key key = dev.keyboard.keys[dev.keyboard.head];
  dev.keyboard.head = (dev.keyboard.head + 1) % Keyboard::kCapacity;
  --dev.keyboard.count;
  *code = key.code;
  if (key.code == 0) dev.keyboard.pending_scan = key.scan;
  return true;
}

uint64_t keyboard_arrivals() { return devices().keys_arrived; }

bool keyboard_waiting() {
  const Keyboard& keyboard = devices().keyboard;
  return keyboard.pending_scan >= 0 || keyboard.count > 0;
}

void keyboard_set_text_entry(bool open) { devices().text_entry = open; }

bool keyboard_text_entry() { return devices().text_entry; }

unsigned speaker_frequency() { return devices().speaker; }

void set_speaker_muted(bool muted) {
  DeviceState& dev = devices();
  dev.speaker_muted = muted;
  if (muted && dev.speaker != 0) {
    dev.speaker = 0;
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
  DeviceState& dev = devices();
  for (void* block : dev.blocks) std::free(block);
  dev.blocks.clear();
  return status;
}

size_t blocks_in_use() { return devices().blocks.size(); }

void poll_host() {
  DeviceState& dev = devices();
  const uint64_t generation = display_generation();
  if (dev.waiting.news == dev.waiting.news_seen && generation == dev.waiting.generation_seen) {
    ++dev.waiting.quiet_polls;
  } else {
    dev.waiting.quiet_polls = 0;
    dev.waiting.tick_read = false;
  }
  dev.waiting.news_seen = dev.waiting.news;
  dev.waiting.generation_seen = generation;
  if (dev.waiting.polls_since_tick_read < kQuietPolls + 1) ++dev.waiting.polls_since_tick_read;
  if (dev.polls.depth == 0) dev.polls.unpolled += since(dev.polls.last_end, host::now_ms());
  ++dev.polls.depth;
  struct End {
    Polls& polls;
    ~End() {
      --polls.depth;
      polls.last_end = host::now_ms();
    }
  } end{dev.polls};
  host::poll();
}

void note_news() { ++devices().waiting.news; }

bool delay_ends_now() { return devices().delay_ends_at_key && keyboard_waiting(); }

bool delay_until_key(unsigned ms) {
  DeviceState& dev = devices();
  if (keyboard_waiting()) return true;
  dev.delay_ends_at_key = true;
  struct End {
    bool& ends_at_key;
    ~End() { ends_at_key = false; }
  } end{dev.delay_ends_at_key};
  ::delay(ms);
  return keyboard_waiting();
}

bool program_waiting(uint64_t* until_ms) {
  DeviceState& dev = devices();
  if (dev.waiting.quiet_polls < kQuietPolls) return false;
  uint64_t until = mouse_next_change_ms();
  if (dev.waiting.tick_read) {
    // The first millisecond at which the tick clock reads one more.
    const uint64_t next_tick = (static_cast<uint64_t>(dev.waiting.ticks + 1) * 10000 + 181) / 182;
    if (next_tick <= host::now_ms() && dev.waiting.polls_since_tick_read > kQuietPolls) {
      // That tick has come and the program has polled on without reading the clock: it reads
      // it no more (a loop that read it once, and ended within the same tick).
      dev.waiting.tick_read = false;
    } else {
      until = std::min(until, next_tick);
    }
  }
  *until_ms = until;
  return true;
}

uint64_t unpolled_ms() {
  const Polls& polls = devices().polls;
  return polls.unpolled + (polls.depth == 0 ? since(polls.last_end, host::now_ms()) : 0);
}

void reset_devices() {
  DeviceState& dev = devices();
  for (void* block : dev.blocks) std::free(block);
  dev.blocks.clear();
  const uint64_t arrived = dev.keys_arrived;  // the hand's count of keys goes on
  std::function<std::string()> print_action = std::move(dev.print_action);
  dev = DeviceState{};
  dev.keys_arrived = arrived;
  dev.print_action = std::move(print_action);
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
  platform::DeviceState& dev = platform::devices();
  ++dev.waiting.news;
  if (dev.speaker_muted) frequency = 0;
  if (frequency == dev.speaker) return;
  dev.speaker = frequency;
  host::tone(frequency);
}

void nosound() { sound(0); }

void delay(unsigned ms) {
  ++platform::devices().waiting.news;
  host::delay(ms);
}

long bios_ticks() {
  platform::poll_host();
  const long ticks = static_cast<long>(host::now_ms() * 182 / 10000);
  platform::Waiting& waiting = platform::devices().waiting;
  if (ticks != waiting.ticks) ++waiting.news;
  waiting.ticks = ticks;
  waiting.tick_read = true;
  waiting.polls_since_tick_read = 0;
  return ticks;
}

SystemDate system_date() {
  SystemDate date{};
  host::today(&date.day, &date.month, &date.year);
  return date;
}

void console_write(const char* text) {
  ++platform::devices().waiting.news;
  host::console_write(text);
}

int console_wait_key() { return host::console_wait_key(); }

void exit_program(int status) { throw platform::ProgramExit{status}; }

void* alloc_block(size_t bytes) {
  platform::DeviceState& dev = platform::devices();
  ++dev.waiting.news;
  if (!host::may_alloc_block()) return nullptr;
  void* block = std::malloc(bytes ? bytes : 1);
  if (block) dev.blocks.insert(block);
  return block;
}

void free_block(void* block) {
  platform::DeviceState& dev = platform::devices();
  ++dev.waiting.news;
  if (dev.blocks.erase(block)) std::free(block);
}
