/*
 * Pins the English wording and dialog layout held in the global edition_texts by comparing them
 * with literals typed here. The Italian tests read the same global and expect other words, so each
 * file can pass only when built against its own edition's texts. Tables of cases drive the checks,
 * and EXPECT macros let one wrong entry be reported without hiding the rest.
 */
#include <gtest/gtest.h>

#include "editions/texts.h"

TEST(edition_texts, english_screen_texts) {
  const EditionTexts& t = edition_texts;
  struct Case {
    const char* text;
    const char* expected;
  };
  // Spelling is part of what is fixed: "Fisical cicle" or "SOFTARE" corrected in the edition's
  // texts fails here until the same row is changed.
  const Case cases[] = {
      {t.product_name, "Ondara"},
      {t.subtitle, "Biorhythm Calculus."},
      {t.banner, "WARE Vexa SOFTARE Vexa SOFTWARE Vexa SOFTWARE Vexa"},
      {t.ok_label, "OK"},
      {t.title_line, "Biorhythm by Vexa Zentuo"},
      {t.monthly_panel_title, "Monthly Trend"},
      {t.legend_physical, "Fisical cicle"},
      {t.legend_mental, "Mental cicle"},
      {t.general_panel_title, "Comprehensive Trend"},
      {t.legend_general, "Global performance"},
      {t.day_number_format, "%d"},
      {t.label_name, "Name:"},
      {t.label_birth_date, "Born on:"},
      {t.label_forecast, "Prevision:"},
      {t.label_chart_date, "Graph date:"},
      {t.toolbar_labels[0], "<<"},
      {t.toolbar_labels[2], "Draw"},
      {t.toolbar_labels[3], "SetUp"},
      {t.toolbar_labels[4], "Exit!"},
      {t.toolbar_labels[5], "DATA"},
      {t.archive_title, "Names Archive:"},
      {t.archive_label, "Data"},
      {t.archive_hint, "[Name,]dd-mm-aaaa"},
      {t.setup_exit_label, "Exit!"},
      {t.setup_save_label, "Save!"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.text, c.expected);
}

TEST(edition_texts, english_weekday_initials_from_thursday) {
  // Index 0 is Thursday, so 2 and 3 are Saturday and Sunday and 4 is Monday. A table starting on
  // Monday would already fail at index 0, with M for T.
  const char* expected[7] = {"T", "F", "S", "S", "M", "T", "W"};
  for (int i = 0; i < 7; i++) EXPECT_STREQ(edition_texts.weekday_initials[i], expected[i]) << i;
}

TEST(edition_texts, english_setup_dialog_places) {
  struct Case {
    int index;
    const char* text;
    int16_t x, y, style;
  };
  // The index is the entry's position in setup_texts, so a text inserted in the middle shifts the
  // later ones and breaks their rows.
  const Case cases[] = {
      {0, "Backdrop", 145, 148, 2},   {1, "squared", 145, 163, 0},
      {2, "millimetred", 145, 178, 2}, {4, "printer", 145, 223, 0},
      {8, "be quite", 145, 298, 2},   {11, "personal", 145, 358, 2},
      {12, "Setting Colors", 270, 148, 1},  // further right than the Italian title
      {14, "fisical", 260, 180, 2},   {17, "general", 260, 225, 2},
      {18, "RED", 325, 248, 2},       {23, "GREEN", 325, 335, 2},
  };
  for (const Case& c : cases) {
    const SetupText& s = edition_texts.setup_texts[c.index];
    EXPECT_STREQ(s.text, c.text) << c.index;
    EXPECT_EQ(s.x, c.x) << c.text;
    EXPECT_EQ(s.y, c.y) << c.text;
    EXPECT_EQ(s.style, c.style) << c.text;
  }
  // The grid captions are fields of their own, outside setup_texts, so the loop above does not
  // reach them.
  EXPECT_STREQ(edition_texts.grids_text.text, "GRIDS");
  EXPECT_EQ(edition_texts.grids_text.x, 270);
  EXPECT_EQ(edition_texts.grids_text.y, 295);  // lower than the Italian one
  EXPECT_STREQ(edition_texts.monthly_grid_text.text, "biorhythm");
  EXPECT_EQ(edition_texts.monthly_grid_text.x, 290);
  EXPECT_EQ(edition_texts.monthly_grid_text.y, 253);
  EXPECT_STREQ(edition_texts.general_grid_text.text, "general");
}
