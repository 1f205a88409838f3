// The named keys and their DOS codes (extended keys by their BIOS scan codes).
#include "platform/hosts/keys.h"

#include "platform/devices/pc.h"

namespace platform {
namespace {

// Codes must stay within 1..255, because push_signed_key_code narrows them to a byte and pushes
// nothing for 0. The flag tells apart keys that share a number: 75 is the left arrow when
// extended, but a plain K otherwise.
constexpr NamedKey kKeys[] = {
    {"enter", "Enter", 13, false},      {"backspace", "Backspace", 8, false},
    {"tab", "Tab", 9, false},           {"esc", "Escape", 27, false},
    {"left", "ArrowLeft", 75, true},    {"right", "ArrowRight", 77, true},
    {"up", "ArrowUp", 72, true},        {"down", "ArrowDown", 80, true},
    {"home", "Home", 71, true},         {"end", "End", 79, true},
    {"pgup", "PageUp", 73, true},       {"pgdn", "PageDown", 81, true},
    {"del", "Delete", 83, true},        {"ins", "Insert", 82, true},
    {"f1", "F1", 59, true},             {"f2", "F2", 60, true},
    {"f3", "F3", 61, true},             {"f4", "F4", 62, true},
    {"f5", "F5", 63, true},             {"f6", "F6", 64, true},
    {"f7", "F7", 65, true},             {"f8", "F8", 66, true},
    {"f9", "F9", 67, true},             {"f10", "F10", 68, true},
    {"f11", "F11", 133, true},          {"f12", "F12", 134, true},
};

}  // namespace

std::span<const NamedKey> named_keys() { return kKeys; }

// The match is exact, case included: "f1" is found here, "F1" only by key_by_browser_name. The
// pointer leads into the constant table, so it stays valid and is not to be freed.
const NamedKey* key_by_name(std::string_view name) {
  for (const NamedKey& k : kKeys) {
    if (name == k.name) return &k;
  }
  return nullptr;
}

const NamedKey* key_by_browser_name(std::string_view name) {
  for (const NamedKey& k : kKeys) {
    if (name == k.browser) return &k;
  }
  return nullptr;
}

// The sign carries the extended flag, so one int holds the whole key: left becomes -75, enter 13.
int signed_key_code(const NamedKey& key) { return key.extended ? -key.code : key.code; }

void push_signed_key_code(int code) {
  if (code > 0) keyboard_push(static_cast<uint8_t>(code));
  if (code < 0) keyboard_push_extended(static_cast<uint8_t>(-code));
}

}  // namespace platform
