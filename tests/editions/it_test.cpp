/*
 * Holds the Italian edition's edition_texts to the expected words, weekday initials and setup
 * dialog places. It follows the same pattern as the English tests, with tables of literals
 * compared entry by entry, but samples partly different entries. A change to the shared structure
 * or to the order of its arrays therefore has to be carried into both files.
 */
#include <gtest/gtest.h>

#include "editions/texts.h"

TEST(edition_texts, italian_screen_texts) {
  const EditionTexts& t = edition_texts;
  struct Case {
    const char* text;
    const char* expected;
  };
  // The preset format pads nothing: 5, 3 and 2024 print as 5-3-2024, not 05-03-2024.
  const Case cases[] = {
      {t.product_name, "Ondara"},
      {t.subtitle, "Calcolo di Bioritmi."},
      {t.maker_line, "Vexa Software"},
      {t.banner, "WARE Vexa SOFTARE Vexa SOFTWARE Vexa SOFTWARE Vexa"},
      {t.title_line, "Bioritmi by Vexa Zentuo"},
      {t.monthly_panel_title, "Andamento Mensile"},
      {t.legend_emotional, "Ciclo emotivo"},
      {t.general_panel_title, "Andamento Complessivo"},
      {t.legend_general, "Efficienza globale"},
      {t.label_birth_date, "Nato il:"},
      {t.label_forecast, "Previsione:"},
      {t.label_chart_date, "Grafico del:"},
      {t.forecast_preset_format, "%d-%d-%d"},
      {t.toolbar_labels[2], "Traccia"},
      {t.toolbar_labels[5], "DATI"},
      {t.archive_title, "Archivio Nomi:"},
      {t.archive_label, "Dati"},
      {t.archive_hint, "[Nome,]gg-mm-aaaa"},
      {t.setup_exit_label, "Esci!"},
      {t.setup_save_label, "Salva"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.text, c.expected);
  // Only inequality is asked of the two address lines, so this test does not fix their wording.
  EXPECT_STRNE(t.address_line_1, "");
  EXPECT_STRNE(t.address_line_2, "");
}

TEST(edition_texts, italian_weekday_initials_from_thursday) {
  // From giovedì on: S and D at 2 and 3 are sabato and domenica, and the two M at the end are
  // martedì and mercoledì.
  const char* expected[7] = {"G", "V", "S", "D", "L", "M", "M"};
  for (int i = 0; i < 7; i++) EXPECT_STREQ(edition_texts.weekday_initials[i], expected[i]) << i;
}

TEST(edition_texts, italian_setup_dialog_places) {
  struct Case {
    int index;
    const char* text;
    int16_t x, y, style;
  };
  // Places are checked along with words because they differ between editions: the colours title
  // starts at x 260 here and at 270 in English. The double spaces in "R  G  B  L" count too, since
  // the comparison is exact.
  const Case cases[] = {
      {0, "Sfondo", 145, 148, 2},     {2, "millimetrata", 145, 178, 2},
      {5, "file <pcx>", 145, 238, 2}, {8, "silenzio", 145, 298, 2},
      {10, "nomi.rtm", 145, 343, 0},  {12, "Settaggio dei Colori", 260, 148, 1},
      {13, "R  G  B  L", 310, 168, 2}, {14, "fisico", 260, 180, 2},
      {20, "BLU", 325, 280, 2},       {25, "LIGHT", 325, 365, 2},
  };
  for (const Case& c : cases) {
    const SetupText& s = edition_texts.setup_texts[c.index];
    EXPECT_STREQ(s.text, c.text) << c.index;
    EXPECT_EQ(s.x, c.x) << c.text;
    EXPECT_EQ(s.y, c.y) << c.text;
    EXPECT_EQ(s.style, c.style) << c.text;
  }
  EXPECT_STREQ(edition_texts.grids_text.text, "GRIGLIE");
  EXPECT_EQ(edition_texts.grids_text.x, 270);
  EXPECT_EQ(edition_texts.grids_text.y, 285);
  EXPECT_STREQ(edition_texts.monthly_grid_text.text, "bioritmi");
  EXPECT_STREQ(edition_texts.general_grid_text.text, "generale");
  EXPECT_EQ(edition_texts.general_grid_text.y, 325);
}
