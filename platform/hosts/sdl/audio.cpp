// The speaker through SDL audio (audio.h), and host::tone.
#include "platform/hosts/sdl/audio.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <string>

#include "platform/host.h"

namespace {

// Amplitude of the square wave, of the 16-bit range.
constexpr int16_t kToneAmplitude = 3000;

struct Audio {
  bool tried = false;                  // opening the audio device was attempted
  SDL_AudioDeviceID device = 0;        // 0 when there is no audio device
  std::atomic<unsigned> frequency{0};  // the tone to play, 0 for silence
  int sample_rate = 48000;
  unsigned phase = 0;  // of the square wave, in 1/sample_rate of a period (audio thread)
};
Audio audio;

void audio_callback(void*, Uint8* stream, int bytes) {
  platform::square_wave(reinterpret_cast<int16_t*>(stream), bytes / 2, audio.frequency.load(),
                        audio.sample_rate, &audio.phase);
}

// Opens the audio device once; without one the speaker stays silent.
void open_audio() {
  audio.tried = true;
  // Without a sound card ALSA cannot play, and trying it (directly, or through sndio) writes
  // lines of errors on the terminal: then only the sound servers are tried (SDL_AUDIODRIVER
  // still chooses any).
  if (!platform::sound_card_present()) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, platform::sound_server_drivers().c_str(),
                            SDL_HINT_DEFAULT);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 256;
  want.callback = audio_callback;
  audio.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!audio.device) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  audio.sample_rate = have.freq;
}

}  // namespace

namespace platform {

void square_wave(int16_t* out, int samples, unsigned frequency, int sample_rate,
                 unsigned* phase) {
  const unsigned rate = static_cast<unsigned>(sample_rate);
  if (frequency == 0 || frequency * 2 >= rate) {
    std::fill(out, out + samples, int16_t{0});
    return;
  }
  for (int i = 0; i < samples; ++i) {
    out[i] = *phase * 2 < rate ? kToneAmplitude : static_cast<int16_t>(-kToneAmplitude);
    *phase += frequency;
    if (*phase >= rate) *phase -= rate;
  }
}

bool sdl_audio_open() { return audio.device != 0; }

bool sound_card_present() { return playback_device_in("/dev/snd"); }

bool playback_device_in(const char* folder) {
  // A folder that cannot be read (or read to its end) has no card that can be played on;
  // the iterator steps with an error code, since its plain ++ throws on a failed read.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
  }
  return false;
}

std::string pipewire_socket() {
  const char* remote = std::getenv("PIPEWIRE_REMOTE");
  std::string name = remote && *remote ? remote : "pipewire-0";
  if (name[0] == '/') return name;
  const char* dir = std::getenv("PIPEWIRE_RUNTIME_DIR");
  if (!dir || !*dir) dir = std::getenv("XDG_RUNTIME_DIR");
  if (!dir || !*dir) return "";
  return std::string(dir) + "/" + name;
}

std::string sound_server_drivers() {
  const std::string socket = pipewire_socket();
  struct stat st;
  const bool pipewire = !socket.empty() && stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
  return pipewire ? "pipewire,pulseaudio,jack" : "pulseaudio,jack";
}

// Closed with SDL: a later session of SDL's tries the device again at its first tone.
void sdl_close_audio() {
  if (audio.device) SDL_CloseAudioDevice(audio.device);
  audio.device = 0;
  audio.tried = false;
  audio.frequency.store(0);
  audio.phase = 0;
}

}  // namespace platform

namespace host {

void tone(unsigned frequency) {
  if (frequency && !audio.tried) open_audio();
  audio.frequency.store(frequency);
  if (audio.device) SDL_PauseAudioDevice(audio.device, frequency == 0);
}

}  // namespace host
