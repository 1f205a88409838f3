// Colour codes of the settings record.
#include "setup/settings.h"

int16_t colour_code(ColourChoice c) {
  return static_cast<int16_t>(c.rgb + 56 * c.light);
}
