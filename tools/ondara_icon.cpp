// ondara_icon DIR [--web]: draws the program's icon with its own graphics library and writes it
// as DIR/128x128/ondara.png and DIR/64x64/ondara.png (the 128 pixel picture, each 2 x 2 block
// averaged), and the 64 pixel one as DIR/window_icon.cpp, the window programs' own icon. With
// --web also the sizes a web page and its manifest ask for: 32x32 (each 4 x 4 block averaged),
// and 192x192, 256x256 and 512x512 (the 64 pixel picture taken 3 times, the 128 pixel one 2
// and 4 times, pixel for pixel). Run at build time; exit status 0 when every file was written.
//
// The picture: a light grey chart panel with the program's bevel and cyan title strip on the
// blue of its main screen, a dotted grid, and the physical, emotional and mental cycles (23,
// 28 and 33 days) as thick curves in light red, light green and light blue.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/display/frame.h"
#include "platform/graphics/graphics.h"
#include "platform/host.h"
#include "platform/machine.h"

// The graphics library's host: no window, no input, no time; drawing only.
namespace host {
bool open_display(char*, size_t) { return true; }
void close_display() {}
void poll() {}
void delay(unsigned) {}
uint64_t now_ms() { return 0; }
void tone(unsigned) {}
void today(int* day, int* month, int* year) {
  *day = 1;
  *month = 1;
  *year = 2000;
}
void console_write(const char*) {}
int console_wait_key() { return -1; }
bool may_alloc_block() { return true; }
bool may_register_graphics() { return true; }
bool mouse_driver_present() { return false; }
}  // namespace host

int ondara_main() { return 0; }

namespace {

constexpr int kSize = 128;

void draw_icon() {
  setviewport(0, 0, 639, 479, 1);
  setfillstyle(SOLID_FILL, BLUE);  // as the main screen's frame
  bar(0, 0, kSize - 1, kSize - 1);
  setfillstyle(SOLID_FILL, LIGHTGRAY);  // the panel
  bar(8, 12, 119, 115);
  setcolor(WHITE);  // raised bevel: white top and left, dark grey bottom and right
  line(8, 12, 119, 12);
  line(8, 12, 8, 115);
  line(9, 13, 118, 13);
  line(9, 13, 9, 114);
  setcolor(DARKGRAY);
  line(8, 115, 119, 115);
  line(119, 12, 119, 115);
  line(9, 114, 118, 114);
  line(118, 13, 118, 114);
  setfillstyle(SOLID_FILL, CYAN);  // the title strip
  bar(12, 16, 115, 25);
  setcolor(YELLOW);
  for (int x = 20; x <= 100; x += 16) line(x, 20, x + 8, 20);  // the title, as yellow dashes

  setviewport(14, 30, 113, 109, 1);  // the chart: 100 x 80
  setcolor(DARKGRAY);
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);  // the grid
  for (int x = 0; x <= 99; x += 11) line(x, 0, x, 79);
  for (int y = 0; y <= 79; y += 10) line(0, y, 99, y);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  line(0, 40, 99, 40);  // the zero line

  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  const struct {
    double period, phase;
    int colour;
  } cycles[] = {{23, 0.0, LIGHTRED}, {28, 9.0, LIGHTGREEN}, {33, 20.0, LIGHTBLUE}};
  for (const auto& c : cycles) {
    setcolor(c.colour);
    for (int x = 0; x <= 99; ++x) {
      const double day = x * 31.0 / 99.0 + c.phase;
      const int y = static_cast<int>(std::lround(40 - 32 * std::sin(2 * std::numbers::pi * day / c.period)));
      if (x == 0) moveto(x, y);
      else lineto(x, y);
    }
  }
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

// The square picture of the given size averaged over factor x factor blocks.
std::vector<uint32_t> averaged(const std::vector<uint32_t>& rgb, int size, int factor) {
  const int n = size / factor;
  const uint32_t blocks = static_cast<uint32_t>(factor * factor);
  std::vector<uint32_t> out(static_cast<size_t>(n) * n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      uint32_t sum[3] = {0, 0, 0};
      for (int k = 0; k < factor * factor; ++k) {
        const uint32_t c = rgb[(factor * y + k / factor) * size + factor * x + k % factor];
        for (int i = 0; i < 3; ++i) sum[i] += (c >> (16 - 8 * i)) & 0xFF;
      }
      out[y * n + x] = (sum[0] + blocks / 2) / blocks << 16 | (sum[1] + blocks / 2) / blocks << 8 |
                       (sum[2] + blocks / 2) / blocks;
    }
  }
  return out;
}

// The square picture of the given size with every pixel taken factor x factor times.
std::vector<uint32_t> enlarged(const std::vector<uint32_t>& rgb, int size, int factor) {
  const int n = size * factor;
  std::vector<uint32_t> out(static_cast<size_t>(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) out[y * n + x] = rgb[(y / factor) * size + x / factor];
  return out;
}

// Writes size x size RGB pixels as a PNG file, making its folder first.
bool write_icon(const std::filesystem::path& file, int size, const std::vector<uint32_t>& rgb) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  return platform::write_png(file.c_str(), rgb.data(), size, size, nullptr);
}

// Writes the size x size picture as C++ source for the window programs, the pixels opaque
// 0xAARRGGBB words: `extern const uint32_t ondara_window_icon[]` and its size.
bool write_window_icon(const std::filesystem::path& file, int size, const std::vector<uint32_t>& rgb) {
  FILE* out = std::fopen(file.c_str(), "w");
  if (!out) return false;
  std::fprintf(out, "// The window's icon, written by ondara_icon.\n#include <cstdint>\n\n");
  std::fprintf(out, "extern const int ondara_window_icon_size = %d;\n", size);
  std::fprintf(out, "extern const uint32_t ondara_window_icon[%d] = {\n", size * size);
  for (int i = 0; i < size * size; ++i) {
    std::fprintf(out, "0x%08X,%s", 0xFF000000u | rgb[i], i % 8 == 7 ? "\n" : " ");
  }
  std::fprintf(out, "};\n");
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool web = argc == 3 && std::string(argv[2]) == "--web";
  if (argc != 2 && !web) {
    std::fprintf(stderr, "usage: %s DIR [--web]\n", argv[0]);
    return 2;
  }
  const auto pc = std::make_unique<platform::Machine>();  // the PC the icon is drawn on
  const platform::MachineBinding bound(*pc);
  registerbgidriver(&EGAVGA_driver);
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  if (graphresult() != grOk) {
    std::fprintf(stderr, "ondara_icon: the graphics mode cannot be entered\n");
    return 1;
  }
  draw_icon();

  std::vector<uint32_t> big(kSize * kSize), small((kSize / 2) * (kSize / 2));
  const uint8_t* frame = platform::frame_pixels();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) big[y * kSize + x] = platform::palette_colour(frame[y * platform::kFrameWidth + x]);
  for (int y = 0; y < kSize / 2; ++y) {
    for (int x = 0; x < kSize / 2; ++x) {
      uint32_t sum[3] = {0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        const uint32_t c = big[(2 * y + k / 2) * kSize + 2 * x + k % 2];
        for (int i = 0; i < 3; ++i) sum[i] += (c >> (16 - 8 * i)) & 0xFF;
      }
      small[y * (kSize / 2) + x] = (sum[0] + 2) / 4 << 16 | (sum[1] + 2) / 4 << 8 | (sum[2] + 2) / 4;
    }
  }
  const std::filesystem::path dir = argv[1];
  if (!write_icon(dir / "128x128" / "ondara.png", kSize, big) ||
      !write_icon(dir / "64x64" / "ondara.png", kSize / 2, small) ||
      !write_window_icon(dir / "window_icon.cpp", kSize / 2, small) ||
      (web && (!write_icon(dir / "32x32" / "ondara.png", kSize / 4, averaged(big, kSize, 4)) ||
               !write_icon(dir / "192x192" / "ondara.png", 192, enlarged(small, kSize / 2, 3)) ||
               !write_icon(dir / "256x256" / "ondara.png", 256, enlarged(big, kSize, 2)) ||
               !write_icon(dir / "512x512" / "ondara.png", 512, enlarged(big, kSize, 4))))) {
    std::fprintf(stderr, "ondara_icon: cannot write the icons into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
