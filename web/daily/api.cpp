// The everyday page's calls into the engine, compiled to a WebAssembly module of its own: the
// values of a range of days, critical days, compatibility, the days that suit a group, the
// calendar's event ids, reading a date text and reading a names archive as the program does.
//
// A date crosses the boundary packed as one integer, year x 10000 + month x 100 + day
// (19600115); 0 is no date. Counts: 0 the original count (every whole year 365.25 days), 1 the
// calendar's. Results that are lists are written into buffers owned here and kept until the
// next call of the same function; the page reads them through the module's heap.
//
// What this module does not do: it draws nothing, keeps no state between calls but those
// buffers, and reads no file: the archive comes as bytes handed to it (the module is built
// without a file system).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archive/names.h"
#include "engine/compatibility.h"
#include "engine/critical.h"
#include "engine/cycles.h"
#include "engine/date_forms.h"
#include "engine/dates.h"
#include "platform/graphics/cp437.h"
#include "platform/graphics/utf8.h"

namespace {

// The most days one call works out: a little over 200 years, the command line's longest range.
constexpr int32_t most_days = 200 * 366 + 1;
// The doubles written for each day by daily_days.
constexpr int day_fields = 12;

DateYMD unpack(int32_t packed) { return DateYMD{packed / 10000, packed / 100 % 100, packed % 100}; }
int32_t pack(DateYMD d) { return d.year * 10000 + d.month * 100 + d.day; }
bool valid(int32_t packed) {
  const DateYMD d = unpack(packed);
  return packed > 0 && is_valid_date(static_cast<int16_t>(d.day), static_cast<int16_t>(d.month),
                                     static_cast<int16_t>(d.year)) == 1;
}
DayCount count_of(int32_t count) { return count == 0 ? DayCount::original : DayCount::calendar; }

// Bit c set when cycle c (0..6) is critical on a day of count n followed by one of count next.
int32_t critical_mask(int32_t n, int32_t next) {
  int32_t mask = 0;
  for (int16_t c = 0; c < all_cycle_count; ++c) {
    if (is_critical_day(n, next, all_cycle_periods[c]) != 0) mask |= 1 << c;
  }
  return mask;
}

int bits(int32_t mask) {
  int n = 0;
  for (; mask != 0; mask &= mask - 1) ++n;
  return n;
}

std::vector<double> days_buffer;
std::vector<int32_t> int_buffer;
std::string text_buffer;

}  // namespace

extern "C" {

// The date a text names, packed; 0 when it is no date. Read as the command line reads dates:
// the program's own forms first (15-1-1960, 15/1/1960, 15 GEN 1960), then ISO 8601
// (1960-01-15), dots (15.01.1960) and English month names (15 May 1994, 15 DEC 1994).
EMSCRIPTEN_KEEPALIVE int32_t daily_read_date(const char* text) {
  int16_t day = 0, month = 0, year = 0;
  if (read_date_form(text, &day, &month, &year) == 0) return 0;
  return pack(DateYMD{year, month, day});
}

// The day count of date from birth by the given count; 0 when either is no valid date.
EMSCRIPTEN_KEEPALIVE int32_t daily_day_count(int32_t birth, int32_t date, int32_t count) {
  if (!valid(birth) || !valid(date)) return 0;
  return day_count(unpack(date), unpack(birth), count_of(count));
}

// The days first, first + 1, ... (days of them, at most most_days) of the person born on birth:
// for each day 12 doubles: the packed date, the weekday (0 Thursday .. 6 Wednesday), the day
// count, the seven cycle values (-1..1, the cycles of engine/critical.h in order), the mean of
// the three primary ones, and the critical cycles as a bit mask. Returns the buffer, or null
// for a wrong argument.
EMSCRIPTEN_KEEPALIVE const double* daily_days(int32_t birth, int32_t first, int32_t days, int32_t count) {
  if (!valid(birth) || !valid(first) || days < 1 || days > most_days) return nullptr;
  days_buffer.assign(static_cast<size_t>(days) * day_fields, 0.0);
  DateYMD date = unpack(first);
  const DateYMD born = unpack(birth);
  for (int32_t i = 0; i < days; ++i, date = next_day(date)) {
    double* row = &days_buffer[static_cast<size_t>(i) * day_fields];
    const int32_t n = day_count(date, born, count_of(count));
    const int32_t next = day_count(next_day(date), born, count_of(count));
    row[0] = pack(date);
    row[1] = weekday_index(static_cast<int16_t>(date.day), static_cast<int16_t>(date.month),
                           static_cast<int16_t>(date.year));
    row[2] = n;
    for (int16_t c = 0; c < all_cycle_count; ++c) row[3 + c] = count_cycle_value(n, all_cycle_periods[c]);
    row[10] = general_efficiency(row[3], row[4], row[5]);
    row[11] = critical_mask(n, next);
  }
  return days_buffer.data();
}

// The compatibility (0..100) of two people in cycle 0..6 on date: method 0 phase, 1 cosine; -1
// for a wrong argument. The difference is the first's day count less the second's.
EMSCRIPTEN_KEEPALIVE double daily_compatibility(int32_t first, int32_t second, int32_t date, int32_t cycle,
                                                int32_t method, int32_t count) {
  if (!valid(first) || !valid(second) || !valid(date) || cycle < 0 || cycle >= all_cycle_count) return -1;
  const int32_t difference = day_count(unpack(date), unpack(first), count_of(count)) -
                             day_count(unpack(date), unpack(second), count_of(count));
  const int32_t period = all_cycle_periods[cycle];
  return method == 1 ? cosine_compatibility(difference, period) : phase_compatibility(difference, period);
}

// The next days from first on (first included, at most years_ahead years on) on which at
// least least of the cycles in mask (bit c for cycle c) are critical, at most wanted of them:
// pairs of the packed date and its critical cycles' mask into the buffer. Returns the number
// of days found; the buffer through daily_ints().
EMSCRIPTEN_KEEPALIVE int32_t daily_next_critical(int32_t birth, int32_t first, int32_t mask, int32_t least,
                                                 int32_t wanted, int32_t count) {
  int_buffer.clear();
  if (!valid(birth) || !valid(first) || least < 1 || wanted < 1) return 0;
  DateYMD date = unpack(first);
  const DateYMD born = unpack(birth);
  for (int32_t i = 0; i < most_days && static_cast<int32_t>(int_buffer.size()) < 2 * wanted;
       ++i, date = next_day(date)) {
    if (date.year > 3000) break;
    const int32_t critical =
        critical_mask(day_count(date, born, count_of(count)), day_count(next_day(date), born, count_of(count))) & mask;
    if (bits(critical) >= least) {
      int_buffer.push_back(pack(date));
      int_buffer.push_back(critical);
    }
  }
  return static_cast<int32_t>(int_buffer.size() / 2);
}

// The days that suit a group of people (births: people packed dates) over days days from
// first: for each day two masks, bit i for person i: whose physical, emotional and mental
// cycles are all above zero, and who has one of the cycles in mask critical (a person not yet
// born on a day is in neither). Returns the buffer's length (2 x days), 0 for a wrong
// argument; at most 31 people.
EMSCRIPTEN_KEEPALIVE int32_t daily_together(const int32_t* births, int32_t people, int32_t first, int32_t days,
                                            int32_t mask, int32_t count) {
  int_buffer.clear();
  if (births == nullptr || people < 1 || people > 31 || !valid(first) || days < 1 || days > most_days) return 0;
  for (int32_t p = 0; p < people; ++p) {
    if (!valid(births[p])) return 0;
  }
  DateYMD date = unpack(first);
  for (int32_t i = 0; i < days; ++i, date = next_day(date)) {
    int32_t good = 0, critical = 0;
    for (int32_t p = 0; p < people; ++p) {
      if (pack(date) < births[p]) continue;  // not born yet: no biorhythm day, neither good nor critical
      const int32_t n = day_count(date, unpack(births[p]), count_of(count));
      if (count_cycle_value(n, 23) > 0 && count_cycle_value(n, 28) > 0 && count_cycle_value(n, 33) > 0) {
        good |= 1 << p;
      }
      if ((critical_mask(n, day_count(next_day(date), unpack(births[p]), count_of(count))) & mask) != 0) {
        critical |= 1 << p;
      }
    }
    int_buffer.push_back(good);
    int_buffer.push_back(critical);
  }
  return static_cast<int32_t>(int_buffer.size());
}

// The buffer of the last daily_next_critical, daily_together or daily_read_archive.
EMSCRIPTEN_KEEPALIVE const int32_t* daily_ints() { return int_buffer.data(); }

// A scratch area of size bytes for the page's arguments (texts, archive bytes, birth lists),
// kept until the next call.
EMSCRIPTEN_KEEPALIVE char* daily_scratch(int32_t size) {
  static std::vector<char> scratch;
  if (size < 1) size = 1;
  scratch.assign(static_cast<size_t>(size), 0);
  return scratch.data();
}

// The calendar event id of a person's critical day, the same the command line's calendar
// gives: the day and a 64-bit FNV-1a hash of the name (UTF-8), a line end and the birth date
// as d-m-yyyy.
EMSCRIPTEN_KEEPALIVE const char* daily_event_uid(const char* name, int32_t birth, int32_t day) {
  const DateYMD b = unpack(birth);
  std::string key = name == nullptr ? "" : name;
  key += '\n';
  key += std::to_string(b.day);
  key += '-';
  key += std::to_string(b.month);
  key += '-';
  key += std::to_string(b.year);
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : key) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // yyyymmdd-<16 hex digits>@ondara, written without printf, which would add a fifth to the module.
  text_buffer = std::to_string(day);
  text_buffer.insert(0, 8 - std::min<size_t>(8, text_buffer.size()), '0');
  text_buffer += '-';
  for (int shift = 60; shift >= 0; shift -= 4) text_buffer += "0123456789abcdef"[(hash >> shift) & 0xF];
  text_buffer += "@ondara";
  return text_buffer.c_str();
}

// How the program's archive dialog would take the names archive of these bytes: each entry
// of its list (sorted, at most 30) as "text\n" in UTF-8 into the text returned.
EMSCRIPTEN_KEEPALIVE const char* daily_read_archive(const char* bytes, int32_t size) {
  text_buffer.clear();
  NameList name_list;
  load_archive_bytes(name_list, bytes, size);
  for (int16_t i = 0; i < name_list.count; ++i) {
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name_list.entries[i]); *c != 0; ++c) {
      const uint32_t u = platform::cp437_to_unicode(*c);
      if (u < 0x80) {
        text_buffer += static_cast<char>(u);
      } else if (u < 0x800) {
        text_buffer += static_cast<char>(0xC0 | (u >> 6));
        text_buffer += static_cast<char>(0x80 | (u & 0x3F));
      } else {
        text_buffer += static_cast<char>(0xE0 | (u >> 12));
        text_buffer += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        text_buffer += static_cast<char>(0x80 | (u & 0x3F));
      }
    }
    text_buffer += '\n';
  }
  return text_buffer.c_str();
}

// The characters of a UTF-8 text in code page 437, or -1 when one of them has no code there
// (or the text is not UTF-8): a line longer than the archive keeps, or one it cannot hold.
EMSCRIPTEN_KEEPALIVE int32_t daily_cp437_length(const char* text) {
  if (text == nullptr) return -1;
  const char* p = text;
  const char* end = text + std::strlen(text);
  int32_t n = 0;
  while (p < end) {
    uint32_t u = 0;
    if (!platform::utf8_next(&p, end, &u) || platform::unicode_to_cp437(u) < 0) return -1;
    ++n;
  }
  return n;
}

}  // extern "C"
