// The subcommands of `ondara`, each in a file of its own: add_NAME_command adds it to the
// program with its options and its work (see common.h).
#pragma once

#include <CLI/CLI.hpp>

namespace ondara_cli {

// Adds every subcommand below to the program, in the order --help lists them.
void add_commands(CLI::App& app);

void add_table_command(CLI::App& app);
void add_critical_command(CLI::App& app);
void add_compare_command(CLI::App& app);
void add_calendar_command(CLI::App& app);
void add_archive_command(CLI::App& app);
void add_today_command(CLI::App& app);
void add_together_command(CLI::App& app);
void add_chart_command(CLI::App& app);
void add_remind_command(CLI::App& app);

}  // namespace ondara_cli
