/*
 * Keeps one frame of colour indices in memory, with a 16-colour palette whose entry 0 can be
 * redirected, and turns indices into RGB values or a PNG file. Drawing goes straight through the
 * pointer from frame_pixels, which leaves the generation alone, so touch_display must follow for
 * the change to show there. Both converters take the caller's indices but colour them with the
 * palette state at the time of the call.
 */
#include "platform/frame.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// The display memory: the frame and the state of the palette's entry 0.
struct Display {
  uint8_t pixels[kFramePixels] = {};  // colour indices 0..15
  int palette_zero = 0;               // default-palette index that entry 0 shows
  uint64_t generation = 1;            // moves at every visible change
};
Display display;

constexpr uint32_t kVgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace

uint8_t* frame_pixels() { return display.pixels; }

uint32_t default_palette_colour(int index) { return kVgaPalette[index & 15]; }

// Only entry 0 is redirected: after set_palette_zero(1), indices 0 and 16 (masked to 0) give
// 0x0000AA, and index 1 still does too.
uint32_t palette_colour(int index) {
  index &= 15;
  return index == 0 ? kVgaPalette[display.palette_zero] : kVgaPalette[index];
}

int palette_zero() { return display.palette_zero; }

void set_palette_zero(int index) {
  index &= 15;
  // Setting the same index again leaves the generation as it is.
  if (display.palette_zero != index) {
    display.palette_zero = index;
    ++display.generation;
  }
}

uint64_t display_generation() { return display.generation; }
void touch_display() { ++display.generation; }

void clear_frame() {
  std::memset(display.pixels, 0, sizeof display.pixels);
  display.palette_zero = 0;
  ++display.generation;
}

void indices_to_rgb(const uint8_t* indices, uint32_t* rgb, int count) {
  // The palette is resolved once for the whole run; masking each index keeps bytes above 15 inside
  // the table.
  uint32_t lut[16];
  for (int i = 0; i < 16; ++i) lut[i] = palette_colour(i);
  for (int i = 0; i < count; ++i) rgb[i] = lut[indices[i] & 15];
}

bool write_frame_png(const char* path, const uint8_t* indices, std::string* error) {
  FILE* file = std::fopen(path, "wb");
  if (!file) {
    if (error) *error = std::string("cannot open ") + path + " for writing";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    if (error) *error = "out of memory";
    return false;
  }
  // Built before setjmp, so that a libpng error jumping back there finds the row intact and the
  // return frees it.
  std::vector<png_byte> row(kFrameWidth * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    if (error) *error = std::string("cannot write ") + path;
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kFrameWidth, kFrameHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  uint32_t lut[16];
  for (int i = 0; i < 16; ++i) lut[i] = palette_colour(i);
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      const uint32_t c = lut[indices[y * kFrameWidth + x] & 15];
      // Red goes first: 0xAA5500 becomes the bytes AA, 55, 00.
      row[x * 3 + 0] = static_cast<png_byte>(c >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(c >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only here, so a full disk can first show as a failing
  // fclose.
  const bool ok = std::fclose(file) == 0;
  if (!ok && error) *error = std::string("cannot write ") + path;
  return ok;
}

}  // namespace platform
