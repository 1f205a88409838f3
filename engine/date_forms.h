// Dates as people type them beside the program's own forms, for the command line and the
// everyday page.
//
// A text is first read as the program reads date texts (parse_date_text: 15-1-1960,
// 15/1/1960, 15 GEN 1960); when that fails, as ISO 8601 (1960-01-15), with dots (15.01.1960)
// or with an English month name, whole or in its first three letters in any case (15 May 1994,
// 15 DEC 1994, and "sept"). Fields are separated by runs of ",/-. " and blanks; there are
// exactly three, and the year has at most four digits. The valid range is that of
// is_valid_date, 1-1-1400 .. 31-12-3000.
//
// Usage:
//   int16_t d, m, y;
//   if (read_date_form("1960-01-15", &d, &m, &y)) { /* d 15, m 1, y 1960 */ }
//
// What this module does not do: it guesses no order of fields but year-month-day for a
// four-digit first field and day-month-year otherwise, knows no two-digit years and no month
// names in other languages than Italian (the program's) and English.
#pragma once

#include <cstdint>

// Reads a date text in one of the forms above into day, month and year. Returns 1 when the
// text is a valid date, 0 otherwise (also for a null text); the out-values are meaningful
// only after 1.
int16_t read_date_form(const char* text, int16_t* day, int16_t* month, int16_t* year);
