// ondara calendar: the critical days as an iCalendar file (RFC 5545), one all-day event a day,
// written with libical.
#include <libical/ical.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/hosts/messages.h"
#include "tools/ondara/commands.h"
#include "tools/ondara/common.h"
#include "tools/ondara/critical_days.h"
#include "tools/ondara/report.h"

namespace ondara_cli {

namespace {

// Writes critical days as iCalendar events, for one person or for everyone in the names archive.
// run_calendar checks the arguments, gathers the people, and builds an empty libical calendar
// whose text is split into a head and an end line. Between the two, for_each_critical_day calls
// back for each day, and an event is built, turned into text, written and freed before the next.
// The output is committed last, so an error on the way stops the command before that.
struct CalendarArguments {
  Options options;
  std::string birth, person, from, to, name, alarm;
  bool everyone = false;
};

// When an event's alarm goes off, relative to the start of its all-day event (the day at
// 00:00, local time): HH:MM on the day itself, or -PnD that many days before.
struct Alarm {
  // Kept apart from offset because a zero offset is a real alarm: 00:00 goes off at the very start
  // of the day.
  bool wanted = false;
  icaldurationtype offset = icaldurationtype_null_duration();
};

// An empty text gives an alarm that is not wanted. "08:30" gives an offset of 8 hours 30 minutes
// after the day starts, and "-P2D" a negative offset of 2 days before it.
Alarm read_alarm(const std::string& text) {
  Alarm alarm;
  if (text.empty()) return alarm;
  unsigned hours = 0, minutes = 0, days = 0;
  char end = 0;
  // The %c catches a character after the minutes: sscanf then returns 3 instead of 2 and the text
  // does not count as a time. The size of 5 turns down "8:30", which the format alone would take.
  if (std::sscanf(text.c_str(), "%2u:%2u%c", &hours, &minutes, &end) == 2 && text.size() == 5 && hours < 24 &&
      minutes < 60) {
    alarm.offset.hours = hours;
    alarm.offset.minutes = minutes;
  } else if (std::sscanf(text.c_str(), "-P%3uD%c", &days, &end) == 1 && text.back() == 'D' && days >= 1 &&
             days <= 366 && text.find_first_not_of("-PD0123456789") == std::string::npos) {
    // libical keeps the sign apart from the amounts, so days stays positive and is_neg turns the
    // offset towards the time before the event.
    alarm.offset.is_neg = 1;
    alarm.offset.days = days;
  } else {
    usage_error(messages::format(
        _("--alarm: %s is neither a time HH:MM (00:00 to 23:59) nor -PnD (n days before, 1 to 366)"), {text}));
  }
  alarm.wanted = true;
  return alarm;
}

// A display alarm with the event's summary as its text.
icalcomponent* display_alarm(const Alarm& alarm, const std::string& text) {
  // Properties belong to the component they are added to, and the caller adds the alarm to its
  // event, so nothing is freed here.
  icalcomponent* valarm = icalcomponent_new_valarm();
  icalcomponent_add_property(valarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
  // Starting from 0 leaves the trigger's time null, which makes libical write the duration,
  // counted from the event's start, and not a point in time.
  icaltriggertype trigger = icaltriggertype_from_int(0);
  trigger.duration = alarm.offset;
  icalcomponent_add_property(valarm, icalproperty_new_trigger(trigger));
  icalcomponent_add_property(valarm, icalproperty_new_description(text.c_str()));
  return valarm;
}

icaltimetype all_day(DateYMD date) {
  icaltimetype t = icaltime_null_date();
  t.year = date.year;
  t.month = date.month;
  t.day = date.day;
  // Marks the value as a date without a time or zone, written like DTSTART;VALUE=DATE:19940301, so
  // the event stays on its day in whatever zone it is read.
  t.is_date = 1;
  return t;
}

// A UID that the same person and day give again in every run: the day and a hash (64-bit
// FNV-1a) of the person's name and birth date.
std::string stable_uid(const Person& person, DateYMD day) {
  // Changing the start value, the key or its order would change every UID, and a calendar that
  // already holds the events would take the next import as new ones. The line break in the key
  // keeps name and date from running together.
  uint64_t hash = 14695981039346656037ull;
  const std::string key = person.name + "\n" + date_text(person.birth);
  // Bytes are taken as unsigned: a signed char of a UTF-8 name would be sign-extended and flip the
  // upper bits of the hash. The multiplication wraps modulo 2 to the 64, as FNV-1a expects.
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[64];
  // For 1 March 1994 this gives 19940301, a dash, 16 hexadecimal digits and @ondara: 32
  // characters, well within the buffer.
  std::snprintf(text, sizeof text, "%04d%02d%02d-%016llx@ondara", static_cast<int>(day.year),
                static_cast<int>(day.month), static_cast<int>(day.day), static_cast<unsigned long long>(hash));
  return text;
}

void run_calendar(CalendarArguments& a) {
  Options& o = a.options;
  o.resolve();
  if (a.from.empty() || a.to.empty()) usage_error(a.from.empty() ? _("--from: missing") : _("--to: missing"));
  DayRange range = read_range(a.from, a.to);
  const Alarm alarm = read_alarm(a.alarm);
  std::vector<Person> people;
  if (a.everyone) {
    // These options each describe a single person, so with --everyone they are turned down, not
    // ignored.
    if (!a.birth.empty() || !a.person.empty() || !a.name.empty()) {
      usage_error(_("--everyone: not with a birth date, --person or --name"));
    }
    people = everyone(o);
  } else {
    people.push_back(read_person("BIRTH", a.birth, a.person, o));
    // Fitted to the birth here because there is just one person. With --everyone the same range
    // serves several births and is passed on as given.
    range = from_birth(range, people[0].birth);
    if (!a.name.empty()) {
      check_name("--name", a.name);
      // Replaced before any event is made, so the name reaches both the summary and the UID:
      // another --name gives the same days other UIDs.
      people[0].name = a.name;
    }
  }
  // The events' words in the language asked for, looked up once.
  const char* const critical_day = in_language(o.language, N_("Critical day: %s"));
  const char* const named_critical_day = in_language(o.language, N_("%s: critical day: %s"));
  const char* const day_from_birth = in_language(o.language, N_("Day %s from the birth (%s), count %s."));

  std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> calendar(icalcomponent_new_vcalendar(),
                                                                          &icalcomponent_free);
  icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Ondara//ondara calendar//EN"));
  icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
  // Taken once and in UTC, as DTSTAMP requires, so the events of one run share the same stamp.
  const icaltimetype stamp = icaltime_from_timet_with_zone(std::time(nullptr), 0, icaltimezone_get_utc_timezone());
  // The calendar written as libical writes it whole, one event at a time: its head, each
  // event as it is made, and its end, so that a long range is never held in memory.
  Output out(o.out, o.archive_path());
  const auto ical_text = [](icalcomponent* component) {
    // The _r form returns memory the caller must free, hence the copy. The null check has to come
    // before it, as a std::string cannot be made from a null pointer.
    char* text = icalcomponent_as_ical_string_r(component);
    if (text == nullptr) input_error(_("calendar: the calendar could not be written"));
    std::string copy = text;
    std::free(text);
    return copy;
  };
  // The calendar has no events yet, so its text is the BEGIN line, the properties and the END
  // line. Cutting at the END line leaves a head to which events can be appended.
  std::string head = ical_text(calendar.get());
  const std::string end = "END:VCALENDAR\r\n";
  const size_t end_at = head.rfind(end);
  if (end_at == std::string::npos) input_error(_("calendar: the calendar could not be written"));
  head.resize(end_at);
  out.write(head.data(), head.size());
  for (const Person& person : people) {
    for_each_critical_day(person.birth, range, o, [&](const CriticalDay& day) {
      std::string cycles = cycle_names(day.cycles, o.language);
      // Two or more cycles on one day get the mark for their number in brackets after the names; a
      // single cycle stands alone.
      if (day.cycles.size() > 1) cycles += std::string(" (") + critical_mark(day.cycles.size(), o.language) + ")";
      const std::string summary = person.name.empty() ? messages::format(critical_day, {cycles})
                                                      : messages::format(named_critical_day, {person.name, cycles});
      const std::string description = messages::format(
          day_from_birth, {std::to_string(day.count), date_text(person.birth), count_name(o.day_count, o.language)});
      icalcomponent* event = icalcomponent_new_vevent();
      icalcomponent_add_property(event, icalproperty_new_uid(stable_uid(person, day.date).c_str()));
      icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
      icalcomponent_add_property(event, icalproperty_new_dtstart(all_day(day.date)));
      // DTEND is exclusive in iCalendar, so a one-day event ends on the next day: 31 March runs to
      // 1 April.
      icalcomponent_add_property(event, icalproperty_new_dtend(all_day(next_day(day.date))));
      icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
      icalcomponent_add_property(event, icalproperty_new_description(description.c_str()));
      // Transparent events do not mark the day as busy in the calendar that imports them.
      icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
      if (alarm.wanted) icalcomponent_add_component(event, display_alarm(alarm, summary));
      // The event is never added to calendar, so it needs an owner of its own. Freeing it at the
      // end of each call also frees its properties and its alarm.
      const std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)> owned(event, &icalcomponent_free);
      const std::string text = ical_text(event);
      out.write(text.data(), text.size());
      return true;
    });
  }
  // Puts back the line cut from the head, so the pieces form one calendar, even when the range
  // held no critical day.
  out.write(end.data(), end.size());
  out.commit();
}

}  // namespace

void add_calendar_command(CLI::App& app) {
  // Static because the parser and the callback use it after this function has returned; the
  // callback can therefore name it without a capture.
  static CalendarArguments a;
  CLI::App* sub = app.add_subcommand(
      "calendar", _("The critical days as an iCalendar file: one all-day event a day with the cycles in its "
                  "summary, the same UID for the same person and day in every run."));
  sub->footer(std::string(_("Rule: ")) + _(kCriticalRule) + ".");
  sub->add_option("BIRTH", a.birth, _("the birth date (or --person, or --everyone)"));
  sub->add_option("--person", a.person, _("the person of that name in the names archive"))->type_name("NAME");
  sub->add_flag("--everyone", a.everyone, _("every person of the names archive, named in each event"));
  sub->add_option("--name", a.name, _("the name the events carry (default: the person's, if any)"))->type_name("NAME");
  sub->add_option("--from", a.from, _("the first day"))->type_name("DATE");
  sub->add_option("--to", a.to, _("the last day (at most 200 years after --from)"))->type_name("DATE");
  sub->add_option("--out", a.options.out, _("write to FILE instead of standard output (whole or not at all)"))
      ->type_name("FILE");
  sub->add_option("--alarm", a.alarm,
                  _("a reminder with each event: HH:MM on the day itself (local time), or -PnD n days before "
                  "(-P1D: the day before, at midnight)"))
      ->type_name("HH:MM|-PnD");
  add_cycle_options(sub, a.options);
  add_archive_option(sub, a.options);
  on_run(sub, [] { run_calendar(a); });
}

}  // namespace ondara_cli
