// The SDL host's pieces that need no window: key codes, the square wave, the audio device,
// the text-mode key wait.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/sdl/host_sdl.h"

namespace {

TEST(sdl_key_code, keys_without_text_give_dos_codes) {
  struct Case {
    int32_t sym;
    uint16_t mod;
    int code;
  };
  const Case cases[] = {
      {SDLK_RETURN, KMOD_NONE, 13},     {SDLK_KP_ENTER, KMOD_NONE, 13},
      {SDLK_BACKSPACE, KMOD_NONE, 8},   {SDLK_TAB, KMOD_NONE, 9},
      {SDLK_ESCAPE, KMOD_NONE, 27},     {SDLK_LEFT, KMOD_NONE, -75},
      {SDLK_RIGHT, KMOD_NONE, -77},     {SDLK_UP, KMOD_NONE, -72},
      {SDLK_DOWN, KMOD_NONE, -80},      {SDLK_HOME, KMOD_NONE, -71},
      {SDLK_END, KMOD_NONE, -79},       {SDLK_PAGEUP, KMOD_NONE, -73},
      {SDLK_PAGEDOWN, KMOD_NONE, -81},  {SDLK_INSERT, KMOD_NONE, -82},
      {SDLK_DELETE, KMOD_NONE, -83},    {SDLK_F1, KMOD_NONE, -59},
      {SDLK_F5, KMOD_NONE, -63},        {SDLK_F10, KMOD_NONE, -68},
      {SDLK_F11, KMOD_NONE, -133},      {SDLK_F12, KMOD_NONE, -134},
      {SDLK_KP_4, KMOD_NONE, -75},      {SDLK_KP_4, KMOD_NUM, 0},  // a digit: text input
      {SDLK_KP_PERIOD, KMOD_NONE, -83}, {SDLK_a, KMOD_LCTRL, 1},
      {SDLK_z, KMOD_RCTRL, 26},         {SDLK_a, KMOD_NONE, 0},    // a letter: text input
      {SDLK_LSHIFT, KMOD_LSHIFT, 0},    {SDLK_a, KMOD_LCTRL | KMOD_LALT, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::sdl_key_code(c.sym, c.mod), c.code) << SDL_GetKeyName(c.sym);
  }
}

TEST(square_wave, half_periods_alternate_and_continue_across_calls) {
  // 1000 Hz at 48000 samples a second: 24 samples high, 24 low.
  std::vector<int16_t> whole(96), parts(96);
  unsigned phase = 0;
  platform::square_wave(whole.data(), 96, 1000, 48000, &phase);
  for (int i = 0; i < 96; ++i) {
    if ((i / 24) % 2 == 0) {
      EXPECT_GT(whole[i], 0) << i;
    } else {
      EXPECT_LT(whole[i], 0) << i;
    }
  }
  phase = 0;
  platform::square_wave(parts.data(), 37, 1000, 48000, &phase);
  platform::square_wave(parts.data() + 37, 59, 1000, 48000, &phase);
  EXPECT_EQ(parts, whole);
}

TEST(square_wave, no_tone_or_one_above_half_the_rate_is_silence) {
  for (unsigned f : {0u, 24000u, 30000u}) {
    std::vector<int16_t> out(64, 7);
    unsigned phase = 0;
    platform::square_wave(out.data(), 64, f, 48000, &phase);
    EXPECT_EQ(out, std::vector<int16_t>(64, 0)) << f;
  }
}

TEST(tone, without_an_audio_device_is_silent_and_never_fails) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  host::tone(440);
  host::tone(0);
  EXPECT_FALSE(platform::sdl_audio_open());
  host::tone(880);  // no second attempt, no failure
  EXPECT_FALSE(platform::sdl_audio_open());
  host::tone(0);
  platform::sdl_shutdown();
}

TEST(tone, opens_the_audio_device_at_the_first_tone) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(platform::sdl_audio_open());
  host::tone(659);
  EXPECT_TRUE(platform::sdl_audio_open());
  host::delay(20);
  host::tone(0);
  platform::sdl_shutdown();
}

TEST(tone, without_a_sound_card_writes_nothing_on_the_terminal) {
  if (platform::sound_card_present()) GTEST_SKIP() << "this machine has a sound card";
  unsetenv("SDL_AUDIODRIVER");
  // Standard error into a file of its own for the first tone.
  char path[] = "/tmp/ondara_tone_stderr_XXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  const int saved = dup(STDERR_FILENO);
  ASSERT_EQ(dup2(file, STDERR_FILENO), STDERR_FILENO);
  host::tone(659);
  host::tone(0);
  dup2(saved, STDERR_FILENO);
  close(saved);
  char text[512] = {};
  const ssize_t n = pread(file, text, sizeof text - 1, 0);
  close(file);
  unlink(path);
  EXPECT_EQ(n, 0) << text;
  platform::sdl_shutdown();
}

TEST(console_wait_key, returns_at_once_without_a_terminal) {
  const int null = open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0);
  ASSERT_EQ(dup2(null, STDIN_FILENO), STDIN_FILENO);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(host::console_wait_key(), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
}

TEST(delay, waits_the_given_milliseconds_without_a_window) {
  const uint64_t t0 = host::now_ms();
  host::delay(30);
  const uint64_t waited = host::now_ms() - t0;
  EXPECT_GE(waited, 30u);
  EXPECT_LT(waited, 200u);
}

}  // namespace
