// The keys without a character of their own that the program's keyboard knows, by name: one
// table that the script's key names, SDL's key symbols and the browser's key names all map
// onto, with each key's DOS code.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

struct NamedKey {
  const char* name;     // the script's name: "enter", "left", "pgup", "f1"...
  const char* browser;  // the browser's name for it (KeyboardEvent.key): "Enter", "ArrowLeft"...
  uint8_t code;         // the DOS code: the character, or the BIOS scan code of an extended key
  bool extended;        // read from the keyboard as 0 followed by code
};

// Every named key, in the order of the script language's list.
std::span<const NamedKey> named_keys();

// The key of a script name or of a browser name; null when no key has that name.
const NamedKey* key_by_name(std::string_view name);
const NamedKey* key_by_browser_name(std::string_view name);

// The key as the hosts' signed code: the ordinary code (> 0), or minus an extended key's scan
// code (< 0).
int signed_key_code(const NamedKey& key);

// Puts a signed code (as above; 0 puts nothing) into the keyboard queue.
void push_signed_key_code(int code);

}  // namespace platform
