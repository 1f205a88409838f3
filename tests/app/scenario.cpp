/*
 * Runs the whole program under a script and renders reference pictures to compare its screens
 * with. Each program run gets a new state record at file scope, which stays readable after the
 * run. The script helpers only append steps to the caller's script; nothing happens until a run
 * plays them. References use the same scripted host with an empty script, and the drawing function
 * and its frame pass through file-scope variables.
 */
#include "tests/app/scenario.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "app/program.h"
#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "toolkit/draw.h"

namespace scenario {
namespace {

std::unique_ptr<ProgramState> program_state = std::make_unique<ProgramState>();

// reference_entry takes no arguments, so render hands it the drawing function here and collects
// the picture from reference_frame.
std::function<void()> reference_draw;
Frame reference_frame;

int reference_entry() {
  start_graphics();
  reference_draw();
  reference_frame = test_support::frame_copy();
  return 0;
}

}  // namespace

platform::RunResult run_maybe_ending(const platform::Script& script, const ProgramOptions& options) {
  // Destroys the previous record, so a reference obtained from program() must not be kept across
  // runs.
  program_state = std::make_unique<ProgramState>(options);
  return platform::run_script(script, [] { return run_ondara(*program_state); }, nullptr);
}

platform::RunResult run(const platform::Script& script, const ProgramOptions& options) {
  platform::RunResult r = run_maybe_ending(script, options);
  // A check inside a call of the script checks nothing when the program ended before it.
  EXPECT_EQ(r.calls_not_run, 0u) << "calls of the script never ran: the program ended first";
  return r;
}

ProgramState& program() { return *program_state; }

platform::Script& leave_splash(platform::Script& script) {
  return script.wait(100).click(330, 245).wait(1000);
}

platform::Script& capture(platform::Script& script, Frame* out) {
  // Only the pointer is stored: *out must outlive the run and stays unchanged until the probe
  // runs.
  return script.call([out] { *out = test_support::frame_copy(); });
}

platform::Script& enter_forecast(platform::Script& script, int preset_length,
                                 const std::string& text) {
  script.click(370, 443).wait(440);
  for (int i = 0; i < preset_length; ++i) script.key_name("backspace").wait(200);
  if (!text.empty()) script.type(text);
  return script.key_name("enter").wait(600);
}

Frame render(const std::function<void()>& draw) {
  reference_draw = draw;
  // Cleared first, so that an entry that stops early cannot hand back the previous call's picture.
  reference_frame.assign(platform::kFramePixels, 0);
  platform::run_script(platform::Script{}, reference_entry, nullptr);
  return reference_frame;
}

Frame render_text(const TextPlace& place, const std::string& text) {
  Frame glyphs;
  // The glyphs are taken inside the drawing call, while graphics mode is active; render's own
  // frame is dropped.
  render([&] { glyphs = test_support::text_glyphs(place, text); });
  return glyphs;
}

::testing::AssertionResult text_drawn(const Frame& screen, const TextPlace& place,
                                      const std::string& text, int colour) {
  return test_support::glyphs_drawn(screen, render_text(place, text), text, colour);
}

::testing::AssertionResult text_covered(const Frame& screen, const TextPlace& place,
                                        const std::string& text, int colour) {
  return test_support::glyphs_covered(screen, render_text(place, text), text, colour);
}

std::string param_name(const std::string& text) {
  std::string name;
  // The cast matters because isalnum is undefined for negative char values. "1-4-1994" becomes
  // "1_4_1994", as would "1/4/1994", so the cases of one suite need texts that still differ
  // afterwards.
  for (const char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name.empty() ? "empty" : name;
}

std::string write_archive(const std::string& contents) {
  char dir[] = "/tmp/ondara_archive_XXXXXX";
  if (mkdtemp(dir) == nullptr) return {};
  std::string path = std::string(dir) + "/NOMI.RTM";
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary) << contents;
  // Constructed before the exit handler is registered, so the handler runs before this list is
  // destroyed. The handler removes each file first, since rmdir needs an empty directory.
  static std::vector<std::string> made;
  made.push_back(path);
  static const bool cleanup = [] {
    std::atexit([] {
      for (const std::string& p : made) {
        std::remove(p.c_str());
        rmdir(p.substr(0, p.rfind('/')).c_str());
      }
    });
    return true;
  }();
  (void)cleanup;
  return path;
}

}  // namespace scenario
