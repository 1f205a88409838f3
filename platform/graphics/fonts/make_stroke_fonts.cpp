// Build-time generator of the three stroked fonts: reads Hershey fonts in the James Hurt
// format (.jhf), keeps the printable ASCII glyphs 32..126 and writes them, with the font
// units of the capitals and descenders, as a C++ source file.
//
//   make_stroke_fonts OUTPUT.cpp TRIPLEX.jhf SMALL.jhf SANSSERIF.jhf
//
// A .jhf record: 5 columns glyph number, 3 columns vertex count, then count pairs of
// characters (the first pair the left and right edges), each coordinate its character minus
// 'R'; the pair " R" lifts the pen. A record may continue on the following lines.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kFirstChar = 32;
constexpr int kGlyphCount = 95;
constexpr int kPenUp = -128;

struct Glyph {
  int left = 0, right = 0;
  std::vector<std::pair<int, int>> points;  // x == kPenUp lifts the pen
};

bool read_jhf(const char* path, std::vector<Glyph>* glyphs, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read";
    return false;
  }
  std::string line;
  while (static_cast<int>(glyphs->size()) < kGlyphCount && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 8) continue;
    const int count = std::stoi(line.substr(5, 3));
    std::string pairs = line.substr(8);
    std::string more;
    while (static_cast<int>(pairs.size()) < 2 * count && std::getline(in, more)) {
      if (!more.empty() && more.back() == '\r') more.pop_back();
      pairs += more;
    }
    if (count < 1 || static_cast<int>(pairs.size()) < 2 * count) {
      *error = "truncated record " + std::to_string(glyphs->size());
      return false;
    }
    Glyph g;
    g.left = pairs[0] - 'R';
    g.right = pairs[1] - 'R';
    for (int i = 1; i < count; ++i) {
      const char cx = pairs[2 * i], cy = pairs[2 * i + 1];
      if (cx == ' ' && cy == 'R') {
        if (!g.points.empty() && g.points.back().first != kPenUp) g.points.emplace_back(kPenUp, 0);
      } else {
        g.points.emplace_back(cx - 'R', cy - 'R');
      }
    }
    if (!g.points.empty() && g.points.back().first == kPenUp) g.points.pop_back();
    glyphs->push_back(g);
  }
  if (static_cast<int>(glyphs->size()) != kGlyphCount) {
    *error = "fewer than 95 glyphs";
    return false;
  }
  return true;
}

// The smallest and largest y of a glyph's points.
void y_range(const Glyph& g, int* lo, int* hi) {
  *lo = 1000;
  *hi = -1000;
  for (const auto& [x, y] : g.points) {
    if (x == kPenUp) continue;
    if (y < *lo) *lo = y;
    if (y > *hi) *hi = y;
  }
}

bool write_font(FILE* out, const char* name, const char* prefix, const char* path) {
  std::vector<Glyph> glyphs;
  std::string error;
  if (!read_jhf(path, &glyphs, &error)) {
    std::fprintf(stderr, "make_stroke_fonts: %s: %s\n", path, error.c_str());
    return false;
  }
  int cap_top, baseline, p_top, descender;
  y_range(glyphs['H' - kFirstChar], &cap_top, &baseline);
  y_range(glyphs['p' - kFirstChar], &p_top, &descender);
  if (cap_top >= baseline || descender <= baseline) {
    std::fprintf(stderr, "make_stroke_fonts: %s: no usable H and p\n", path);
    return false;
  }
  std::fprintf(out, "namespace {\n\nconstexpr StrokePoint k%sPoints[] = {\n", prefix);
  size_t total = 0;
  std::vector<size_t> first;
  for (const Glyph& g : glyphs) {
    first.push_back(total);
    std::fprintf(out, "   ");
    for (const auto& [x, y] : g.points) std::fprintf(out, " {%d, %d},", x, y);
    std::fprintf(out, "\n");
    total += g.points.size();
  }
  std::fprintf(out, "};\n\nconstexpr StrokeGlyph k%sGlyphs[%d] = {\n", prefix, kGlyphCount);
  for (int i = 0; i < kGlyphCount; ++i) {
    const int c = i + kFirstChar;
    std::fprintf(out, "    {%zu, %zu, %d, %d},  // %d%s%c%s\n", first[i], glyphs[i].points.size(),
                 glyphs[i].left, glyphs[i].right, c, c == '\\' ? " backslash" : " '",
                 c == '\\' ? ' ' : char(c), c == '\\' ? "" : "'");
  }
  std::fprintf(out,
               "};\n\n}  // namespace\n\nconst StrokeFont %s = {kStrokeMagic, %d, %d, %d, %d, %d, %zu, k%sGlyphs, "
               "k%sPoints};\n\n",
               name, kFirstChar, kGlyphCount, cap_top, baseline, descender, total, prefix, prefix);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: make_stroke_fonts OUTPUT.cpp TRIPLEX.jhf SMALL.jhf SANSSERIF.jhf\n");
    return 2;
  }
  FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::fprintf(stderr, "make_stroke_fonts: cannot write %s\n", argv[1]);
    return 1;
  }
  std::fprintf(out,
               "// Generated at build time by make_stroke_fonts from the Hershey fonts; do not edit.\n"
               "// The Hershey Fonts were originally created by Dr. A. V. Hershey while working at\n"
               "// the U. S. National Bureau of Standards. The format of the font data was\n"
               "// originally created by James Hurt, Cognition, Inc. (see NOTICE).\n"
               "#include \"platform/graphics/fonts/fonts.h\"\n\n"
               "namespace platform::fonts {\n\n");
  const bool ok = write_font(out, "triplex_strokes", "Triplex", argv[2]) &&
                  write_font(out, "small_strokes", "Small", argv[3]) &&
                  write_font(out, "sansserif_strokes", "Sansserif", argv[4]);
  std::fprintf(out, "}  // namespace platform::fonts\n");
  if (std::fclose(out) != 0 || !ok) {
    std::remove(argv[1]);
    if (ok) std::fprintf(stderr, "make_stroke_fonts: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
