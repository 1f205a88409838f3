// The rest of the PC the program was written for: keyboard, speaker, delay, the 18.2 Hz
// tick clock, the system date, the text console, program exit and the save-under heap.
// Every wait and every poll here lets the host run (pump events, advance a virtual clock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Keyboard: a queue of DOS key codes. An extended key is 0 followed by its BIOS scan code.
int kbhit();  // 1 when a key is waiting, else 0
int getch();  // the next code, without echo; waits for a key

// Speaker and time.
void sound(unsigned frequency);  // speaker on at the frequency in Hz
void nosound();                  // speaker off
void delay(unsigned ms);         // waits ms milliseconds
long bios_ticks();               // the tick clock: 18.2 ticks per second, counting up

// Today's date from the system calendar.
struct SystemDate {
  int day, month, year;  // 1..31, 1..12, four digits
};
SystemDate system_date();

// Text mode console, for the start-up failure messages.
void console_write(const char* text);
// Waits for one key in text mode and returns its code (an extended key: 1000 + its scan
// code); -1 at once when there is no key to wait for (no terminal, or a script without one).
int console_wait_key();

// Ends the program with a status: unwinds to the entry point, from wherever it is called.
[[noreturn]] void exit_program(int status);

// Heap blocks the program may fail to get (the dialogs' save-unders); null on failure.
void* alloc_block(size_t bytes);
void free_block(void* block);

namespace platform {

// Thrown by exit_program and by a host that ends the run; caught by run_program.
struct ProgramExit {
  int status;
};

// Runs the program's entry point and returns its exit status (its result, or the status of
// an exit_program call anywhere inside it). The heap blocks it still holds are then released.
int run_program(const std::function<int()>& entry);

// Runs the host for one of the program's polls (the mouse, the keyboard, the tick clock).
void poll_host();
// Milliseconds the program has spent outside its polls so far (in delays, drawing,
// computing): time in which it was looking at no input.
uint64_t unpolled_ms();

// Whether the program is waiting: its last kQuietPolls polls each began with nothing new
// since the poll before (no input arrived, no poll's answer changed, the program drew, waited,
// sounded, wrote or took nothing). Then *until_ms is the next moment at which a poll could
// answer anew without any input (the tick clock's next tick when the program reads it, the
// end of a quick click's hold), UINT64_MAX when there is none: a host may sleep in its poll
// until the next input event or that moment, whichever comes first.
constexpr int kQuietPolls = 8;
bool program_waiting(uint64_t* until_ms);
// Waits up to ms milliseconds and ends at the moment a key is waiting: the same as ms delays
// of 1 ms with a look at the keyboard after each, but one wait for the host, which sleeps
// through it. True when a key is waiting.
bool delay_until_key(unsigned ms);
// The running delay is one of delay_until_key's and a key is waiting: a host's delay ends
// there (after what else falls due at that moment).
bool delay_ends_now();
// Counts something new for the program (the mouse driver's services and input).
void note_news();

// The number of heap blocks handed out by alloc_block and not yet released.
size_t blocks_in_use();

// Keyboard queue, fed by the hosts. Holds 64 keys; a key that arrives when it is full is
// dropped whole.
void keyboard_push(uint8_t code);                // an ordinary key, code 1..255 (0 is ignored)
void keyboard_push_extended(uint8_t scan_code);  // an extended key: reads as 0, then the scan code
void keyboard_clear();
// Pushes the characters of a text typed on the host (UTF-8), each as its code page 437 code;
// a character that code page 437 lacks gives no key.
void keyboard_push_text(const char* utf8);
// Takes the next code byte without running the host (for a host's own text-mode wait).
bool keyboard_pop(uint8_t* code);
bool keyboard_waiting();  // a code byte is waiting, without running the host
// Keys pushed by the hosts so far, a full queue's dropped ones too (the mouse driver tells by
// it whether a press is still the user's latest action).
uint64_t keyboard_arrivals();
// A text field is open and takes typed keys: set by the field while it is open, so that a
// host can offer a way of typing (the web page's on-screen keyboard).
void keyboard_set_text_entry(bool open);
bool keyboard_text_entry();

// Speaker state, for hosts and tests: the frequency sounding now, 0 when off.
unsigned speaker_frequency();
// The program's silence switch (its setup's "Music" set to silent): while muted, sound()
// leaves the speaker off; delays keep their length. Off at start.
void set_speaker_muted(bool muted);

// Puts the bound machine's devices (keyboard, polls, speaker, heap) back to power-on; the count
// of keys that arrived and the print key's action stay (tests use it).
void reset_devices();

}  // namespace platform
