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

// What the print key says it did: the window title's line and standard error's.
struct PrintTexts {
  const char* saved;               // "%s saved": the PCX file's name
  const char* not_saved;           // "%s not saved: %s": the file's name, why
  const char* nothing_saved;       // "not saved: %s": why
  const char* not_printed;         // "not printed: %s": why
  const char* sent;                // the page went to the default print queue
  const char* sent_to;             // "%s": the queue's name
  const char* no_printer;          // no print queue: with what to do instead
  const char* print_system_down;   // the print system is not running
  const char* no_print_system;     // lp is not installed
  const char* no_answer;           // lp did not answer in time
  const char* lp_failed;           // lp failed without a word
  const char* no_room;             // the disk is full
  const char* folder_not_writable; // the folder may not be written
  const char* cannot_write;        // "%s": the system's name of the error
  const char* picture_not_made;    // the picture or page could not be made
  const char* appeared;            // "%s appeared meanwhile": the PNG file's name
  const char* all_taken;           // ONDARA01 to ONDARA99 are all taken
  const char* browser_no_printer;  // a browser page has no print queue
  const char* no_downloads;        // the browser offers no downloads
  const char* offered;             // "%s offered as a download": the PNG file's name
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

  // Why a person entry or the archive did nothing, said outside the picture like the texts
  // below. These and all the texts below them are UTF-8: they are never drawn in the picture.
  const char* why_entry_no_date;     // an entry without a date part ("Rossi," or nothing)
  const char* why_entry_not_a_date;  // a date part that is not a day, a month and a year
  const char* why_entry_year;        // a year outside 1400..3000
  const char* why_entry_month;       // a month that is neither 1..12 nor GEN..DIC
  const char* why_entry_day;         // a day past its month's end: printf format of the length
  const char* why_list_full;         // a named entry shown but not added: 30 people listed
  const char* why_empty_archive;     // the archive dialog opened on an empty list
  const char* why_archive_not_kept;  // the personal archive was not written: printf format of why
  const char* why_no_user_archive;   // the personal archive has no place (no home folder)
  const char* why_settings_not_kept; // the choices could not be kept: printf format of why

  // The print key's lines (Ctrl+P), printf formats where they take a file's name or a reason.
  PrintTexts print;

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
