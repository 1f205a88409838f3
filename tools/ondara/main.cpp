// ondara: the biorhythm on the command line, from the same engine as the charts: tables,
// critical days, two people compared, a calendar of critical days, and the names archive.
// Each subcommand lives in a file of its own and is added by one call in commands.cpp.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/version.h"
#include "platform/hosts/messages.h"
#include "platform/hosts/cli_texts.h"
#include "tools/ondara/commands.h"
#include "tools/ondara/common.h"

// Only the set-up of the options can throw outside the two try blocks (no memory), and that
// ends the program as any uncaught exception does.
// NOLINTNEXTLINE(bugprone-exception-escape)
int main(int argc, char** argv) {
  messages::follow_locale();
  CLI::App app{std::string(_("ondara: biorhythm tables, critical days, compatibility, calendars and the names "
                             "archive.")) +
               "\n" + _("Dates are read as the program reads them: 15-1-1960, 15/1/1960, \"15 GEN 1960\".")};
  app.name("ondara");
  messages::translate_cli_texts(app, std::string("ondara ") + ONDARA_VERSION);
  app.require_subcommand(1);
  app.footer(_("Each subcommand has its --help. Status 0 on success, 1 for a wrong input or output "
               "(archive, person, file), 2 for a wrong command line."));

  ondara_cli::add_commands(app);

  // "--alarm -P1D": CLI11 would take the value for a short option; it is the option's value.
  std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == "--alarm" && words[i + 1].rfind("-P", 0) == 0) {
      words[i] += "=" + words[i + 1];
      words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
  }
  std::reverse(words.begin(), words.end());  // CLI11 takes a vector last word first

  try {
    app.parse(words);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    std::string message = messages::cli_error_text(e);
    if (argc > 1 && argv[1][0] != '-') {
      bool known = false;
      for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
        known = known || sub->get_name() == argv[1];
      }
      if (!known) {
        char text[512];
        std::snprintf(text, sizeof text, _("no such subcommand: \"%s\""), argv[1]);
        message = text;
      }
    }
    for (char& c : message) {
      if (c == '\n') c = ' ';
    }
    std::fprintf(stderr, _("ondara: %s (ondara --help tells more)\n"), ondara_cli::shown_text(message).c_str());
    return ondara_cli::kStatusUsage;
  }
  try {
    ondara_cli::run_chosen();
  } catch (const ondara_cli::Failure& failure) {
    std::fprintf(stderr, "ondara: %s\n", ondara_cli::shown_text(failure.message).c_str());
    return failure.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ondara: %s\n", e.what());
    return ondara_cli::kStatusInput;
  }
  return 0;
}
