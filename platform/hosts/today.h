// Today's date as the hosts give it: a date is checked against the Gregorian calendar before
// the program sees it, whoever supplied it (the script's `date` line, the web page's ?date=).
#pragma once

#include <string_view>

#include "platform/devices/pc.h"

namespace platform {

// Whether day-month-year is a date of the Gregorian calendar in the years 1..9999 (day within
// its month's length, 29 February only in leap years).
bool valid_date(int day, int month, int year);

// Reads a date written D-M-YYYY (decimal numbers, leading zeros allowed, nothing else around
// them) into out; false, leaving out as it was, when it is not a valid date.
bool parse_date(std::string_view text, SystemDate* out);

}  // namespace platform
