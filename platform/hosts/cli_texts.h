// CLI11's own texts in the user's language: the help's headings and labels ("Usage",
// "Options", "Subcommands", ...) through a formatter, and its parse errors' messages.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace messages {

// Gives app (and the subcommands added to it afterwards) the translated help texts: the
// formatter's labels and headings, the --help and --version descriptions.
void translate_cli_texts(CLI::App& app, const std::string& version);
// The message of a CLI11 parse error, translated (one line).
std::string cli_error_text(const CLI::ParseError& error);

}  // namespace messages
