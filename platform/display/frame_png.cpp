// The frame as a PNG file (native builds only: the browser build has no libpng).
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/display/frame.h"

namespace platform {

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
      row[x * 3 + 0] = static_cast<png_byte>(c >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(c >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  const bool ok = std::fclose(file) == 0;
  if (!ok && error) *error = std::string("cannot write ") + path;
  return ok;
}

}  // namespace platform
