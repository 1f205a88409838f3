// The replay script's timeline and the waiting program's leap (script_timeline.h).
#include "platform/hosts/script/script_timeline.h"

namespace platform::script {

// Expansion walks the commands once with a running time that never goes back, so the events come
// out in time order without sorting. The leap is separate arithmetic on clock values and keeps no
// state.
std::vector<Event> expand(const Script& script, uint64_t* end_time) {
  std::vector<Event> events;
  uint64_t t = 0;
  auto add = [&](Event::Kind kind, uint64_t at, const ScriptCommand& c, int code = 0,
                 bool extended = false) {
    events.push_back(Event{kind, at, &c, code, extended});
  };
  for (const ScriptCommand& c : script.commands) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
      case K::move: add(Event::Kind::move, t, c); break;
      case K::press: add(Event::Kind::press, t, c); break;
      case K::release: add(Event::Kind::release, t, c); break;
      case K::click:
        add(Event::Kind::move, t, c);
        add(Event::Kind::press, t, c);
        t += 60;
        add(Event::Kind::release, t, c);
        break;
      case K::key: add(Event::Kind::key, t, c, c.code, c.extended); break;
      case K::type:
        // Unsigned, so that codes from 128 up stay positive as ints.
        for (unsigned char ch : c.text) {
          add(Event::Kind::key, t, c, ch);
          // Also after the last character: "ab" at 0 gives keys at 0 and 250, and the next command
          // starts at 500.
          t += 250;
        }
        break;
      case K::wait: t += c.ms; break;
      case K::shot: add(Event::Kind::shot, t, c); break;
      case K::print: add(Event::Kind::print, t, c); break;
      case K::call: add(Event::Kind::call, t, c); break;
    }
  }
  *end_time = t;
  return events;
}

uint64_t leap_while_waiting(uint64_t clock, uint64_t target) {
  // Without this, a target at or behind the clock would wrap the unsigned subtraction below into a
  // huge leap.
  if (target <= clock + 1) return clock;
  // Division drops the partial round: from 0, target 720720 gives no leap, 720721 gives 720720.
  return clock + (target - 1 - clock) / kWaitingRound * kWaitingRound;
}

}  // namespace platform::script
