// The Notify call of the Desktop Notifications Specification, made synchronously over the
// session bus; a missing bus or service is an answer, not a failure of the program.
#include "tools/ondara/notify.h"

#include <gio/gio.h>

#include <memory>
#include <string>

namespace ondara_cli {

namespace {

struct Unref {
  void operator()(GDBusConnection* c) const { g_object_unref(c); }
  void operator()(GVariant* v) const { g_variant_unref(v); }
  void operator()(GError* e) const { g_error_free(e); }
  void operator()(gchar* s) const { g_free(s); }
};

}  // namespace

bool send_notification(const Notification& n, std::string* reason) {
  GError* raw_error = nullptr;
  std::unique_ptr<GDBusConnection, Unref> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error));
  std::unique_ptr<GError, Unref> error(raw_error);
  if (!bus) {
    if (reason != nullptr) *reason = error ? error->message : "no session bus";
    return false;
  }
  // A server that takes markup in the body would read a name's "<" or "&" as markup.
  std::unique_ptr<gchar, Unref> body(g_markup_escape_text(n.body.c_str(), -1));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("ondara-en"));
  g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));
  raw_error = nullptr;
  std::unique_ptr<GVariant, Unref> answer(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
      "Notify",
      g_variant_new("(susssasa{sv}i)", n.app_name.c_str(), 0u, n.icon.c_str(), n.summary.c_str(), body.get(),
                    nullptr, &hints, -1),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &raw_error));
  error.reset(raw_error);
  if (!answer) {
    if (reason != nullptr) *reason = error ? error->message : "no notification service";
    return false;
  }
  return true;
}

}  // namespace ondara_cli
