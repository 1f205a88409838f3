// The user's choices: four option switches and six colour choices, with built-in defaults at
// every start (nothing is read or saved). Colours are turned into graphics colour codes by
// colour_code each time they are drawn.
#pragma once

#include <cstdint>
#include <type_traits>

// One colour choice: primary-colour bits (red 4, green 2, blue 1) and an intensity flag.
struct ColourChoice {
  int16_t rgb;    // 4, 2, 1, or 0 (black / dark grey)
  int16_t light;  // 0 normal, 1 light
};

// Sixteen 16-bit words in this fixed order; the setup dialog copies the record whole and
// walks the switches and the four curve colours by position.
struct Settings {
  int16_t grid_style;      // 1 squared grid, 0 millimetre grid (both charts)
  int16_t print_target;    // 1 printer, 0 picture file: what the print key (Ctrl+P) does
  int16_t music;           // 1 on, 0 silent: saved silent, the speaker is muted
  int16_t archive_source;  // 1 the names archive file, 0 personal: the user's archive, kept choices
  ColourChoice physical_colour;        // physical cycle curve
  ColourChoice emotional_colour;       // emotional cycle curve
  ColourChoice mental_colour;          // mental cycle curve
  ColourChoice general_colour;         // general curve (the mean of the three) and its legend
  ColourChoice biorhythm_grid_colour;  // grid of the three-cycle chart
  ColourChoice general_grid_colour;    // grid of the general chart
};

static_assert(sizeof(ColourChoice) == 4 && std::is_standard_layout_v<ColourChoice>);
static_assert(sizeof(Settings) == 32 && std::is_standard_layout_v<Settings>);

// The built-in defaults, the settings of every start.
inline constexpr Settings default_settings = {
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

// The graphics colour code of a choice: rgb + 56 x light (56..63 act as the light colours).
int16_t colour_code(ColourChoice c);
