// The PCX writer: the header fields a reader needs, the run-length code at its edges, and the
// picture read back by ImageMagick with every pixel in its palette colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/frame.h"
#include "platform/display/whole_file.h"

namespace fs = std::filesystem;

namespace {

int u16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// The standard VGA colours, written out here rather than taken from the palette code.
constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Decodes the run-length data of a PCX into plane bytes, as the format defines it.
std::vector<uint8_t> decode_runs(const std::vector<uint8_t>& b) {
  std::vector<uint8_t> out;
  for (size_t i = 128; i < b.size(); ++i) {
    if ((b[i] & 0xC0) == 0xC0) {
      const int n = b[i] & 0x3F;
      out.insert(out.end(), n, b[++i]);
    } else {
      out.push_back(b[i]);
    }
  }
  return out;
}

std::string temp_dir() {
  std::string pattern = (fs::temp_directory_path() / "ondara-pcx-XXXXXX").string();
  EXPECT_NE(mkdtemp(pattern.data()), nullptr);
  return pattern;
}

std::string image_magick() {
  return fs::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
}

}  // namespace

TEST(encode_pcx, header_of_a_16_colour_vga_screen) {
  platform::clear_frame();
  const std::vector<uint8_t> b = platform::encode_pcx(platform::frame_pixels(), 640, 480);
  ASSERT_GT(b.size(), 128u);
  EXPECT_EQ(b[0], 0x0A);  // PCX
  EXPECT_EQ(b[1], 5);     // version 5
  EXPECT_EQ(b[2], 1);     // run-length encoded
  EXPECT_EQ(b[3], 1);     // one bit a plane
  EXPECT_EQ(u16(b, 4), 0);
  EXPECT_EQ(u16(b, 6), 0);
  EXPECT_EQ(u16(b, 8), 639);
  EXPECT_EQ(u16(b, 10), 479);
  EXPECT_EQ(b[65], 4);         // four planes
  EXPECT_EQ(u16(b, 66), 80);   // 640 pixels, 80 bytes a plane line
  EXPECT_EQ(u16(b, 68), 1);    // colour palette
  for (int i = 0; i < 16; ++i) {
    const uint32_t c = (b[16 + 3 * i] << 16) | (b[17 + 3 * i] << 8) | b[18 + 3 * i];
    EXPECT_EQ(c, kVga[i]) << "palette entry " << i;
  }
}

TEST(encode_pcx, runs_stop_at_63_and_high_bytes_are_counted) {
  // Row 0 all white (index 15): every plane line is 80 bytes of 0xFF, one run of 63 and one of
  // 17. Row 1: pixel 0 in blue (plane 0 byte 0x80, a lone byte with its top bits set), the rest
  // black.
  std::vector<uint8_t> picture(640 * 2, 0);
  std::fill(picture.begin(), picture.begin() + 640, 15);
  picture[640] = 1;
  picture[641] = 1;
  platform::clear_frame();
  const std::vector<uint8_t> b = platform::encode_pcx(picture.data(), 640, 2);
  const std::vector<uint8_t> expected_row0_plane = {0xC0 | 63, 0xFF, 0xC0 | 17, 0xFF};
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 128, b.begin() + 132), expected_row0_plane);
  // Row 1 begins after row 0's four planes of four bytes each.
  const std::vector<uint8_t> expected_row1_plane0 = {0xC1, 0xC0, 0xC0 | 63, 0x00, 0xC0 | 16, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 144, b.begin() + 150), expected_row1_plane0);
  const std::vector<uint8_t> planes = decode_runs(b);
  ASSERT_EQ(planes.size(), 2u * 4 * 80);
}

TEST(encode_pcx, image_magick_reads_every_pixel_in_its_colour) {
  // Every colour index in stripes and single pixels, so that runs, lone bytes and bit order
  // within a byte all show.
  platform::clear_frame();
  uint8_t* f = platform::frame_pixels();
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) f[y * 640 + x] = static_cast<uint8_t>(((x / 7) + (y / 3) + (x * y % 5 == 0 ? x : 0)) & 15);
  }
  const std::string dir = temp_dir();
  const std::string pcx = dir + "/stripes.pcx", raw = dir + "/stripes.rgb";
  ASSERT_EQ(platform::save_file_whole(pcx.c_str(), platform::encode_pcx(f, 640, 480), false), 0);
  const std::string command = image_magick() + " " + pcx + " -depth 8 rgb:" + raw + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(raw, std::ios::binary);
  const std::vector<uint8_t> rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(rgb.size(), 640u * 480 * 3);
  int wrong = 0;
  for (int i = 0; i < 640 * 480 && wrong < 5; ++i) {
    const uint32_t c = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
    if (c != kVga[f[i]]) {
      ADD_FAILURE() << "pixel (" << i % 640 << "," << i / 640 << ") index " << int(f[i]);
      ++wrong;
    }
  }
  fs::remove_all(dir);
}
