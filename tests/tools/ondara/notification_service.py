#!/usr/bin/python3
# A stand-in for the desktop's notification service, for tests: it takes the name
# org.freedesktop.Notifications on the session bus, runs the command given after "--", writes
# every Notify call it received to RECORD as JSON (app name, icon, summary, body) and ends
# with the command's status.
#
#   dbus-run-session -- notification_service.py RECORD -- ondara remind ...
import json
import subprocess
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"


class Service(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.calls = []

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
        self.calls.append({"app_name": str(app_name), "icon": str(app_icon), "summary": str(summary),
                           "body": str(body), "hints": {str(k): str(v) for k, v in hints.items()}})
        return dbus.UInt32(len(self.calls))

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body"]

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("stand-in", "ondara tests", "1", "1.2")


def main():
    record, command = sys.argv[1], sys.argv[sys.argv.index("--") + 1:]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus)
    service = Service(bus)
    loop = GLib.MainLoop()
    child = subprocess.Popen(command)
    status = []

    def check():
        if child.poll() is None:
            return True
        status.append(child.returncode)
        loop.quit()
        return False

    GLib.timeout_add(20, check)
    loop.run()
    with open(record, "w") as out:
        json.dump(service.calls, out)
    del name
    sys.exit(status[0])


main()
