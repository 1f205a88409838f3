// Build-time generator of the 8 x 8 bitmap font: reads a PSF console font with a Unicode
// table (gzip-compressed), picks for each of the 256 code page 437 codes the glyph that holds
// its Unicode character, and writes the table as a C++ source file.
//
//   make_bitmap_font INPUT.psf.gz OUTPUT.cpp
//
// Codes whose character the console font lacks get a glyph drawn here.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/cp437.h"

namespace {

// Glyphs for characters that a console font may lack, by Unicode code point.
struct OwnGlyph {
  uint32_t code_point;
  uint8_t rows[8];
};
constexpr OwnGlyph kOwnGlyphs[] = {
    {0x25BA, {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00}},  // right-pointing pointer
    {0x25C4, {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00}},  // left-pointing pointer
    {0x221E, {0x00, 0x00, 0x6C, 0x92, 0x92, 0x6C, 0x00, 0x00}},  // infinity
    {0x2229, {0x78, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x00}},  // intersection
    {0x2261, {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00}},  // identical to
    {0x20A7, {0xF8, 0xCC, 0xCC, 0xFA, 0xC6, 0xCF, 0xC6, 0xC7}},  // peseta
    {0x2310, {0x00, 0x00, 0x00, 0xFE, 0xC0, 0xC0, 0x00, 0x00}},  // reversed not
};

bool read_gz(const char* path, std::vector<uint8_t>* out) {
  gzFile file = gzopen(path, "rb");
  if (!file) return false;
  uint8_t buffer[4096];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) out->insert(out->end(), buffer, buffer + n);
  const bool ok = n == 0;
  gzclose(file);
  return ok;
}

// Reads a PSF (version 1 or 2) font of 8 x 8 glyphs into glyphs and its Unicode table into map.
bool parse_psf(const std::vector<uint8_t>& data, std::vector<std::vector<uint8_t>>* glyphs,
               std::map<uint32_t, size_t>* map, std::string* error) {
  auto u32 = [&](size_t at) {
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
  };
  size_t count = 0, height = 0, width = 0, offset = 0;
  bool has_table = false, psf2 = false;
  if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    count = (data[2] & 1) ? 512 : 256;
    has_table = (data[2] & 6) != 0;
    height = data[3];
    width = 8;
    offset = 4;
  } else if (data.size() >= 32 && u32(0) == 0x864AB572u) {
    psf2 = true;
    offset = u32(8);
    has_table = (u32(12) & 1) != 0;
    count = u32(16);
    height = u32(24);
    width = u32(28);
    if (u32(20) != height * ((width + 7) / 8)) {
      *error = "unexpected glyph size";
      return false;
    }
  } else {
    *error = "not a PSF font";
    return false;
  }
  if (width != 8 || height != 8) {
    *error = "not an 8 x 8 font";
    return false;
  }
  if (!has_table) {
    *error = "the font has no Unicode table";
    return false;
  }
  if (data.size() < offset + count * 8) {
    *error = "truncated glyphs";
    return false;
  }
  for (size_t g = 0; g < count; ++g) {
    glyphs->emplace_back(data.begin() + long(offset + g * 8), data.begin() + long(offset + g * 8 + 8));
  }
  size_t at = offset + count * 8;
  for (size_t g = 0; g < count && at < data.size(); ++g) {
    bool in_sequence = false;
    if (!psf2) {
      while (at + 1 < data.size()) {
        const uint32_t v = data[at] | data[at + 1] << 8;
        at += 2;
        if (v == 0xFFFF) break;
        if (v == 0xFFFE) in_sequence = true;
        else if (!in_sequence) map->emplace(v, g);
      }
    } else {
      while (at < data.size()) {
        const uint8_t b = data[at];
        if (b == 0xFF) { ++at; break; }
        if (b == 0xFE) { in_sequence = true; ++at; continue; }
        // One UTF-8 character.
        uint32_t v = 0;
        int extra = 0;
        if (b < 0x80) v = b;
        else if ((b & 0xE0) == 0xC0) { v = b & 0x1F; extra = 1; }
        else if ((b & 0xF0) == 0xE0) { v = b & 0x0F; extra = 2; }
        else { v = b & 0x07; extra = 3; }
        ++at;
        for (int i = 0; i < extra && at < data.size(); ++i) v = v << 6 | (data[at++] & 0x3F);
        if (!in_sequence) map->emplace(v, g);
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_bitmap_font INPUT.psf.gz OUTPUT.cpp\n");
    return 2;
  }
  std::vector<uint8_t> data;
  if (!read_gz(argv[1], &data)) {
    std::fprintf(stderr, "make_bitmap_font: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<std::vector<uint8_t>> glyphs;
  std::map<uint32_t, size_t> map;
  std::string error;
  if (!parse_psf(data, &glyphs, &map, &error)) {
    std::fprintf(stderr, "make_bitmap_font: %s: %s\n", argv[1], error.c_str());
    return 1;
  }

  uint8_t table[256][8];
  int own = 0;
  bool complete = true;
  for (int code = 0; code < 256; ++code) {
    const uint32_t u = platform::cp437_to_unicode(static_cast<uint8_t>(code));
    const OwnGlyph* drawn = nullptr;
    for (const OwnGlyph& g : kOwnGlyphs) {
      if (g.code_point == u) drawn = &g;
    }
    const auto found = map.find(u);
    if (code == 0 || (found == map.end() && drawn)) {
      // Code 0 is always blank; a missing character takes the glyph drawn above.
      for (int r = 0; r < 8; ++r) table[code][r] = code == 0 ? 0 : drawn->rows[r];
      if (code != 0) ++own;
    } else if (found != map.end()) {
      for (int r = 0; r < 8; ++r) table[code][r] = glyphs[found->second][r];
    } else {
      std::fprintf(stderr, "make_bitmap_font: no glyph for code %d (U+%04X)\n", code, u);
      complete = false;
    }
  }
  if (!complete) return 1;

  FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "make_bitmap_font: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(out,
               "// Generated at build time by make_bitmap_font; do not edit.\n"
               "// The 8 x 8 bitmap font, code page 437 order, %d glyphs drawn by the generator.\n"
               "#include \"platform/graphics/fonts/fonts.h\"\n\n"
               "namespace platform::fonts {\n\n"
               "const BitmapFont bitmap_font = {kBitmapMagic, kBitmapGlyphs, {\n",
               own);
  for (int code = 0; code < 256; ++code) {
    std::fprintf(out, "    {");
    for (int r = 0; r < 8; ++r) std::fprintf(out, "0x%02X%s", table[code][r], r < 7 ? ", " : "");
    std::fprintf(out, "},  // 0x%02X\n", code);
  }
  std::fprintf(out, "}};\n\n}  // namespace platform::fonts\n");
  if (std::fclose(out) != 0) {
    std::fprintf(stderr, "make_bitmap_font: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
