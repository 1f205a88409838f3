/*
 * Holds the bound machine's frame and the record of what changed in it, and turns colour indices
 * into colours. The pixel pointer records no writes, so code that draws through it has to call a
 * touch function afterwards. A touch moves the generation and widens a single band of rows; taking
 * the band empties it but leaves the generation alone.
 */
#include "platform/display/frame.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/machine.h"

namespace platform {
namespace {

constexpr uint32_t kVgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace

uint8_t* frame_pixels() { return machine().display.pixels; }

uint32_t default_palette_colour(int index) { return kVgaPalette[index & 15]; }

uint32_t palette_colour(int index) {
  index &= 15;
  // One lookup, not a chain: with palette_zero at 4, index 0 gives 0xAA0000, and index 4 keeps its
  // own colour.
  return index == 0 ? kVgaPalette[machine().display.palette_zero] : kVgaPalette[index];
}

int palette_zero() { return machine().display.palette_zero; }

void set_palette_zero(int index) {
  index &= 15;
  DisplayMemory& display = machine().display;
  if (display.palette_zero != index) {
    display.palette_zero = index;
    // Pixels of index 0 may lie in any row, so the whole frame is marked.
    touch_display();
  }
}

uint64_t display_generation() { return machine().display.generation; }
void touch_display() { touch_display_rows(0, kFrameHeight - 1); }

void touch_display_rows(int64_t y1, int64_t y2) {
  DisplayMemory& display = machine().display;
  ++display.generation;
  if (y1 > y2) std::swap(y1, y2);
  // Cut while still 64-bit, so the casts to int below lose nothing: -5..1000 becomes 0..479.
  y1 = std::max<int64_t>(y1, 0);
  y2 = std::min<int64_t>(y2, kFrameHeight - 1);
  if (y1 > y2) return;  // wholly outside the frame
  RowBand& c = display.changed;
  if (c.empty()) {
    c = {static_cast<int>(y1), static_cast<int>(y2)};
  } else {
    // The band also takes in the rows between: 10..20 and then 100..110 gives 10..110.
    c.y1 = std::min(c.y1, static_cast<int>(y1));
    c.y2 = std::max(c.y2, static_cast<int>(y2));
  }
}

RowBand take_changed_rows() {
  DisplayMemory& display = machine().display;
  const RowBand band = display.changed;
  display.changed = RowBand{};
  return band;
}

void clear_frame() {
  DisplayMemory& display = machine().display;
  std::memset(display.pixels, 0, sizeof display.pixels);
  display.palette_zero = 0;
  touch_display();
}

void indices_to_rgb(const uint8_t* indices, uint32_t* rgb, int count) {
  uint32_t lut[16];
  for (int i = 0; i < 16; ++i) lut[i] = palette_colour(i);
  for (int i = 0; i < count; ++i) rgb[i] = lut[indices[i] & 15];
}

std::vector<uint8_t> enlarge_picture(const uint8_t* indices, int width, int height, int scale) {
  const size_t out_width = static_cast<size_t>(width) * scale;
  std::vector<uint8_t> out(out_width * height * scale);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = out.data() + static_cast<size_t>(y) * scale * out_width;
    for (int x = 0; x < width; ++x) std::memset(row + static_cast<size_t>(x) * scale, indices[y * width + x], scale);
    // Only the first output row is built pixel by pixel; the other scale - 1 copy it.
    for (int k = 1; k < scale; ++k) std::memcpy(row + k * out_width, row, out_width);
  }
  return out;
}

}  // namespace platform
