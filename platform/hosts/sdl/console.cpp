// The window host's text mode: output on the terminal, and the wait for one key (the
// start-up failure messages' "press a key").
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "platform/devices/pc.h"
#include "platform/host.h"
#include "platform/hosts/console_key.h"

namespace host {

void console_write(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

int console_wait_key() {
  // A key already in the queue, else one byte from the terminal, read without echo (the read
  // sleeps until it comes).
  int key;
  if (platform::take_console_key(&key)) return key;
  if (!isatty(STDIN_FILENO)) return -1;
  termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return -1;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  key = platform::wait_console_key([] {
    unsigned char c = 0;
    if (read(STDIN_FILENO, &c, 1) != 1) return false;
    // A NUL (Ctrl+@) reads as the PC's keyboard gives it: 0, then 3.
    if (c == 0) platform::keyboard_push_extended(3);
    platform::keyboard_push(c);
    return true;
  });
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
}

}  // namespace host
