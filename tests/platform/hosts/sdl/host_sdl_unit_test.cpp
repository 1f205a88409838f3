// The SDL host's pieces that need no window: key codes, the square wave, the audio device and
// the sound servers tried without a sound card, the text-mode key wait.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/hosts/sdl/host_sdl.h"

namespace {

// A table of three kinds of result: a character code such as 13 for Return, a negated DOS scan
// code for keys without a character (F1 is 59, so -59), and 0 where this function has no code to
// give. Ctrl with a letter gives its place in the alphabet, so z gives 26, but Ctrl together with
// Alt gives 0.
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
  // The phase carries the place in the wave from one call to the next, so the caller keeps it. It
  // goes back to 0 below so that the split run starts at the same point as the whole one.
  unsigned phase = 0;
  platform::square_wave(whole.data(), 96, 1000, 48000, &phase);
  for (int i = 0; i < 96; ++i) {
    // i / 24 numbers the half periods: sample 23 is in number 0 and high, 24 in number 1 and low,
    // 48 in number 2 and high again.
    if ((i / 24) % 2 == 0) {
      EXPECT_GT(whole[i], 0) << i;
    } else {
      EXPECT_LT(whole[i], 0) << i;
    }
  }
  phase = 0;
  // The cut at 37 falls inside the low half period of samples 24 to 47, so the second call must
  // begin with the 11 low samples still due.
  platform::square_wave(parts.data(), 37, 1000, 48000, &phase);
  platform::square_wave(parts.data() + 37, 59, 1000, 48000, &phase);
  EXPECT_EQ(parts, whole);
}

TEST(square_wave, no_tone_or_one_above_half_the_rate_is_silence) {
  // 24000 is exactly half the rate, so the limit itself must already be silent.
  for (unsigned f : {0u, 24000u, 30000u}) {
    // Filled with 7 first, so that a buffer left untouched does not pass for silence.
    std::vector<int16_t> out(64, 7);
    unsigned phase = 0;
    platform::square_wave(out.data(), 64, f, 48000, &phase);
    EXPECT_EQ(out, std::vector<int16_t>(64, 0)) << f;
  }
}

TEST(tone, without_an_audio_device_is_silent_and_never_fails) {
  // SDL has no driver of this name, so opening fails even on a machine with a sound card.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  host::tone(440);
  host::tone(0);
  EXPECT_FALSE(platform::sdl_audio_open());
  host::tone(880);  // no second attempt, no failure
  EXPECT_FALSE(platform::sdl_audio_open());
  host::tone(0);
  // The host's audio state outlives a test; the next one expects the device closed at its start.
  platform::sdl_shutdown();
}

TEST(tone, opens_the_audio_device_at_the_first_tone) {
  // SDL's dummy driver opens without any sound hardware.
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
  // mkstemp writes the real name over the six X's, so path must be a writable array; unlink uses
  // that name later.
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  // Keeps the real standard error, put back before the check so that a failure's message does not
  // land in the file.
  const int saved = dup(STDERR_FILENO);
  ASSERT_EQ(dup2(file, STDERR_FILENO), STDERR_FILENO);
  host::tone(659);
  host::tone(0);
  dup2(saved, STDERR_FILENO);
  close(saved);
  char text[512] = {};
  // Read from offset 0, since the duplicated descriptor shares its file offset with this one and
  // any text written would have moved it. The byte held back keeps text terminated.
  const ssize_t n = pread(file, text, sizeof text - 1, 0);
  close(file);
  unlink(path);
  EXPECT_EQ(n, 0) << text;
  platform::sdl_shutdown();
}

TEST(playback_device_in, a_card_counts_only_with_a_playback_device) {
  struct Case {
    std::vector<const char*> files;
    bool card;
  };
  // In ALSA's device names a final p means playback and a final c capture; the card and device
  // numbers do not matter, as pcmC1D3p shows.
  const Case cases[] = {
      {{"pcmC0D0p", "pcmC0D0c", "controlC0", "timer"}, true},
      {{"pcmC1D3p"}, true},
      {{"pcmC0D0c", "controlC0", "seq", "timer"}, false},  // capture alone
      {{"controlC0"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    char top[] = "/tmp/ondara_snd_XXXXXX";
    ASSERT_NE(mkdtemp(top), nullptr);
    // Empty ordinary files, so only their names can decide the answer.
    for (const char* f : c.files) std::fclose(std::fopen((std::string(top) + "/" + f).c_str(), "w"));
    EXPECT_EQ(platform::playback_device_in(top), c.card) << c.files.size() << " files";
    std::filesystem::remove_all(top);
  }
  EXPECT_FALSE(platform::playback_device_in("/nonexistent/snd"));
}

TEST(sound_server_drivers, try_pipewire_only_where_its_socket_is) {
  // A folder with a listening socket, a plain file and nothing under the names asked for.
  char top[] = "/tmp/ondara_servers_XXXXXX";
  ASSERT_NE(mkdtemp(top), nullptr);
  const std::string dir = top;
  const std::string socket_path = dir + "/pipewire-0";
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socket_path.c_str());
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(s, 1), 0);
  const std::string file_path = dir + "/a-file";
  std::fclose(std::fopen(file_path.c_str(), "w"));
  ASSERT_EQ(mkdir((dir + "/empty").c_str(), 0700), 0);

  struct Case {
    const char* pipewire_runtime_dir;  // nullptr: unset
    const char* xdg_runtime_dir;
    const char* remote;
    bool pipewire;
  };
  const std::string empty = dir + "/empty";
  // With no remote named, the socket looked for is pipewire-0. The fourth case shows that
  // PipeWire's own folder wins even when it holds no socket, with no second look in
  // XDG_RUNTIME_DIR.
  const Case cases[] = {
      {nullptr, top, nullptr, true},
      {nullptr, empty.c_str(), nullptr, false},             // no server there
      {nullptr, nullptr, nullptr, false},                   // no runtime folder at all
      {empty.c_str(), top, nullptr, false},                 // PipeWire's own folder first
      {top, empty.c_str(), nullptr, true},
      {nullptr, top, "a-file", false},                      // a file is no server
      {nullptr, empty.c_str(), socket_path.c_str(), true},  // an absolute remote
      {nullptr, top, "pipewire-1", false},
  };
  for (const Case& c : cases) {
    // A null value removes the variable, so that neither the previous case nor the user's session
    // leaks into this one.
    auto set = [](const char* name, const char* value) {
      if (value) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    };
    set("PIPEWIRE_RUNTIME_DIR", c.pipewire_runtime_dir);
    set("XDG_RUNTIME_DIR", c.xdg_runtime_dir);
    set("PIPEWIRE_REMOTE", c.remote);
    const std::string drivers = platform::sound_server_drivers();
    EXPECT_EQ(drivers, c.pipewire ? "pipewire,pulseaudio,jack" : "pulseaudio,jack")
        << "PIPEWIRE_RUNTIME_DIR " << (c.pipewire_runtime_dir ? c.pipewire_runtime_dir : "-")
        << ", XDG_RUNTIME_DIR " << (c.xdg_runtime_dir ? c.xdg_runtime_dir : "-")
        << ", PIPEWIRE_REMOTE " << (c.remote ? c.remote : "-");
  }
  unsetenv("PIPEWIRE_RUNTIME_DIR");
  unsetenv("XDG_RUNTIME_DIR");
  unsetenv("PIPEWIRE_REMOTE");
  // Closed only now, so the socket listens during every case. Closing leaves its name in the
  // folder, which remove_all then deletes.
  close(s);
  std::filesystem::remove_all(dir);
}

TEST(console_wait_key, returns_at_once_without_a_terminal) {
  const int null = open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0);
  // /dev/null is no terminal, whatever the test was started from. Standard input stays replaced
  // for the rest of the process.
  ASSERT_EQ(dup2(null, STDIN_FILENO), STDIN_FILENO);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(host::console_wait_key(), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
}

TEST(delay, waits_the_given_milliseconds_without_a_window) {
  const uint64_t t0 = host::now_ms();
  host::delay(30);
  const uint64_t waited = host::now_ms() - t0;
  // The lower bound is strict, while the upper one leaves room for a busy machine to wake the
  // process late.
  EXPECT_GE(waited, 30u);
  EXPECT_LT(waited, 200u);
}

}  // namespace
