// PNG pictures with libpng, into memory or into a file: pictures of colour indices (the frame,
// the scripted host's shots, the print key's files) as palette PNGs of 4 bits a pixel, and
// pictures of colours (the program's icon) as RGB PNGs (native builds only: the browser build
// has no libpng).
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/display/frame.h"
#include "platform/display/whole_file.h"

namespace platform {

namespace {

// libpng's output callbacks: the encoded bytes are appended to a vector.
void append_to_vector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

// The bit depth and the colours a pixel of each kind of picture holds.
enum class PixelKind { rgb, indexed };

// Encodes width x height pixels: 0xRRGGBB (rgb) or colour indices read by their low 4 bits
// (indexed, two pixels a byte, the current palette as the PNG's). Empty when libpng fails.
std::vector<uint8_t> encode(PixelKind kind, const void* pixels, int width, int height) {
  std::vector<uint8_t> out;
  const bool indexed = kind == PixelKind::indexed;
  const size_t row_bytes = indexed ? (static_cast<size_t>(width) + 1) / 2 : static_cast<size_t>(width) * 3;
  std::vector<png_byte> row(row_bytes);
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
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               indexed ? 4 : 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
      const uint32_t colour = palette_colour(i);
      palette[i] = png_color{static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                             static_cast<png_byte>(colour)};
    }
    png_set_PLTE(png, info, palette, 16);
    // Rows of a palette picture are not filtered: a filter predicts colours, not indices.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  }
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const size_t first = static_cast<size_t>(y) * static_cast<size_t>(width);
    if (indexed) {
      pack_indexed_row(static_cast<const uint8_t*>(pixels) + first, width, row.data());
    } else {
      const uint32_t* src = static_cast<const uint32_t*>(pixels) + first;
      for (int x = 0; x < width; ++x) {
        row[x * 3 + 0] = static_cast<png_byte>(src[x] >> 16);
        row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
        row[x * 3 + 2] = static_cast<png_byte>(src[x]);
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool write_bytes(const char* path, const std::vector<uint8_t>& bytes, std::string* error) {
  if (bytes.empty()) {
    if (error) *error = "cannot encode the picture (out of memory)";
    return false;
  }
  const int err = save_file_whole(path, bytes, true);
  if (err != 0) {
    if (error) *error = std::string("cannot write ") + path + ": " + whole_file_error(err);
    return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> encode_png(const uint32_t* rgb, int width, int height) {
  if (rgb == nullptr || width <= 0 || height <= 0) return {};
  return encode(PixelKind::rgb, rgb, width, height);
}

std::vector<uint8_t> encode_indexed_png(const uint8_t* indices, int width, int height) {
  if (indices == nullptr || width <= 0 || height <= 0) return {};
  return encode(PixelKind::indexed, indices, width, height);
}

bool write_png(const char* path, const uint32_t* rgb, int width, int height, std::string* error) {
  return write_bytes(path, encode_png(rgb, width, height), error);
}

bool write_indexed_png(const char* path, const uint8_t* indices, int width, int height,
                       std::string* error) {
  return write_bytes(path, encode_indexed_png(indices, width, height), error);
}

bool write_frame_png(const char* path, const uint8_t* indices, std::string* error) {
  return write_indexed_png(path, indices, kFrameWidth, kFrameHeight, error);
}

}  // namespace platform
