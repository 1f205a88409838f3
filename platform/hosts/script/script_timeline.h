// A replay script as a timeline of steps at their virtual times, and the leap of the virtual
// clock over the polls of a waiting program.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/hosts/script/script_host.h"

namespace platform::script {

// One step of the expanded script, at its virtual time.
struct Event {
  enum class Kind { move, press, release, key, shot, print, call };
  Kind kind;
  uint64_t time;                 // virtual ms
  const ScriptCommand* command;  // the command it comes from
  int code = 0;                  // key: the code (extended: the scan code)
  bool extended = false;
};

// The script's steps in time order (each points at its command in script, which must outlive
// them), with the time at which the script runs out in *end_time: a click is a move and a
// press, then its release 60 ms later; `type` one key a character 250 ms apart; a wait moves
// the time on.
std::vector<Event> expand(const Script& script, uint64_t* end_time);

// While the program waits (its polls bring nothing new), each poll would only move the clock
// by 1 ms until the next moment anything can change: the script's next step, the end of the
// script, or what the program reads changing by itself (the tick clock's next tick, the end of
// a quick click). The clock leaps over those polls at once, by a whole number of rounds of
// kWaitingRound ms, and the rest of the way poll by poll: a waiting program goes round the same
// few polls (a mouse look, a key look, ...) again and again, so that a leap of whole rounds of
// any length up to 16 polls (and of many more) brings the same poll to the moment of change as
// the polls one by one would have, and the program sees everything at the same millisecond.
constexpr uint64_t kWaitingRound = 720720;  // the least common multiple of 1 to 16

// The clock after the leap from clock towards target, the next moment anything can change:
// the most whole rounds that leave it before target - 1, so that the poll that reaches target
// is one of the program's own; clock itself when target is not past clock + 1.
uint64_t leap_while_waiting(uint64_t clock, uint64_t target);

}  // namespace platform::script
