// Code page 437, the PC's character set: the Unicode character of each of its 256 codes, and
// the way back for the characters it has.
#pragma once

#include <cstdint>

namespace platform {

// The Unicode code point that code page 437 code c (0..255) shows. Codes 1..31 and 127 are
// the PC's symbol glyphs (smileys, card suits, arrows, the house); code 0 shows a blank.
uint32_t cp437_to_unicode(uint8_t code);

// The code page 437 code of a Unicode character, or -1 when code page 437 has no such
// character. ASCII 32..126 map to themselves; control characters and the symbol glyphs of
// codes 1..31 and 127 are not text and give -1.
int unicode_to_cp437(uint32_t code_point);

}  // namespace platform
