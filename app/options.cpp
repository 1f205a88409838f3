// The window programs' options, read with CLI11, and the command-line entry that the window
// host calls before the program runs.
#include "app/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/version.h"
#include "app/program.h"
#include "editions/texts.h"
#include "platform/host.h"
#include "platform/hosts/cli_texts.h"
#include "platform/hosts/messages.h"

namespace {

// Takes what follows the last slash, so "/usr/bin/ondara" gives "ondara"; a null or empty argv0
// falls back to "ondara".
std::string program_name(const char* argv0) {
  std::string name = argv0 && *argv0 ? argv0 : "ondara";
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

int read_options(int argc, const char* const* argv, ProgramOptions* options, std::ostream& out,
                 std::ostream& err) {
  const std::string name = program_name(argc > 0 ? argv[0] : nullptr);
  CLI::App app(_("Ondara, the biorhythm calculator: the physical, emotional and mental cycles of\n"
                 "one person over one month, in a window of its own."),
               name);
  messages::translate_cli_texts(app, name + " " + ONDARA_VERSION);
  // As with GNU programs, an option given twice takes its last value.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // Parsing fills this local record, so the caller's *options stays untouched when help, version
  // or an error ends the call early.
  ProgramOptions read;
  // The validator returns an error text, and an empty one means accepted. An empty file name is
  // refused because an empty archive in ProgramOptions already means the default file.
  app.add_option("--archive", read.archive,
                 _("The names archive (default NOMI.RTM in the current directory)"))
      ->type_name("FILE")
      ->check(CLI::Validator(
          [](const std::string& file) { return std::string(file.empty() ? _("the file name is empty") : ""); },
          "", "not empty"));
  // Without the override the flag takes no value, so a form such as --fullscreen=false is an
  // error.
  app.add_flag("--fullscreen", read.fullscreen, _("Start in full screen (Alt+Enter toggles)"))
      ->disable_flag_override();
  char scale_text[160];
  std::snprintf(scale_text, sizeof scale_text, _("Window scale 1 to %d (default the largest that fits)"), kMaxScale);
  // The range is checked only on a value that was given: the preset 0 survives when the option is
  // absent, while --scale 0 is refused.
  app.add_option("--scale", read.scale, scale_text)
      ->type_name("N")
      ->check(CLI::Range(1, kMaxScale).description(""));
  std::string count = "original";
  app.add_option("--count", count,
                 _("Days from the birth date: original (every year 365.25 days, the default) or "
                   "calendar"))
      ->type_name("original|calendar")
      ->check(CLI::IsMember({"original", "calendar"}).description(""));
  // CLI11 ends help and version by throwing Success, which derives from ParseError, so its handler
  // has to come first; otherwise both would be reported as errors with status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    app.exit(e, out, err);
    return 0;
  } catch (const CLI::ParseError& e) {
    char text[1024];
    std::snprintf(text, sizeof text, _("%s: %s (%s --help lists the options)\n"), name.c_str(),
                  messages::cli_error_text(e).c_str(), name.c_str());
    err << text;
    return 2;
  }
  // IsMember has let through just the two words, so whatever is not "calendar" is "original".
  read.count = count == "calendar" ? DayCount::calendar : DayCount::original;
  *options = read;
  // Any value from 0 up would be taken as an exit status by ondara_command_line.
  return -1;
}

int ondara_command_line(int argc, char** argv, const host::ProgramRunner& run) {
  // Must precede read_options, which looks up its option texts as it builds the parser.
  messages::use_language(edition_texts.language);  // the edition's language, whatever the locale
  ProgramOptions options;
  const int status = read_options(argc, argv, &options, std::cout, std::cerr);
  if (status >= 0) return status;
  // Set after the parsing, because read_options replaces the whole record and would reset it to
  // false.
  options.keep_choices = true;
  host::WindowSettings window;
  window.fullscreen = options.fullscreen;
  window.scale = options.scale;
  // The lambda holds options by reference; the record lives in this frame until run returns.
  return run(window, [&options] { return run_ondara(options); });
}
