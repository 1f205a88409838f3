// The user-interface texts of one edition. The program is built twice from the same sources:
// ondara_it links editions/it.cpp, ondara_en links editions/en.cpp, and each defines
// edition_texts. Every text is a NUL-terminated code page 437 string, drawn exactly as it
// stands. The month abbreviations of dates and the text-mode failure messages are not here:
// they are the same (Italian) in both editions.
#pragma once

#include <cstdint>

// Number of texts in the setup dialog's table of draw_text_at texts.
inline constexpr int16_t setup_text_count = 26;

// One text of the setup dialog: drawn with draw_text_at at screen (x, y) in the small stroked
// font at size 4, in style 0 plain, 1 shadowed or 2 engraved.
struct SetupText {
  const char* text;
  int16_t x, y;
  int16_t style;
};

// One vertical text of the setup dialog: its white copy stands at screen (x, y), its dark
// grey copy one pixel to the left.
struct VerticalText {
  const char* text;
  int16_t x, y;
};

struct EditionTexts {
  // Splash screen.
  const char* product_name;    // large title
  const char* subtitle;        // line right of the title
  const char* maker_line;      // first line of the window
  const char* address_line_1;  // second line of the window
  const char* address_line_2;  // third line of the window
  const char* banner;          // text in the sunken box at the foot of the window
  const char* ok_label;        // the splash button

  // Main screen.
  const char* title_line;              // in the raised box at the top
  const char* monthly_panel_title;     // title strip of the three-cycle chart
  const char* legend_physical;         // legends of the three-cycle chart
  const char* legend_emotional;
  const char* legend_mental;
  const char* general_panel_title;     // title strip of the general chart (the mean of the three)
  const char* legend_general;          // legend of the general chart
  const char* day_number_format;       // printf format of one day number of the day row
  const char* label_name;              // information box: before the name
  const char* label_birth_date;        // information box: before the birth date
  const char* label_forecast;          // information box: before the forecast field
  const char* label_chart_date;        // above the charted month and birth date
  const char* forecast_preset_format;  // printf format of today's date (day, month, year)

  // Toolbar labels, by button index (<<, >>, draw, setup, exit, archive). Arrays rather than
  // pointers, so that the toolbar table can hold their addresses as constants.
  char toolbar_labels[6][8];

  // Weekday initials under the monthly chart, by weekday index (0 Thursday .. 6 Wednesday).
  const char* weekday_initials[7];

  // Archive dialog.
  const char* archive_title;  // at the top of the window
  const char* archive_label;  // above the hint
  const char* archive_hint;   // the shape of an entry text

  // Setup dialog.
  SetupText setup_texts[setup_text_count];  // in drawing order
  VerticalText grids_text;                  // the grid colour area's title
  VerticalText monthly_grid_text;           // beside the monthly grid's colour column
  VerticalText general_grid_text;           // beside the general grid's colour column
  const char* setup_exit_label;             // button that closes without saving
  const char* setup_save_label;             // button that saves and closes

  // Why nothing happened, said outside the picture (the window title, the page's status line).
  const char* why_forecast_date;  // the forecast field's text is not a date
  const char* why_draw;           // Draw before a person or a forecast date is set

  // The edition's language, the catalogue (po/) its --help and option errors speak whatever
  // the locale: "it" or "en".
  const char* language;
};

// The texts of the edition this program was built with.
// The two editions' tables.
extern const EditionTexts italian_texts;
extern const EditionTexts english_texts;
// The edition a program is linked with (ondara_edition_it or ondara_edition_en): one of them.
extern const EditionTexts& edition_texts;
