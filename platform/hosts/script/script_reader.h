// The reading of replay scripts (script_host.h's parse_script and the Script builders), and the
// small text helpers it shares with the run: whole numbers in a range, UTF-8 to code page 437
// keys, words, and text made safe to quote on a terminal.
#pragma once

#include <string>
#include <vector>

namespace platform::script {

// s as a whole decimal number within lo..hi (nothing else around it); false, out untouched,
// when it is not one.
bool parse_int(const std::string& s, long long lo, long long hi, long long* out);

// The UTF-8 text as code page 437 codes; false at a malformed sequence or a character that
// code page 437 lacks, with what names it ("malformed UTF-8", "character U+20AC has no code
// page 437 key").
bool utf8_to_cp437(const std::string& text, std::string* out, std::string* what);

// The words of s, separated by blanks and tabs.
std::vector<std::string> split_words(const std::string& s);

// The text with every byte that is not printable escaped as \xNN (control bytes, DEL, bytes
// that are not well-formed UTF-8 and the C1 controls); printable ASCII and well-formed UTF-8
// of U+00A0 and above stay as they are.
std::string printable(const std::string& text);

}  // namespace platform::script
