// The edition's words for why the program did nothing with a person entry, for the window
// title and the web page's status line (platform/hosts/title_message.h). The picture and the
// tones stay as they are.
#pragma once

#include <initializer_list>
#include <string>

#include "editions/texts.h"

// The text with each "%s" or "%d" in it replaced by the next of values, in order.
std::string fill_text(const char* format, std::initializer_list<std::string> values);

// The system's short name of an error ("EACCES"), the same in every language; our own
// refusals (platform::kWholeFile*) and unknown ones by number.
std::string system_error_name(int err);

// Why classify_entry refuses text (leading spaces already gone), by the first rule it breaks:
// no date part, not a day, a month and a year, the year, the month, the day past its month's
// end. Empty when the text is taken.
std::string why_entry_refused(const char* text, const EditionTexts& texts);
