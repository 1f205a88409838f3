// ondara remind: the day's critical days (or those of the next days) as one desktop
// notification in the user's language; printed instead when the desktop cannot show it.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/hosts/messages.h"
#include "tools/ondara/commands.h"
#include "tools/ondara/common.h"
#include "tools/ondara/critical_days.h"
#include "tools/ondara/notify.h"

namespace ondara_cli {

namespace {

// The parser fills one of these through the bindings in add_remind_command, and run_remind then
// reads it. An empty string means the argument was not given, and that is how run_remind chooses
// between one person and the whole archive, and between --date and today.
struct RemindArguments {
  Options options;
  std::string birth, person, date;
  // Days after the first one: 0 keeps to a single day, and 2 covers three days.
  int ahead = 0;
  bool everyone = false, quiet = false, print = false;
};

// The cycles' names in the user's language, by cycle number 0..6.
const char* const kCycles[] = {NC_("cycle", "physical"),  NC_("cycle", "emotional"), NC_("cycle", "mental"),
                               NC_("cycle", "intuitive"), NC_("cycle", "aesthetic"), NC_("cycle", "awareness"),
                               NC_("cycle", "spiritual")};

// The weekdays' names in the user's language, by weekday index (0 Thursday, as weekday_of).
const char* const kWeekdays[] = {NC_("weekday", "Thursday"), NC_("weekday", "Friday"), NC_("weekday", "Saturday"),
                                 NC_("weekday", "Sunday"),   NC_("weekday", "Monday"), NC_("weekday", "Tuesday"),
                                 NC_("weekday", "Wednesday")};

// The table holds only marked source strings, so P_ does the translating here, at run time, when
// the user's language is known. Each number must lie within 0..6, as it indexes kCycles unchecked.
// For example {0, 2} gives "physical, mental" in English.
std::string local_cycle_names(const std::vector<int16_t>& cycles) {
  std::string text;
  for (int16_t c : cycles) {
    if (!text.empty()) text += ", ";
    text += P_("cycle", kCycles[c]);
  }
  return text;
}

// Formats up to four strings; arguments a short format has no place for are ignored by snprintf.
// The format must use %s alone, and no more than four of them, even in a translation. The result
// is cut at 1023 bytes.
std::string printed(const char* format, const std::string& a, const std::string& b = "",
                    const std::string& c = "", const std::string& d = "") {
  char text[1024];
  std::snprintf(text, sizeof text, format, a.c_str(), b.c_str(), c.c_str(), d.c_str());
  return text;
}

// One line a person and day: who, when, which cycles, and double or triple.
std::string day_line(const Person& person, const CriticalDay& day, bool several_days) {
  // An unnamed person, such as one given by a bare birth date, is identified by that date.
  const std::string who = person.name.empty() ? date_text(person.birth) : person.name;
  const std::string cycles = local_cycle_names(day.cycles);
  std::string line;
  if (several_days) {
    // TRANSLATORS: the weekday, the day, the person, the cycles critical that day
    // ("Saturday 15-1-1994, Rossi Mario: physical, mental").
    line = printed(_("%s %s, %s: %s"), P_("weekday", kWeekdays[weekday_of(day.date)]), date_text(day.date), who,
                   cycles);
  } else {
    // TRANSLATORS: the person, the cycles critical today ("physical, mental").
    line = printed(_("%s: %s"), who, cycles);
  }
  // A single cycle gets no suffix. Three or more share the word triple, so four cycles critical on
  // one day under --cycles all also read as triple.
  if (day.cycles.size() == 2) line += std::string(" (") + _("double critical day") + ")";
  if (day.cycles.size() >= 3) line += std::string(" (") + _("triple critical day") + ")";
  return line;
}

void run_remind(RemindArguments& a) {
  Options& o = a.options;
  o.resolve();
  // Checked before the loop below, which takes one step for each day ahead.
  if (a.ahead < 0 || a.ahead > 366) {
    usage_error(printed(_("--ahead: %s is not a number of days from 0 to 366"), std::to_string(a.ahead)));
  }
  const DateYMD first = a.date.empty() ? today() : read_date("--date", a.date);
  DateYMD last = first;
  // Stepping day by day leaves month ends and leap years to next_day. From 27-2-1994 with 2 ahead,
  // last becomes 1-3-1994.
  for (int i = 0; i < a.ahead; ++i) last = next_day(last);
  // read_range takes text, so both dates are written out and parsed again.
  const DayRange range = read_range(date_text(first), date_text(last));

  std::vector<Person> people;
  // Naming one person and asking for everyone contradict each other. With neither a birth date nor
  // a name the whole archive is taken, with or without --everyone.
  if (!a.birth.empty() || !a.person.empty()) {
    if (a.everyone) usage_error(_("--everyone: not with a birth date or --person"));
    people.push_back(read_person("BIRTH", a.birth, a.person, o));
  } else {
    people = everyone(o);
  }

  std::vector<std::string> lines;
  for (const Person& person : people) {
    for (const CriticalDay& day : critical_days(person.birth, range, o)) {
      // Lines are grouped by person, not merged by date across people; within a person they keep
      // the order critical_days returns.
      lines.push_back(day_line(person, day, a.ahead > 0));
    }
  }
  if (lines.empty()) {
    // --quiet silences just this message; when there are critical days the reminder still goes
    // out. Either way no notification is sent for an empty result.
    if (!a.quiet) {
      // The temporary strings live until puts returns, so passing their c_str() is valid here.
      std::puts(a.ahead > 0 ? printed(_("No critical days from %s to %s."), date_text(first), date_text(last)).c_str()
                            : printed(_("No critical days on %s."), date_text(first)).c_str());
    }
    return;
  }

  Notification n;
  n.app_name = "Ondara";
  n.icon = "ondara";
  n.summary = a.ahead > 0 ? printed(_("Critical days from %s to %s"), date_text(first), date_text(last))
                          : printed(_("Critical days today, %s"), date_text(first));
  // Each line ends in a line break, so the closing explanation starts on a line of its own.
  for (const std::string& line : lines) n.body += line + "\n";
  n.body += _("On a critical day a cycle crosses zero, between its high and its low half: a day of change, "
              "when that side of you is least steady.");
  std::string reason;
  // The order matters: with --print the left side is already true and send_notification is not
  // called. Otherwise a failed send falls through to printing, so the reminder still reaches the
  // user.
  if (a.print || !send_notification(n, &reason)) {
    std::printf("%s\n%s\n", n.summary.c_str(), n.body.c_str());
  }
}

}  // namespace

void add_remind_command(CLI::App& app) {
  // Static because the options below are bound to its fields by reference and are filled after
  // this function has returned. It also lets the lambda passed to on_run use it without a capture.
  static RemindArguments a;
  CLI::App* sub = app.add_subcommand(
      "remind", _("The day's critical days as a desktop notification in your language (printed when no "
                  "notification service answers); for a daily timer."));
  sub->footer(_("The package's user timer runs it every day at 08:00, and at login after a missed day, once "
                "enabled: systemctl --user enable --now ondara-remind.timer"));
  sub->add_option("BIRTH", a.birth, _("the birth date (or --person; without either, everyone of the names archive)"));
  sub->add_option("--person", a.person, _("the person of that name in the names archive"))->type_name("NAME");
  sub->add_flag("--everyone", a.everyone, _("every person of the names archive (the default)"));
  sub->add_option("--date", a.date, _("the day (default today)"))->type_name("DATE");
  sub->add_option("--ahead", a.ahead, _("the critical days of the next N days as well"))->type_name("N");
  sub->add_flag("--quiet", a.quiet, _("print nothing when there are no critical days"));
  sub->add_flag("--print", a.print, _("print the reminder instead of showing it"));
  sub->add_option("--cycles", a.options.cycles,
                  _("primary (physical, emotional, mental; the default), all, or a list such as physical,43"))
      ->type_name("primary|all|LIST");
  sub->add_option("--count", a.options.count, _("the day count: calendar (the default) or original"))
      ->type_name("original|calendar");
  add_archive_option(sub, a.options);
  on_run(sub, [] { run_remind(a); });
}

}  // namespace ondara_cli
