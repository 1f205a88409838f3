// Helpers for the whole-program scenarios: run the program on the scripted virtual PC, keep
// the frame at chosen moments, and render reference texts with the graphics library on a
// black screen of their own to compare a text's pixels with what the program drew.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/state.h"
#include "platform/hosts/script/script_host.h"
#include "tests/support/frame.h"
#include "tests/support/glyphs.h"

namespace scenario {

// The frame helpers and the text places of tests/support/, by their short names here too.
using test_support::at;
using test_support::count_colour;
using test_support::first_differences;
using test_support::Frame;
using test_support::px;
using test_support::TextPlace;

// Runs the program (with these options) under the script on a fresh virtual PC and a fresh
// state record; a test fails when calls of the script (the checks and captures inside them)
// never ran because the program ended first.
platform::RunResult run(const platform::Script& script, const ProgramOptions& options = {});
// The same for a script whose last calls may come after the program's end on purpose (what
// a run left, kept only while the program runs).
platform::RunResult run_maybe_ending(const platform::Script& script,
                                     const ProgramOptions& options = {});

// The state record of the program that run runs: the current run's in probes, the last run's
// after it.
ProgramState& program();

// Appends: leave the splash with a click on OK, then wait until the main screen is up.
// The script's clock stands 1160 ms after the start afterwards.
platform::Script& leave_splash(platform::Script& script);

// Appends a probe that copies the frame into *out at that moment.
platform::Script& capture(platform::Script& script, Frame* out);

// Appends: open the forecast field, remove the preset text (preset_length characters), type
// text and confirm it with Enter. Takes 1100 + 200 * preset_length + 250 * text length ms.
platform::Script& enter_forecast(platform::Script& script, int preset_length,
                                 const std::string& text);

// The frame of the text drawn in white at its place on a black screen.
Frame render_text(const TextPlace& place, const std::string& text);

// Renders with an arbitrary drawing function after the graphics mode has been entered.
Frame render(const std::function<void()>& draw);

// The text's glyph pixels are exactly the pixels of the colour inside their bounding box.
::testing::AssertionResult text_drawn(const Frame& screen, const TextPlace& place,
                                      const std::string& text, int colour);
// Every glyph pixel of the text has the colour (other pixels of the colour may be near).
::testing::AssertionResult text_covered(const Frame& screen, const TextPlace& place,
                                        const std::string& text, int colour);

// A test name made of a case's text: letters and digits kept, everything else '_'.
std::string param_name(const std::string& text);

// A names archive file with these lines, in a temporary directory; removed at exit.
std::string write_archive(const std::string& contents);

}  // namespace scenario
