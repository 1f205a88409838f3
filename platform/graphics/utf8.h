// UTF-8 decoding, for text that the hosts turn into keys.
#pragma once

#include <cstdint>

namespace platform {

// Decodes the character at *p (before end) and moves *p past it. Returns false for a malformed
// sequence (an overlong form, a surrogate, a value above U+10FFFF, a stray or missing
// continuation byte), moving *p past the bytes that were examined.
bool utf8_next(const char** p, const char* end, uint32_t* code_point);

}  // namespace platform
