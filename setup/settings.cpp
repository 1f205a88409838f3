// The settings record and its defaults.
#include "setup/settings.h"

Settings settings = {
    1,       // grid_style: squared grid
    1,       // print_target: printer
    1,       // music: on
    1,       // archive_source: the names archive file
    {1, 0},  // physical_colour: blue
    {4, 0},  // emotional_colour: red
    {2, 0},  // mental_colour: green
    {0, 1},  // general_colour: dark grey
    {1, 1},  // biorhythm_grid_colour: light blue
    {4, 1},  // general_grid_colour: light red
};

int16_t colour_code(ColourChoice c) {
  return static_cast<int16_t>(c.rgb + 56 * c.light);
}
