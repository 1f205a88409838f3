// Why the program did nothing, said outside the picture: a short line that the program hands
// over (a date the field does not take, Draw before a person is chosen), which the window host
// shows in its title and the web page in its status line, each for kTitleMessageMs. The
// picture and the tones stay as they are. The script host leaves it here: tests take it.
#pragma once

#include <string>

namespace platform {

// How long a host shows the message, in milliseconds.
constexpr int kTitleMessageMs = 4000;

// Hands a message over to the host; a later one replaces one not yet taken.
void say_why(const char* text);

// The message handed over since the last call, "" when none; takes it.
std::string take_why();

}  // namespace platform
