"""Reads two iCalendar files with python3-icalendar and says whether they hold the same events.

    python3 ics_check.py PAGE.ics ONDARA.ics

Each event is compared by its UID, start and end dates, summary, description and transparency
(the time stamp differs from file to file by its nature), and by its alarms: each one's action,
trigger (as the time before or after the event's start it stands for) and description. Prints the number of events; exit
status 1 with the differences when they are not the same.
"""
import sys

import icalendar


def events(path):
    with open(path, "rb") as f:
        calendar = icalendar.Calendar.from_ical(f.read())
    found = {}
    for event in calendar.walk("VEVENT"):
        found[str(event["UID"])] = (
            event.decoded("DTSTART").isoformat(),
            event.decoded("DTEND").isoformat(),
            str(event["SUMMARY"]),
            str(event["DESCRIPTION"]),
            str(event.get("TRANSP", "")),
            [
                (str(alarm["ACTION"]), alarm.decoded("TRIGGER"), str(alarm["DESCRIPTION"]))
                for alarm in event.walk("VALARM")
            ],
        )
    return found


page, command_line = events(sys.argv[1]), events(sys.argv[2])
if page != command_line:
    for uid in sorted(set(page) | set(command_line)):
        if page.get(uid) != command_line.get(uid):
            print("differs:", uid, page.get(uid), command_line.get(uid))
    sys.exit(1)
if not page:
    print("no events")
    sys.exit(1)
print(len(page), "events,", sum(len(e[5]) for e in page.values()), "alarms")
