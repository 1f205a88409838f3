// The PNG writer, read back with libpng's own reader and with ImageMagick.
#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/display/frame.h"

namespace {

struct Decoded {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB
};

Decoded decode(const std::vector<uint8_t>& bytes) {
  Decoded d;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return d;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return d;
  d.ok = true;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
    d.rgb.push_back(uint32_t{pixels[i]} << 16 | uint32_t{pixels[i + 1]} << 8 | pixels[i + 2]);
  }
  return d;
}

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The IHDR's bit depth and colour type: bytes 24 and 25 of a PNG (signature 8, chunk length 4,
// "IHDR" 4, width 4, height 4).
std::pair<int, int> depth_and_type(const std::vector<uint8_t>& png) {
  return png.size() > 25 ? std::make_pair(int{png[24]}, int{png[25]}) : std::make_pair(-1, -1);
}

// A PNG file decoded by ImageMagick into 0xRRGGBB pixels.
std::vector<uint32_t> magick_pixels(const std::filesystem::path& file) {
  const std::string command = "/usr/bin/convert '" + file.string() + "' -depth 8 rgb:'" + file.string() + ".rgb'";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(file.string() + ".rgb", std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> out(b.size() / 3);
  for (size_t i = 0; i < out.size(); ++i) out[i] = uint32_t{b[3 * i]} << 16 | uint32_t{b[3 * i + 1]} << 8 | b[3 * i + 2];
  return out;
}

std::filesystem::path scratch_dir() {
  char pattern[] = "/tmp/frame_png_test.XXXXXX";
  const char* dir = mkdtemp(pattern);
  EXPECT_NE(dir, nullptr);
  return dir ? std::filesystem::path(dir) : std::filesystem::path("/tmp");
}

}  // namespace

TEST(encode_png, keeps_every_pixel_of_a_picture_that_is_not_square) {
  // 3 x 2: red, green, blue over white, grey, black.
  const std::vector<uint32_t> picture = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080, 0x000000};
  const Decoded d = decode(platform::encode_png(picture.data(), 3, 2));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 3);
  EXPECT_EQ(d.height, 2);
  EXPECT_EQ(d.rgb, picture);
}

TEST(encode_png, gives_nothing_for_an_empty_size) {
  const uint32_t pixel = 0x123456;
  EXPECT_TRUE(platform::encode_png(&pixel, 0, 1).empty());
  EXPECT_TRUE(platform::encode_png(&pixel, 1, -1).empty());
  EXPECT_TRUE(platform::encode_png(nullptr, 1, 1).empty());
}

TEST(write_png, writes_the_encoded_bytes_and_says_why_it_cannot) {
  const std::filesystem::path dir = scratch_dir();
  const std::vector<uint32_t> picture = {0x0000AA, 0xAA0000, 0x55FF55, 0xFFFF55};
  std::string error;
  const std::filesystem::path file = dir / "p.png";
  ASSERT_TRUE(platform::write_png(file.c_str(), picture.data(), 2, 2, &error)) << error;
  EXPECT_EQ(read_file(file), platform::encode_png(picture.data(), 2, 2));

  const std::filesystem::path missing = dir / "no such folder" / "p.png";
  EXPECT_FALSE(platform::write_png(missing.c_str(), picture.data(), 2, 2, &error));
  EXPECT_EQ(error, "cannot write " + missing.string() + ": " + std::strerror(ENOENT));
  EXPECT_FALSE(platform::write_png(file.c_str(), picture.data(), 0, 2, &error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(dir);
}

TEST(write_frame_png, writes_the_frame_through_the_current_palette) {
  const std::filesystem::path dir = scratch_dir();
  std::vector<uint8_t> frame(platform::kFramePixels, 1);  // blue
  frame[0] = 0;                                            // black, until entry 0 is changed
  frame[5 * platform::kFrameWidth + 7] = 14;               // yellow at (7, 5)
  frame[platform::kFramePixels - 1] = 0x1F;                // read by its low 4 bits: white
  platform::set_palette_zero(4);                           // entry 0 shows red
  std::string error;
  const std::filesystem::path file = dir / "frame.png";
  ASSERT_TRUE(platform::write_frame_png(file.c_str(), frame.data(), &error)) << error;
  platform::set_palette_zero(0);

  const Decoded d = decode(read_file(file));
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.width, 640);
  ASSERT_EQ(d.height, 480);
  // The standard VGA colours: blue 0000AA, red AA0000, yellow FFFF55, white FFFFFF.
  EXPECT_EQ(d.rgb[0], 0xAA0000u);
  EXPECT_EQ(d.rgb[1], 0x0000AAu);
  EXPECT_EQ(d.rgb[5 * 640 + 7], 0xFFFF55u);
  EXPECT_EQ(d.rgb[640 * 480 - 1], 0xFFFFFFu);
  std::filesystem::remove_all(dir);
}

TEST(encode_indexed_png, four_bits_a_pixel_with_the_palette_of_the_frame) {
  // 3 x 2, an odd width (the last byte of a row holds one pixel): white, black, light red over
  // blue, yellow, and 0x1F read as 15 (white).
  const std::vector<uint8_t> picture = {15, 0, 12, 1, 14, 0x1F};
  const std::vector<uint8_t> png = platform::encode_indexed_png(picture.data(), 3, 2);
  EXPECT_EQ(depth_and_type(png), std::make_pair(4, 3));  // 4 bits, colour type 3: palette
  const Decoded d = decode(png);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, 3);
  EXPECT_EQ(d.height, 2);
  EXPECT_EQ(d.rgb, (std::vector<uint32_t>{0xFFFFFF, 0x000000, 0xFF5555, 0x0000AA, 0xFFFF55, 0xFFFFFF}));
  EXPECT_TRUE(platform::encode_indexed_png(picture.data(), 0, 2).empty());
  EXPECT_TRUE(platform::encode_indexed_png(nullptr, 1, 1).empty());
}

TEST(write_frame_png, the_indexed_file_shows_the_pixels_of_the_rgb_file_and_is_smaller) {
  // A frame of every colour index in runs and single pixels, with palette entry 0 changed.
  std::vector<uint8_t> frame(platform::kFramePixels);
  for (int i = 0; i < platform::kFramePixels; ++i) {
    const int x = i % platform::kFrameWidth, y = i / platform::kFrameWidth;
    frame[static_cast<size_t>(i)] = static_cast<uint8_t>(y < 240 ? (x / 40) : ((x * 7 + y * 3) % 16));
  }
  platform::set_palette_zero(3);  // entry 0 shows cyan, 00AAAA
  const std::filesystem::path dir = scratch_dir();
  std::string error;
  ASSERT_TRUE(platform::write_frame_png((dir / "indexed.png").c_str(), frame.data(), &error)) << error;
  std::vector<uint32_t> rgb(platform::kFramePixels);
  platform::indices_to_rgb(frame.data(), rgb.data(), platform::kFramePixels);
  ASSERT_TRUE(platform::write_png((dir / "rgb.png").c_str(), rgb.data(), 640, 480, &error)) << error;
  platform::set_palette_zero(0);

  const std::vector<uint8_t> indexed = read_file(dir / "indexed.png"), full = read_file(dir / "rgb.png");
  EXPECT_EQ(depth_and_type(indexed), std::make_pair(4, 3));
  EXPECT_EQ(depth_and_type(full), std::make_pair(8, 2));
  EXPECT_LT(indexed.size() * 2, full.size());
  // Both decoded by libpng and by ImageMagick: the same pixels, the standard VGA colours.
  const std::vector<uint32_t> magick = magick_pixels(dir / "indexed.png");
  ASSERT_EQ(magick.size(), static_cast<size_t>(platform::kFramePixels));
  EXPECT_TRUE(magick == magick_pixels(dir / "rgb.png"));
  EXPECT_TRUE(decode(indexed).rgb == decode(full).rgb);
  EXPECT_TRUE(decode(indexed).rgb == magick);
  EXPECT_EQ(magick[0], 0x00AAAAu);                // (0, 0): index 0 shown as cyan
  EXPECT_EQ(magick[639], 0xFFFFFFu);              // (639, 0): index 15, white
  EXPECT_EQ(magick[100], 0x00AA00u);              // (100, 0): index 2, green
  EXPECT_EQ(magick[240 * 640 + 1], 0xAAAAAAu);    // (1, 240): (7 + 720) % 16 = 7, light grey
  EXPECT_EQ(magick[241 * 640 + 2], 0x0000AAu);    // (2, 241): (14 + 723) % 16 = 1, blue
  std::filesystem::remove_all(dir);
}

TEST(indexed_png_file, around_a_zlib_stream_of_its_rows_is_the_palette_png_libpng_and_imagemagick_read) {
  // An odd width (the last byte of a row holds one pixel) and every index, palette entry 0 set.
  constexpr int w = 5, h = 4;
  std::vector<uint8_t> picture(w * h);
  for (int i = 0; i < w * h; ++i) picture[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 16);
  picture[19] = 0x1E;  // read by its low 4 bits: 14, yellow
  const std::vector<uint8_t> rows = platform::indexed_png_rows(picture.data(), w, h);
  ASSERT_EQ(rows.size(), static_cast<size_t>((1 + 3) * h));
  // Row 1 holds indices 5..9: filter 0, then 0x56, 0x78 and 0x90 (the unused half is 0).
  EXPECT_EQ(std::vector<uint8_t>(rows.begin() + 4, rows.begin() + 8), (std::vector<uint8_t>{0, 0x56, 0x78, 0x90}));

  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::vector<uint8_t> stream(size);
  ASSERT_EQ(compress2(stream.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 9), Z_OK);
  uint32_t palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = platform::default_palette_colour(i);
  palette[0] = 0x00AAAA;  // entry 0 shows cyan, as after setbkcolor(3)
  const std::vector<uint8_t> png = platform::indexed_png_file(stream.data(), size, w, h, palette);
  EXPECT_EQ(depth_and_type(png), std::make_pair(4, 3));

  const Decoded d = decode(png);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, w);
  EXPECT_EQ(d.height, h);
  const std::filesystem::path dir = scratch_dir();
  { std::ofstream(dir / "layout.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size())); }
  const std::vector<uint32_t> magick = magick_pixels(dir / "layout.png");
  std::filesystem::remove_all(dir);
  EXPECT_TRUE(magick == d.rgb);
  ASSERT_EQ(d.rgb.size(), static_cast<size_t>(w * h));
  EXPECT_EQ(d.rgb[0], 0x00AAAAu);   // (0, 0): index 0, shown as cyan
  EXPECT_EQ(d.rgb[1], 0x0000AAu);   // (1, 0): index 1, blue
  EXPECT_EQ(d.rgb[4], 0xAA0000u);   // (4, 0): index 4, red, alone in its byte
  EXPECT_EQ(d.rgb[15], 0xFFFFFFu);  // (0, 3): index 15, white
  EXPECT_EQ(d.rgb[19], 0xFFFF55u);  // (4, 3): 0x1E by its low bits, 14, yellow

  EXPECT_TRUE(platform::indexed_png_rows(picture.data(), 0, 1).empty());
  EXPECT_TRUE(platform::indexed_png_file(nullptr, 1, w, h, palette).empty());
  EXPECT_TRUE(platform::indexed_png_file(stream.data(), size, w, 0, palette).empty());
}
