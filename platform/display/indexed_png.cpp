// The layout of a 4-bit palette PNG around image data that the caller compresses: the rows as
// the PNG holds them before compression, and the file's chunks (signature, IHDR, PLTE, IDAT,
// IEND, each with its CRC-32) around the zlib stream of those rows. In every build: the
// browser compresses with its own zlib (CompressionStream), which the page's download of the
// screen uses; the native programs compress with libdeflate (frame_png.cpp).
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display/frame.h"

namespace platform {

namespace {

// The CRC-32 of PNG chunks (ISO 3309, the polynomial 0xEDB88320 reflected), by a table of the
// 256 byte values.
constexpr std::array<uint32_t, 256> crc_table() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = crc_table();

void put_u32(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v >> 24));
  out->push_back(static_cast<uint8_t>(v >> 16));
  out->push_back(static_cast<uint8_t>(v >> 8));
  out->push_back(static_cast<uint8_t>(v));
}

// Appends one chunk: its length, its type, its data and the CRC of type and data.
void put_chunk(std::vector<uint8_t>* out, const char type[4], const uint8_t* data, size_t size) {
  put_u32(out, static_cast<uint32_t>(size));
  const size_t from = out->size();
  out->insert(out->end(), type, type + 4);
  if (size > 0) out->insert(out->end(), data, data + size);
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < out->size(); ++i) crc = kCrcTable[(crc ^ (*out)[i]) & 0xFFu] ^ (crc >> 8);
  put_u32(out, crc ^ 0xFFFFFFFFu);
}

}  // namespace

void pack_indexed_row(const uint8_t* indices, int width, uint8_t* out) {
  const size_t pairs = static_cast<size_t>(width) / 2;
  for (size_t b = 0; b < pairs; ++b) {
    out[b] = static_cast<uint8_t>((indices[2 * b] & 15) << 4 | (indices[2 * b + 1] & 15));
  }
  // An odd width: the last byte holds one pixel, in its high half.
  if (width % 2 != 0) out[pairs] = static_cast<uint8_t>((indices[2 * pairs] & 15) << 4);
}

std::vector<uint8_t> indexed_png_rows(const uint8_t* indices, int width, int height) {
  if (indices == nullptr || width <= 0 || height <= 0) return {};
  const size_t row_bytes = (static_cast<size_t>(width) + 1) / 2;
  std::vector<uint8_t> rows((row_bytes + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    uint8_t* row = &rows[(row_bytes + 1) * static_cast<size_t>(y)];
    row[0] = 0;  // filter: none
    pack_indexed_row(indices + static_cast<size_t>(y) * static_cast<size_t>(width), width, row + 1);
  }
  return rows;
}

std::vector<uint8_t> indexed_png_file(const uint8_t* zlib_stream, size_t size, int width,
                                      int height, const uint32_t palette[16]) {
  if (zlib_stream == nullptr || size == 0 || width <= 0 || height <= 0) return {};
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put_u32(&header, static_cast<uint32_t>(width));
  put_u32(&header, static_cast<uint32_t>(height));
  // 4 bits a pixel, colour type 3 (palette), deflate, filter method 0, no interlace.
  header.insert(header.end(), {4, 3, 0, 0, 0});
  put_chunk(&out, "IHDR", header.data(), header.size());
  uint8_t colours[16 * 3];
  for (int i = 0; i < 16; ++i) {
    colours[3 * i] = static_cast<uint8_t>(palette[i] >> 16);
    colours[3 * i + 1] = static_cast<uint8_t>(palette[i] >> 8);
    colours[3 * i + 2] = static_cast<uint8_t>(palette[i]);
  }
  put_chunk(&out, "PLTE", colours, sizeof colours);
  put_chunk(&out, "IDAT", zlib_stream, size);
  put_chunk(&out, "IEND", nullptr, 0);
  return out;
}

}  // namespace platform
