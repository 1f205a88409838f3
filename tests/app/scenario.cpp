#include "tests/app/scenario.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "platform/host.h"
#include "toolkit/draw.h"

namespace scenario {
namespace {

std::function<void()> reference_draw;
Frame reference_frame;

Frame copy_frame() {
  const uint8_t* p = platform::frame_pixels();
  return Frame(p, p + platform::kFramePixels);
}

int reference_entry() {
  start_graphics();
  reference_draw();
  reference_frame = copy_frame();
  return 0;
}

struct Box {
  int x1 = 640, y1 = 480, x2 = -1, y2 = -1;
  bool empty() const { return x2 < 0; }
};

Box glyph_box(const Frame& glyphs) {
  Box b;
  for (int y = 0; y < platform::kFrameHeight; ++y) {
    for (int x = 0; x < platform::kFrameWidth; ++x) {
      if (glyphs[y * platform::kFrameWidth + x] == 0) continue;
      b.x1 = std::min(b.x1, x);
      b.y1 = std::min(b.y1, y);
      b.x2 = std::max(b.x2, x);
      b.y2 = std::max(b.y2, y);
    }
  }
  return b;
}

::testing::AssertionResult compare_text(const Frame& screen, const TextPlace& place,
                                        const std::string& text, int colour, bool exact) {
  const Frame glyphs = render_text(place, text);
  const Box b = glyph_box(glyphs);
  if (b.empty()) return ::testing::AssertionFailure() << "\"" << text << "\" draws no pixel";
  int wrong = 0;
  std::string first;
  for (int y = b.y1; y <= b.y2; ++y) {
    for (int x = b.x1; x <= b.x2; ++x) {
      const bool glyph = glyphs[y * platform::kFrameWidth + x] != 0;
      const bool coloured = px(screen, x, y) == colour;
      if (glyph ? coloured : (!exact || !coloured)) continue;
      if (++wrong == 1) {
        first = "(" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                std::to_string(px(screen, x, y)) + (glyph ? " on a glyph" : " off the glyphs");
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" in colour " << colour << ": "
                                       << wrong << " pixels wrong, first " << first;
}

}  // namespace

platform::RunResult run(const platform::Script& script) {
  return platform::run_script(script, ondara_main, nullptr);
}

platform::Script& leave_splash(platform::Script& script) {
  return script.wait(100).click(330, 245).wait(1000);
}

platform::Script& capture(platform::Script& script, Frame* out) {
  return script.call([out] { *out = copy_frame(); });
}

platform::Script& enter_forecast(platform::Script& script, int preset_length,
                                 const std::string& text) {
  script.click(370, 443).wait(440);
  for (int i = 0; i < preset_length; ++i) script.key_name("backspace").wait(200);
  if (!text.empty()) script.type(text);
  return script.key_name("enter").wait(600);
}

int px(const Frame& frame, int x, int y) {
  return frame.at(static_cast<size_t>(y) * platform::kFrameWidth + x);
}

Frame render(const std::function<void()>& draw) {
  reference_draw = draw;
  reference_frame.assign(platform::kFramePixels, 0);
  platform::run_script(platform::Script{}, reference_entry, nullptr);
  return reference_frame;
}

Frame render_text(const TextPlace& place, const std::string& text) {
  return render([&] {
    setviewport(place.left, place.top, place.right, place.bottom, place.clip);
    settextstyle(place.font, place.direction, place.size);
    settextjustify(place.horiz, place.vert);
    setcolor(15);
    outtextxy(place.x, place.y, text.c_str());
  });
}

::testing::AssertionResult text_drawn(const Frame& screen, const TextPlace& place,
                                      const std::string& text, int colour) {
  return compare_text(screen, place, text, colour, true);
}

::testing::AssertionResult text_covered(const Frame& screen, const TextPlace& place,
                                        const std::string& text, int colour) {
  return compare_text(screen, place, text, colour, false);
}

int count_colour(const Frame& frame, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += px(frame, x, y) == colour;
  }
  return n;
}

std::string first_differences(const Frame& a, const Frame& b, int limit) {
  std::string out;
  int shown = 0;
  for (int i = 0; i < platform::kFramePixels && shown < limit; ++i) {
    if (a.at(i) == b.at(i)) continue;
    out += "(" + std::to_string(i % platform::kFrameWidth) + "," +
           std::to_string(i / platform::kFrameWidth) + ") " + std::to_string(a[i]) + "->" +
           std::to_string(b[i]) + " ";
    ++shown;
  }
  return out;
}

std::string param_name(const std::string& text) {
  std::string name;
  for (const char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name.empty() ? "empty" : name;
}

std::string write_archive(const std::string& contents) {
  char dir[] = "/tmp/ondara_archive_XXXXXX";
  if (mkdtemp(dir) == nullptr) return {};
  const std::string path = std::string(dir) + "/NOMI.RTM";
  std::ofstream(path, std::ios::binary) << contents;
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
