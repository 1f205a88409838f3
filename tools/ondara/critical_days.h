// Critical days of a person over a range of days, the rule of engine/critical.h applied to
// the cycles asked for; shared by `critical`, `calendar` and `together`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/ondara/common.h"

namespace ondara_cli {

struct CriticalDay {
  DateYMD date;
  int32_t count;                // the day count from the birth date
  std::vector<int16_t> cycles;  // the cycles critical that day, in the order asked for
};

// The cycles of list critical on a day of count n followed by a day of count next.
std::vector<int16_t> critical_cycles(int32_t n, int32_t next, const std::vector<int16_t>& list);
// Every critical day of birth in the range, by the count and cycles of options.
std::vector<CriticalDay> critical_days(DateYMD birth, DayRange range, const Options& options);
// The same handed to each in date order as it is found, without keeping them (a long range
// costs no memory); each returns false to stop there.
void for_each_critical_day(DateYMD birth, DayRange range, const Options& options,
                           const std::function<bool(const CriticalDay&)>& each);
// "single", "double", "triple", ... for 1..7 cycles critical at once.
const char* critical_mark(size_t cycles, Language language);
// The cycles' names joined by " + ".
std::string cycle_names(const std::vector<int16_t>& cycles, Language language);

// The critical-day rule in words, for the help and the notes.
extern const char* const kCriticalRule;

}  // namespace ondara_cli
