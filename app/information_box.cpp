// The texts of the information box and above the month buttons that the main loop and the
// toolbar draw: the person taken over, and the forecast date accepted.
#include "app/information_box.h"

#include <cstring>
#include <string>

#include "app/personal.h"
#include "app/say_why.h"
#include "archive/names.h"
#include "platform/graphics/graphics.h"
#include "platform/hosts/title_message.h"
#include "toolkit/mouse.h"

namespace {

// Places of the name and the birth date in the information box.
constexpr int kNameX = 245, kNameY = 400;
constexpr int kBirthDateX = 270, kBirthDateY = 420;

// Place of the accepted forecast date on the main screen.
constexpr int kForecastX = 60, kForecastY = 388;

// Whether the list holds an entry equal to text.
bool listed(const NameList& list, const char* text) {
  for (int16_t i = 0; i < list.count; ++i) {
    if (std::strcmp(list.entries[i], text) == 0) return true;
  }
  return false;
}

}  // namespace

void take_over_entry(ProgramState& state) {
  char (&entry_text)[40] = state.entry_text;
  const char* const name_text = state.name_text;
  const char* const birth_date_text = state.birth_date_text;
  const int16_t kind = classify_entry(entry_text);
  if (kind != entry_not_acceptable) {
    setviewport(0, 0, 639, 479, 1);
    settextjustify(0, 2);
    setcolor(LIGHTGRAY);  // erase the texts shown so far in the colour of the box
    outtextxy(kNameX, kNameY, name_text);
    outtextxy(kBirthDateX, kBirthDateY, birth_date_text);
    extract_birth_date(state, entry_text);
    setcolor(BLUE);
    outtextxy(kBirthDateX, kBirthDateY, birth_date_text);
    if (kind == entry_name_and_date) {
      extract_name(state, entry_text);
      outtextxy(kNameX, kNameY, name_text);
      // A full list takes no new entry: shown, but not listed.
      if (state.name_list.count >= 30 && !listed(state.name_list, entry_text)) {
        platform::say_why(state.texts->why_list_full);
      }
      const int16_t listed_before = state.name_list.count;
      add_name_entry(state.name_list, entry_text);
      if (state.name_list.count > listed_before) keep_in_personal_archive(state, entry_text);
    }
    std::strcpy(state.last_entry_text, entry_text);
  } else {
    const std::string why = why_entry_refused(entry_text, *state.texts);
    platform::say_why(why.c_str());
    std::strcpy(entry_text, state.last_entry_text);
  }
  state.entry_changed = 0;
}

void refresh_forecast_display(ProgramState& state) {
  if (state.forecast_changed == 0) return;
  state.forecast_changed = 0;
  char (&forecast_date_text)[19] = state.forecast_date_text;
  char (&shown_forecast_text)[19] = state.shown_forecast_text;
  if (classify_entry(forecast_date_text) == entry_date_alone) {
    hide_pointer();
    setviewport(0, 0, 639, 479, 1);
    settextjustify(0, 2);
    setcolor(LIGHTGRAY);  // erase the date shown so far in the colour of the frame
    outtextxy(kForecastX, kForecastY, shown_forecast_text);
    setcolor(YELLOW);
    outtextxy(kForecastX, kForecastY, forecast_date_text);
    show_pointer();
    std::strcpy(shown_forecast_text, forecast_date_text);
  } else {
    std::strcpy(forecast_date_text, shown_forecast_text);
  }
}
