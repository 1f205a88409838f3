// Pictures as PCX files: version 5 (PC Paintbrush 3.0 and later), run-length encoded, the
// 16-colour VGA layout of four one-bit planes per scan line with the palette in the header,
// as the PC's paint programs wrote a 640 x 480 screen.
//
// Not written: the 256-colour form (one eight-bit plane and a palette at the end of the file).
#include <algorithm>
#include <vector>

#include "platform/display/frame.h"

namespace platform {
namespace {

constexpr int kHeaderSize = 128;
constexpr int kPlanes = 4;

void put16(uint8_t* at, int value) {
  at[0] = static_cast<uint8_t>(value & 0xFF);
  at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Appends one plane's bytes of a scan line, run-length encoded: a run of 2..63 equal bytes,
// or a single byte with its two top bits set, as a count byte (0xC0 + n) and the value; any
// other single byte as itself.
void encode_run_lengths(const uint8_t* bytes, int count, std::vector<uint8_t>* out) {
  int i = 0;
  while (i < count) {
    const uint8_t value = bytes[i];
    int n = 1;
    while (i + n < count && n < 63 && bytes[i + n] == value) ++n;
    if (n > 1 || value >= 0xC0) out->push_back(static_cast<uint8_t>(0xC0 | n));
    out->push_back(value);
    i += n;
  }
}

}  // namespace

std::vector<uint8_t> encode_pcx(const uint8_t* indices, int width, int height) {
  // Each plane's line is a whole, even number of bytes, as readers expect.
  const int line_bytes = ((width + 15) / 16) * 2;
  std::vector<uint8_t> out(kHeaderSize, 0);
  out[0] = 0x0A;  // PCX
  out[1] = 5;     // version 5: with a palette
  out[2] = 1;     // run-length encoded
  out[3] = 1;     // one bit per pixel in each plane
  put16(&out[4], 0);
  put16(&out[6], 0);
  put16(&out[8], width - 1);
  put16(&out[10], height - 1);
  put16(&out[12], 96);  // dots per inch, as a VGA screen
  put16(&out[14], 96);
  for (int i = 0; i < 16; ++i) {
    const uint32_t c = palette_colour(i);
    out[16 + 3 * i + 0] = static_cast<uint8_t>(c >> 16);
    out[16 + 3 * i + 1] = static_cast<uint8_t>(c >> 8);
    out[16 + 3 * i + 2] = static_cast<uint8_t>(c);
  }
  out[65] = kPlanes;
  put16(&out[66], line_bytes);
  put16(&out[68], 1);  // a colour palette
  put16(&out[70], width);
  put16(&out[72], height);

  out.reserve(out.size() + static_cast<size_t>(height) * kPlanes * line_bytes / 4);
  std::vector<uint8_t> plane(static_cast<size_t>(line_bytes));
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = indices + static_cast<size_t>(y) * width;
    for (int p = 0; p < kPlanes; ++p) {
      std::fill(plane.begin(), plane.end(), uint8_t{0});
      for (int x = 0; x < width; ++x) {
        if ((row[x] >> p) & 1) plane[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      }
      encode_run_lengths(plane.data(), line_bytes, &out);
    }
  }
  return out;
}

}  // namespace platform
