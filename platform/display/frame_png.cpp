// PNG pictures into memory or into a file: pictures of colour indices (the frame, the scripted
// host's shots, the print key's files) as palette PNGs of 4 bits a pixel, their rows
// compressed by libdeflate and laid out by indexed_png.cpp; pictures of colours (the program's
// icon) as RGB PNGs through libpng (native builds only: the browser build has neither
// library).
#include <libdeflate.h>
#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/display/frame.h"
#include "platform/display/whole_file.h"

namespace platform {

namespace {

// libdeflate's level for the palette pictures: about twice as fast as zlib's default level on
// a frame, into slightly fewer bytes.
constexpr int kDeflateLevel = 6;

// libpng's output callbacks: the encoded bytes are appended to a vector.
void append_to_vector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void no_flush(png_structp) {}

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

std::vector<uint8_t> encode_indexed_png(const uint8_t* indices, int width, int height) {
  // Rows of a palette picture are not filtered (indexed_png_rows): a filter predicts colours,
  // not indices.
  const std::vector<uint8_t> rows = indexed_png_rows(indices, width, height);
  if (rows.empty()) return {};
  const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
      libdeflate_alloc_compressor(kDeflateLevel), &libdeflate_free_compressor);
  if (!compressor) return {};
  std::vector<uint8_t> stream(libdeflate_zlib_compress_bound(compressor.get(), rows.size()));
  const size_t size = libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(),
                                               stream.data(), stream.size());
  if (size == 0) return {};
  uint32_t palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = palette_colour(i);
  return indexed_png_file(stream.data(), size, width, height, palette);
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
