// Fuzz target: the replay script reader on any text.
//
// Checks: a script that reads has only commands in their ranges (positions on the 640 x 480
// frame, keys 1..255, a text for every `type`, a file for every `shot`) and settings in
// theirs; a script that does not read names its wrong line as "line N: " with N in the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/hosts/script/script_host.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::Script script;
  std::string error;
  int line = -1;
  const bool ok = platform::parse_script(text, &script, &error, &line);
  if (!ok) {
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    check(line >= 1 && static_cast<size_t>(line) <= lines, "the wrong line lies in the text");
    const std::string prefix = "line " + std::to_string(line) + ": ";
    check(error.compare(0, prefix.size(), prefix) == 0, "the error starts with its line");
    check(error.size() > prefix.size(), "the error says what is wrong");
    return 0;
  }

  check(script.day >= 1 && script.day <= 31, "the date's day is 1..31");
  check(script.month >= 1 && script.month <= 12, "the date's month is 1..12");
  check(script.year >= 1, "the date's year is positive");
  for (const platform::Script::Failure& f : script.failures) check(f.nth >= 0, "a count is not negative");
  using Kind = platform::ScriptCommand::Kind;
  for (const platform::ScriptCommand& c : script.commands) {
    check(c.line >= 1, "a command knows its line");
    switch (c.kind) {
      case Kind::move:
      case Kind::click:
        check(c.x >= 0 && c.x <= 639 && c.y >= 0 && c.y <= 479, "a position lies on the frame");
        break;
      case Kind::key:
        check(c.code >= 1 && c.code <= 255, "a key code is 1..255");
        break;
      case Kind::type:
        check(!c.text.empty(), "a typed text is not empty");
        break;
      case Kind::shot:
        check(!c.text.empty(), "a shot names its file");
        break;
      case Kind::call:
        check(false, "a script text holds no probe");
        break;
      default:
        break;
    }
  }
  return 0;
}
