// ondara_replay_it / ondara_replay_en [--count original|calendar] SCRIPT: the program on the
// scripted virtual PC, its charts drawn on the day count named (the original by default).
//
// Reads the script file, checks it line by line, runs the program under it (writing the
// PNGs that its `shot` lines ask for) and prints the event log on standard output: one
// `tone FREQ MS` or `console TEXT` line per event, then `exit STATUS` or `end of script`;
// each script line that never ran because the program ended first is named on standard error.
// Exit status 0 whatever the program did; 2 when the script is wrong or cannot be read (a
// message with the line number on standard error).
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "app/program.h"
#include "archive/names.h"
#include "platform/hosts/script/script_host.h"
#include "platform/machine.h"

// The runner copies in all of an archive that the program reads.
static_assert(platform::kArchiveCopyLimit >= static_cast<size_t>(archive_read_limit));

namespace {

int replay(const char* name, const std::string& path, const ProgramOptions& options) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    std::cerr << name << ": " << path << " is a folder, not a script\n";
    return 2;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::cerr << name << ": cannot read " << path << "\n";
    return 2;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    std::cerr << name << ": cannot read " << path << "\n";
    return 2;
  }

  platform::Script script;
  std::string error;
  if (!platform::parse_script(text.str(), &script, &error, nullptr)) {
    std::cerr << path << ": " << error << "\n";
    return 2;
  }
  // The PC the program runs on.
  const auto pc = std::make_unique<platform::Machine>();
  const platform::RunResult result =
      platform::run_script(script, [&options] { return run_ondara(options); }, &std::cout, *pc);
  std::cout.flush();
  if (result.script_error) {
    std::cerr << path << ": " << result.error << "\n";
    return 2;
  }
  // What the program ended before: said on standard error, so that the log stays as it is.
  for (const int line : result.lines_not_run) {
    std::cerr << path << ": line " << line << " never ran: the program had ended\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* name = argc > 0 ? argv[0] : "ondara_replay";
  const std::string count = argc == 4 ? argv[2] : "";
  if (!(argc == 2 || (argc == 4 && std::string(argv[1]) == "--count" &&
                      (count == "original" || count == "calendar")))) {
    std::cerr << "usage: " << name << " [--count original|calendar] SCRIPT\n";
    return 2;
  }
  ProgramOptions options;
  if (count == "calendar") options.count = DayCount::calendar;
  const char* script = argv[argc - 1];
  try {
    return replay(name, script, options);
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << name << ": " << script << ": " << e.what() << "\n";
    return 2;
  }
}
