// Dates as the user types them, and the calendar rules the engine counts with.
//
// A date text is up to three fields separated by runs of the characters ",/- ": day, month
// (a number, or the first three letters of an Italian month name in any case) and year, such
// as "15-01-1960", "15/1/1960" or "15 gen 1960". Only the first 39 characters of a text are
// read. Valid dates run from 1-1-1400 to 31-12-3000 in the Gregorian calendar, applied alike
// to every year of that range.
//
// Usage:
//   int16_t d, m, y;
//   if (parse_date_text("15 GEN 1960", &d, &m, &y)) { /* d 15, m 1, y 1960 */ }
//   const DateYMD date = {y, m, d};
//   int32_t length = days_in_month(date);   // 31
//
// What this module does not do: it knows no English month names, no two-digit years and no
// calendar other than the Gregorian one.
#pragma once

#include <cstdint>

// A calendar date as year, month (1 January .. 12 December), day, signed 32-bit: the form the
// counting operations take.
struct DateYMD {
  int32_t year;
  int32_t month;
  int32_t day;
};

// The length of each month in a common year, January first (index month - 1).
extern const int16_t month_lengths[12];
// The three-letter month names a date text may use, January first (index month - 1).
extern const char month_names[12][4];

// Reads a date text into day, month and year. Returns 1 when the text is a valid date, 0
// otherwise; the out-values are meaningful only after 1. A field whose number does not fit
// in signed 16 bits makes the text invalid.
int16_t parse_date_text(const char* text, int16_t* day, int16_t* month, int16_t* year);
// Returns the month that one field of a date text names: for a field starting with a digit,
// the number it reads as (0..32767, not checked against 12; 0 when it passes 32767);
// otherwise the position 1..12 of its first three letters in month_names, or 0 for none.
int16_t month_from_text(const char* field);
// Returns 1 when day, month and year form a date of 1-1-1400 .. 31-12-3000, 0 otherwise.
int16_t is_valid_date(int16_t day, int16_t month, int16_t year);
// Returns 1 when the year is a Gregorian leap year, 0 otherwise; any year.
int16_t is_leap_year(int32_t year);
// Returns the length of the date's month, 28..31 (the day is ignored); 0 when the month lies
// outside 1..12.
int32_t days_in_month(DateYMD date);
// Returns the days of the year before the first of the date's month, 0..335 (the day is
// ignored); 0 when the month lies outside 1..12.
int32_t days_before_month(DateYMD date);
// Returns the day after a date of months 1..12 (after 31-12-3000 comes 1-1-3001).
DateYMD next_day(DateYMD date);
