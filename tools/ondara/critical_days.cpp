// Critical days over a range.
#include "tools/ondara/critical_days.h"

#include "engine/critical.h"
#include "platform/hosts/messages.h"

namespace ondara_cli {

const char* const kCriticalRule = N_(
    "with n the day count, n' the next day's count and P the period, the day is critical when 2n "
    "is a multiple of P (the cycle is at zero that day) or when a multiple of P lies strictly "
    "between 2n and 2n' (it crosses zero before the next day); worked in whole numbers");

// Keeps the order of list, and a cycle listed twice comes out twice. Entries index
// all_cycle_periods, so they must lie within it. For a period of 23, n = 11 and next = 12 give 22
// and 24, with 23 between them: critical.
std::vector<int16_t> critical_cycles(int32_t n, int32_t next, const std::vector<int16_t>& list) {
  std::vector<int16_t> cycles;
  for (int16_t c : list) {
    if (is_critical_day(n, next, all_cycle_periods[c])) cycles.push_back(c);
  }
  return cycles;
}

void for_each_critical_day(DateYMD birth, DayRange range, const Options& options,
                           const std::function<bool(const CriticalDay&)>& each) {
  const int32_t last = day_number(range.last);
  DateYMD date = day_number(range.first) < day_number(birth) ? birth : range.first;  // none before the birth
  // number bounds the loop while date is stepped beside it, so both must advance together. A birth
  // after the range's end gives no pass at all.
  for (int32_t number = day_number(date); number <= last; ++number, date = next_day(date)) {
    const int32_t n = day_count(date, birth, options.day_count);
    // Counted afresh from the next date, not taken as n + 1, so that options.day_count decides the
    // step.
    const int32_t next = day_count(next_day(date), birth, options.day_count);
    std::vector<int16_t> cycles = critical_cycles(n, next, options.cycle_list);
    // A day without critical cycles never reaches each, so only a reported day can end the walk.
    if (!cycles.empty() && !each(CriticalDay{date, n, std::move(cycles)})) return;
  }
}

std::vector<CriticalDay> critical_days(DateYMD birth, DayRange range, const Options& options) {
  std::vector<CriticalDay> days;
  for_each_critical_day(birth, range, options, [&](const CriticalDay& day) {
    days.push_back(day);
    // Never stops early: the whole range is collected.
    return true;
  });
  return days;
}

const char* critical_mark(size_t cycles, Language language) {
  // The index is the number of cycles; the texts are only marked here and looked up below under
  // the same context.
  static const char* const kMarks[8] = {
      "",
      NC_("critical mark", "single"),    NC_("critical mark", "double"),    NC_("critical mark", "triple"),
      NC_("critical mark", "quadruple"), NC_("critical mark", "quintuple"), NC_("critical mark", "sextuple"),
      NC_("critical mark", "septuple")};
  if (cycles == 0 || cycles >= 8) return "";
  return in_language(language, "critical mark", kMarks[cycles]);
}

std::string cycle_names(const std::vector<int16_t>& cycles, Language language) {
  std::string text;
  for (int16_t c : cycles) {
    if (!text.empty()) text += " + ";
    text += cycle_name(c, language);
  }
  return text;
}

}  // namespace ondara_cli
