// PNG pictures: colours encoded as an RGB PNG with libpng, into memory or into a file. The
// scripted host's shots of the frame and the program's icon are written through it (native
// builds only: the browser build has no libpng).
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/display/frame.h"

namespace platform {

namespace {

// libpng's output callbacks: the encoded bytes are appended to a vector.
void append_to_vector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

}  // namespace

std::vector<uint8_t> encode_png(const uint32_t* rgb, int width, int height) {
  if (rgb == nullptr || width <= 0 || height <= 0) return {};
  std::vector<uint8_t> out;
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append_to_vector, no_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = rgb + static_cast<size_t>(y) * static_cast<size_t>(width);
    for (int x = 0; x < width; ++x) {
      row[x * 3 + 0] = static_cast<png_byte>(src[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool write_png(const char* path, const uint32_t* rgb, int width, int height, std::string* error) {
  const std::vector<uint8_t> bytes = encode_png(rgb, width, height);
  if (bytes.empty()) {
    if (error) *error = "cannot encode the picture (out of memory)";
    return false;
  }
  FILE* file = std::fopen(path, "wb");
  if (!file) {
    if (error) *error = std::string("cannot open ") + path + " for writing";
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!(written && closed)) {
    if (error) *error = std::string("cannot write ") + path;
    return false;
  }
  return true;
}

bool write_frame_png(const char* path, const uint8_t* indices, std::string* error) {
  std::vector<uint32_t> rgb(kFramePixels);
  indices_to_rgb(indices, rgb.data(), kFramePixels);
  return write_png(path, rgb.data(), kFrameWidth, kFrameHeight, error);
}

}  // namespace platform
