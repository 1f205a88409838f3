// The SDL host's own entries besides the host:: functions: the shutdown that the window
// programs' main() calls, and the pieces of the host that tests look at directly.
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace platform {

// The window settings asked for on the command line; called before the program runs.
void sdl_window_settings(const host::WindowSettings& settings);

// Closes the window and the audio device and leaves SDL; called once the program has ended.
void sdl_shutdown();

// The DOS code of a key that SDL reports without text (SDL key symbol and modifier state):
// an ordinary code > 0, an extended key as minus its scan code, 0 for no key.
int sdl_key_code(int32_t sym, uint16_t mod);

// Fills samples of the speaker's square wave at the frequency (0, or at least half the
// sample rate: silence), continuing from *phase (0 <= *phase < sample_rate, in sample_rate-ths
// of a period, kept between calls): high for the first half of each period, low after.
void square_wave(int16_t* out, int samples, unsigned frequency, int sample_rate,
                 unsigned* phase);

// An audio device was opened for the speaker (at its first tone).
bool sdl_audio_open();

// How the window shows itself to the desktop. A window program supplies its own definition of
// window_identity (linked beside the host); without one the window is of class "ondara" and
// has no icon of its own.
struct WindowIdentity {
  const char* app_id;     // the window's class (WM_CLASS), the desktop entry's id
  const uint32_t* icon;   // icon_size x icon_size pixels, 0xAARRGGBB, row-major; or null
  int icon_size;
};
extern const WindowIdentity window_identity;

// Whether the machine has a sound card to play on (a playback device under /dev/snd).
bool sound_card_present();

}  // namespace platform
