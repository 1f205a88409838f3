#include "setup/settings.h"

#include <gtest/gtest.h>

#include "setup/dialog.h"

TEST(settings, start_with_the_defaults) {
  const SetupState setup;  // as the program's state record holds it at start
  const Settings& settings = setup.settings;
  EXPECT_EQ(settings.grid_style, 1);      // squared grid
  EXPECT_EQ(settings.print_target, 1);    // printer
  EXPECT_EQ(settings.music, 1);           // on
  EXPECT_EQ(settings.archive_source, 1);  // the names archive file

  struct Case {
    const char* field;
    ColourChoice choice;
    int16_t rgb, light, code;
  };
  const Case cases[] = {
      {"physical_colour", settings.physical_colour, 1, 0, 1},         // blue
      {"emotional_colour", settings.emotional_colour, 4, 0, 4},       // red
      {"mental_colour", settings.mental_colour, 2, 0, 2},             // green
      {"general_colour", settings.general_colour, 0, 1, 56},          // dark grey
      {"biorhythm_grid_colour", settings.biorhythm_grid_colour, 1, 1, 57},  // light blue
      {"general_grid_colour", settings.general_grid_colour, 4, 1, 60},      // light red
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.choice.rgb, c.rgb) << c.field;
    EXPECT_EQ(c.choice.light, c.light) << c.field;
    EXPECT_EQ(colour_code(c.choice), c.code) << c.field;
  }
}

TEST(settings, words_in_their_fixed_order) {
  // The setup dialog walks the record as sixteen words: switches 0..3, then rgb and light of
  // each colour choice in turn.
  static_assert(offsetof(Settings, archive_source) == 3 * 2);
  static_assert(offsetof(Settings, physical_colour) == 4 * 2);
  static_assert(offsetof(Settings, general_colour) == 10 * 2);
  static_assert(offsetof(Settings, general_grid_colour) == 14 * 2);
  const int16_t expected[16] = {1, 1, 1, 1, 1, 0, 4, 0, 2, 0, 0, 1, 1, 1, 4, 1};
  const int16_t* words = reinterpret_cast<const int16_t*>(&default_settings);
  for (int i = 0; i < 16; i++) EXPECT_EQ(words[i], expected[i]) << "word " << i;
}

TEST(colour_code, rgb_plus_56_for_light) {
  struct Case {
    int16_t rgb, light, code;
  };
  const Case cases[] = {
      {1, 0, 1},  {2, 0, 2},  {4, 0, 4},  {0, 0, 0},   // blue, green, red, black
      {1, 1, 57}, {2, 1, 58}, {4, 1, 60}, {0, 1, 56},  // light blue, light green, light red, dark grey
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colour_code(ColourChoice{c.rgb, c.light}), c.code) << "rgb " << c.rgb << " light " << c.light;
  }
}
