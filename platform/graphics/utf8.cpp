/*
 * Decodes one UTF-8 character by hand: the lead byte fixes how many continuation bytes must follow
 * and the smallest value that length may carry.
 */
#include "platform/graphics/utf8.h"

namespace platform {

bool utf8_next(const char** p, const char* end, uint32_t* code_point) {
  const auto byte = [](const char* q) { return static_cast<unsigned char>(*q); };
  const unsigned char b = byte(*p);
  int extra;
  uint32_t cp, min;
  if (b < 0x80) {
    ++*p;
    *code_point = b;
    return true;
  } else if ((b & 0xE0) == 0xC0) {
    extra = 1, cp = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    extra = 2, cp = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    extra = 3, cp = b & 0x07, min = 0x10000;
  } else {
    ++*p;
    return false;
  }
  ++*p;
  for (int k = 0; k < extra; ++k) {
    // A byte that is no continuation stays unread, so the next call starts on it: C3 41 fails,
    // then 41 decodes.
    if (*p == end || (byte(*p) & 0xC0) != 0x80) return false;
    cp = cp << 6 | (byte(*p) & 0x3F);
    ++*p;
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  *code_point = cp;
  return true;
}

}  // namespace platform
