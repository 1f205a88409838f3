// One desktop notification through the freedesktop notification service
// (org.freedesktop.Notifications) on the session D-Bus, with GLib's GDBus.
#pragma once

#include <string>

namespace ondara_cli {

struct Notification {
  std::string app_name;  // "Ondara"
  std::string icon;      // an icon name of the theme ("ondara")
  std::string summary;   // one line
  std::string body;      // plain text (escaped here for the servers that read markup)
};

// Shows it; false (with why, in reason) when there is no session bus or no notification
// service on it, or the service refused it.
bool send_notification(const Notification& notification, std::string* reason);

}  // namespace ondara_cli
