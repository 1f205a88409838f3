// The speaker through SDL audio: a square wave on an audio device opened at the first tone;
// without a device the tones are silent.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Fills samples of the speaker's square wave at the frequency (0, or at least half the
// sample rate: silence), continuing from *phase (0 <= *phase < sample_rate, in sample_rate-ths
// of a period, kept between calls): high for the first half of each period, low after.
void square_wave(int16_t* out, int samples, unsigned frequency, int sample_rate,
                 unsigned* phase);

// An audio device was opened for the speaker (at its first tone).
bool sdl_audio_open();

// Whether the machine has a sound card to play on (a playback device under /dev/snd).
bool sound_card_present();
// Whether the folder holds an ALSA playback device (pcmC<card>D<device>p); false when it
// cannot be read.
bool playback_device_in(const char* folder);

// Where a PipeWire server listens: PIPEWIRE_REMOTE (an absolute path, or a name, by default
// "pipewire-0") in PIPEWIRE_RUNTIME_DIR, else XDG_RUNTIME_DIR; "" without either folder.
std::string pipewire_socket();

// The SDL audio drivers tried on a machine without a sound card: the sound servers, PipeWire's
// only when its socket is there. Its library, asked to play without a server (or without its
// configuration files, which it does not need to be installed with), writes its complaints on
// the terminal; PulseAudio's stays silent and finds a server by more ways than a socket.
std::string sound_server_drivers();

// Closes the audio device, if one is open (the program has ended).
void sdl_close_audio();

}  // namespace platform
