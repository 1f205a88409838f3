// The names of the cycles and the weekdays in words, in each of the outputs' six languages, for the outputs that
// name them: the printable sheet, the command line and the web page's table of values. They
// are UTF-8 (outputs, not the screen: the screens' own texts are in texts.h, code page 437).
// Every language is here in every program, whichever edition it links.
//
// Usage:
//   cycle_names[name_language_it][2];     // "mentale", as the Italian screen names it
//   weekday_names[name_language_en][3];   // "Sunday" (weekday_index 3)
#pragma once

#include <cstdint>

// The languages by number.
constexpr int name_language_en = 0;
constexpr int name_language_it = 1;
constexpr int name_language_de = 2;
constexpr int name_language_fr = 3;
constexpr int name_language_es = 4;
constexpr int name_language_pt_br = 5;  // Portuguese of Brazil
constexpr int name_language_count = 6;

// The seven cycles by number (engine/critical.h's all_cycle_periods), lower case: physical,
// emotional, mental, then intuitive, aesthetic, awareness, spiritual (German's noun
// capitalized).
extern const char* const cycle_names[name_language_count][7];
// The weekdays by weekday_index (engine/cycles.h), Thursday first: in full, and in three
// letters.
extern const char* const weekday_names[name_language_count][7];
extern const char* const weekday_abbreviations[name_language_count][7];
