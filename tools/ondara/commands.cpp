// The subcommands of ondara: a new one is one more call here (and its file in CMakeLists.txt).
#include "tools/ondara/commands.h"

namespace ondara_cli {

void add_commands(CLI::App& app) {
  add_table_command(app);
  add_critical_command(app);
  add_compare_command(app);
  add_calendar_command(app);
  add_today_command(app);
  add_together_command(app);
  add_chart_command(app);
  add_remind_command(app);
  add_archive_command(app);
}

}  // namespace ondara_cli
