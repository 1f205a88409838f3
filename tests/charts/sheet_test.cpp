// The printable sheet read back by poppler's pdftotext and pdfinfo: its texts in its
// languages (from the build tree's catalogues), the day's values, the critical days against a model of the cycles' zeros, the
// paper sizes; the SVG's patterns and colours; the screen page's picture.
#include "charts/sheet.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "engine/cycles.h"
#include "platform/display/frame.h"
#include "platform/display/whole_file.h"
#include "platform/hosts/messages.h"
#include "tests/support/command.h"

namespace fs = std::filesystem;

// The font caches freed once the tests are done, as a program ends (release_sheet_fonts).
class ReleaseFonts : public ::testing::Environment {
 public:
  void TearDown() override { release_sheet_fonts(); }
};
const auto* const release_fonts = ::testing::AddGlobalTestEnvironment(new ReleaseFonts);

// The sheet's texts come from the catalogues, which the build tree keeps in its locale/.
class BuildTreeCatalogues : public ::testing::Environment {
 public:
  void SetUp() override { messages::use_catalogue_folder(ONDARA_LOCALE_DIR); }
};
const auto* const catalogues = ::testing::AddGlobalTestEnvironment(new BuildTreeCatalogues);

namespace {

// A scratch folder removed at the end of the test.
struct Scratch {
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "ondara-sheet-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
  }
  ~Scratch() { fs::remove_all(dir); }
  std::string save(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = (dir / name).string();
    EXPECT_EQ(platform::save_file_whole(path.c_str(), bytes, true), 0);
    return path;
  }
  fs::path dir;
};

std::string run(const std::string& command) { return test_support::command_output(command); }

ChartSheet march_1994() {
  ChartSheet s;
  s.birth = {1960, 1, 15};
  s.month = {1994, 3, 1};
  s.person = "Rossi Mario";
  return s;
}

// One row of the table as pdftotext -layout gives it: the weekday and the four value texts.
struct Row {
  std::string weekday;
  std::vector<std::string> values;
};

// A value text of the table: +0.62, -0.73, 0.00, with a * on a critical day.
bool is_value(const std::string& t) {
  size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
  const size_t n = t.size() - (t.back() == '*' ? 1 : 0);
  return n == i + 4 && std::isdigit(static_cast<unsigned char>(t[i])) && t[i + 1] == '.' &&
         std::isdigit(static_cast<unsigned char>(t[i + 2])) && std::isdigit(static_cast<unsigned char>(t[i + 3]));
}

// The table's rows by day: a day number, a weekday of two or three letters (German writes two)
// and four values, wherever they
// stand on a line (the table has two blocks side by side).
std::map<int, Row> table_rows(const std::string& text) {
  std::map<int, Row> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    for (size_t i = 0; i + 5 < w.size(); ++i) {
      const bool day = w[i].size() <= 2 && std::all_of(w[i].begin(), w[i].end(), ::isdigit);
      const bool weekday = (w[i + 1].size() == 2 || w[i + 1].size() == 3) &&
                           std::all_of(w[i + 1].begin(), w[i + 1].end(), ::isalpha);
      if (!day || !weekday || !is_value(w[i + 2]) || !is_value(w[i + 3]) || !is_value(w[i + 4]) ||
          !is_value(w[i + 5])) {
        continue;
      }
      rows[std::stoi(w[i])] = Row{w[i + 1], {w[i + 2], w[i + 3], w[i + 4], w[i + 5]}};
      i += 5;
    }
  }
  return rows;
}

// Every text of the SVG that follows key, up to the next ';' or '"'.
std::vector<std::string> svg_values(const std::string& svg, const std::string& key) {
  std::vector<std::string> out;
  for (size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
    const size_t from = at + key.size();
    out.push_back(svg.substr(from, svg.find_first_of(";\"", from) - from));
  }
  return out;
}

// Model of a critical day from the cycle's sine: zero that day, or a change of sign before
// the next day that does not land on the next day itself.
bool model_critical(int32_t n, int period) {
  const double s0 = std::sin(2 * M_PI * n / period), s1 = std::sin(2 * M_PI * (n + 1) / period);
  const bool zero0 = std::fabs(s0) < 1e-9, zero1 = std::fabs(s1) < 1e-9;
  return zero0 || (!zero1 && (s0 < 0) != (s1 < 0));
}

}  // namespace

TEST(render_chart_sheet, english_texts_and_values_read_back) {
  Scratch scratch;
  std::string error;
  const std::vector<uint8_t> pdf = render_chart_sheet(march_1994(), SheetFormat::pdf, &error);
  ASSERT_FALSE(pdf.empty()) << error;
  const std::string path = scratch.save("march.pdf", pdf);
  const std::string text = run("pdftotext -layout " + path + " -");
  for (const char* want : {"Biorhythm of the month", "Name: Rossi Mario", "Born on: 15-1-1960",
                           "Month: March 1994", "Physical (23 days)", "Emotional (28 days)",
                           "Mental (33 days)", "Mean of the three", "critical day"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
  }
  const auto rows = table_rows(text);
  ASSERT_EQ(rows.size(), 31u) << text;
  // Day 1 (count 12463): -0.730836, 0.623490, -0.866025, mean -0.324457; day 31 (12493):
  // 0.887885, 0.900969, -0.458227, mean 0.443542.
  auto plain = [](std::string s) { if (!s.empty() && s.back() == '*') s.pop_back(); return s; };
  EXPECT_EQ(plain(rows.at(1).values[0]), "-0.73");
  EXPECT_EQ(plain(rows.at(1).values[1]), "+0.62");
  EXPECT_EQ(plain(rows.at(1).values[2]), "-0.87");
  EXPECT_EQ(rows.at(1).values[3], "-0.32");
  EXPECT_EQ(plain(rows.at(31).values[0]), "+0.89");
  EXPECT_EQ(plain(rows.at(31).values[1]), "+0.90");
  EXPECT_EQ(plain(rows.at(31).values[2]), "-0.46");
  EXPECT_EQ(rows.at(31).values[3], "+0.44");
  // The critical days of each cycle carry the mark, and no other day does.
  const int periods[3] = {23, 28, 33};
  int marked = 0;
  for (int d = 1; d <= 31; ++d) {
    const int32_t n = 12463 + (d - 1);
    for (int c = 0; c < 3; ++c) {
      const bool mark = rows.at(d).values[c].back() == '*';
      EXPECT_EQ(mark, model_critical(n, periods[c])) << "day " << d << " cycle " << c;
      marked += mark;
    }
  }
  EXPECT_GT(marked, 0);
  EXPECT_NE(run("pdfinfo " + path).find("Pages:           1\n"), std::string::npos);
  // Vector throughout: no picture in the sheet.
  const std::string images = run("pdfimages -list " + path);
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;  // the heading only
}

TEST(render_chart_sheet, says_its_day_count_and_works_on_it) {
  Scratch scratch;
  ChartSheet s = march_1994();
  std::string error;
  const std::string original = run("pdftotext -layout " +
                                   scratch.save("o.pdf", render_chart_sheet(s, SheetFormat::pdf, &error)) + " -");
  s.count = DayCount::calendar;
  const std::string calendar = run("pdftotext -layout " +
                                   scratch.save("c.pdf", render_chart_sheet(s, SheetFormat::pdf, &error)) + " -");
  EXPECT_NE(original.find("Day count: original"), std::string::npos);
  EXPECT_NE(calendar.find("Day count: calendar"), std::string::npos);
  // On the calendar count 1 March 1994 is day 12464 from 15-1-1960, one more than the
  // original's 12463: its physical value is sin(2 pi 21 / 23) = -0.5196.
  auto plain = [](std::string v) { if (!v.empty() && v.back() == '*') v.pop_back(); return v; };
  EXPECT_EQ(plain(table_rows(original).at(1).values[0]), "-0.73");
  EXPECT_EQ(plain(table_rows(calendar).at(1).values[0]), "-0.52");
}

TEST(render_chart_sheet, italian_texts_and_sundays) {
  Scratch scratch;
  ChartSheet s = march_1994();
  s.language = SheetLanguage::it;
  std::string error;
  const std::string path = scratch.save("marzo.pdf", render_chart_sheet(s, SheetFormat::pdf, &error));
  const std::string text = run("pdftotext -layout " + path + " -");
  for (const char* want : {"Bioritmo del mese", "Nome: Rossi Mario", "Nato il: 15-1-1960",
                           "Mese: marzo 1994", "Fisico (23 giorni)", "Emotivo (28 giorni)", "Mentale (33 giorni)", "Media dei tre",
                           "giorno critico"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
  }
  // 6, 13, 20 and 27 March 1994 were Sundays; 1 March a Tuesday.
  const auto rows = table_rows(text);
  ASSERT_EQ(rows.size(), 31u) << text;
  for (int d : {6, 13, 20, 27}) EXPECT_EQ(rows.at(d).weekday, "dom") << d;
  EXPECT_EQ(rows.at(1).weekday, "mar");
  EXPECT_EQ(rows.at(2).weekday, "mer");
}

TEST(render_chart_sheet, german_and_french_texts) {
  struct Case {
    SheetLanguage language;
    std::vector<const char*> texts;
    const char* sunday;   // the weekday of 6 March 1994 in the table
    const char* tuesday;  // of 1 March
  };
  const Case cases[] = {
      {SheetLanguage::de,
       {"Biorhythmus des Monats", "Name: Rossi Mario", "Geboren am: 15-1-1960", "Monat: März 1994",
        "Körperlich (23 Tage)", "Seelisch (28 Tage)", "Geistig (33 Tage)", "Mittel der drei", "kritischer Tag",
        "Tageszählung: original"},
       "So", "Di"},
      // the legend's capital of a name that starts with an accented letter
      {SheetLanguage::fr,
       {"Biorythme du mois", "Nom : Rossi Mario", "Mois : mars 1994", "Physique (23 jours)",
        "Émotionnel (28 jours)", "Intellectuel (33 jours)", "Décompte des jours : original"},
       "dim", "mar"},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    ChartSheet s = march_1994();
    s.language = c.language;
    std::string error;
    const std::string path = scratch.save("month.pdf", render_chart_sheet(s, SheetFormat::pdf, &error));
    const std::string text = run("pdftotext -layout " + path + " -");
    for (const char* want : c.texts) EXPECT_NE(text.find(want), std::string::npos) << want << " in\n" << text;
    const auto rows = table_rows(text);
    ASSERT_EQ(rows.size(), 31u) << text;
    EXPECT_EQ(rows.at(6).weekday, c.sunday);
    EXPECT_EQ(rows.at(1).weekday, c.tuesday);
    EXPECT_NE(run("pdfinfo " + path).find(c.texts[0]), std::string::npos) << "the document's title";
  }
}

TEST(render_chart_sheet, paper_sizes) {
  Scratch scratch;
  std::string error;
  ChartSheet s = march_1994();
  const std::string a4 = scratch.save("a4.pdf", render_chart_sheet(s, SheetFormat::pdf, &error));
  s.paper = Paper::letter;
  const std::string letter = scratch.save("letter.pdf", render_chart_sheet(s, SheetFormat::pdf, &error));
  EXPECT_NE(run("pdfinfo " + a4).find("595.276 x 841.89 pts (A4)"), std::string::npos);
  EXPECT_NE(run("pdfinfo " + letter).find("612 x 792 pts (letter)"), std::string::npos);
}

TEST(render_chart_sheet, svg_carries_the_colours_and_line_patterns) {
  std::string error;
  ChartSheet s = march_1994();
  s.colours.physical_colour = {4, 1};  // light red (FF5555)
  const std::vector<uint8_t> bytes = render_chart_sheet(s, SheetFormat::svg, &error);
  const std::string svg(bytes.begin(), bytes.end());
  ASSERT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_EQ(svg.find("<image"), std::string::npos);
  std::set<uint32_t> strokes;
  for (const std::string& v : svg_values(svg, "stroke:rgb(")) {
    double r, g, b;
    if (std::sscanf(v.c_str(), "%lf%%,%lf%%,%lf%%", &r, &g, &b) != 3) continue;
    auto channel = [](double percent) { return static_cast<uint32_t>(std::lround(percent * 2.55)); };
    strokes.insert(channel(r) << 16 | channel(g) << 8 | channel(b));
  }
  for (uint32_t want : {0xFF5555u, 0xAA0000u, 0x555555u, 0x5555FFu}) {
    EXPECT_TRUE(strokes.count(want)) << std::hex << want;
  }
  // The mental curve in its green, darker than the screen's 00AA00 on the light blue grid.
  EXPECT_TRUE(std::any_of(strokes.begin(), strokes.end(), [](uint32_t c) {
    return (c & 0xFF00FFu) == 0 && c > 0x2000u && c < 0xAA00u;
  }));
  // Solid, dashed, dotted and dash-dot lines: at least three dash patterns beside solid.
  std::set<std::string> dashes;
  for (const std::string& v : svg_values(svg, "stroke-dasharray:")) dashes.insert(v);
  EXPECT_GE(dashes.size(), 3u);
}

TEST(render_screen_page, one_landscape_page_with_the_screen_pixel_for_pixel) {
  Scratch scratch;
  platform::clear_frame();
  uint8_t* f = platform::frame_pixels();
  for (int i = 0; i < platform::kFramePixels; ++i) f[i] = static_cast<uint8_t>((i / 640 / 30 + i % 640 / 40) & 15);
  std::string error;
  const std::string path = scratch.save("screen.pdf", render_screen_page(f, Paper::a4, &error));
  const std::string info = run("pdfinfo " + path);
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("841.89 x 595.276 pts"), std::string::npos) << info;
  run("cd " + scratch.dir.string() + " && pdfimages -png screen.pdf picture");
  const std::string png = (scratch.dir / "picture-000.png").string();
  ASSERT_TRUE(fs::exists(png));
  const std::string raw = (scratch.dir / "picture.rgb").string();
  run((fs::exists("/usr/bin/convert") ? "/usr/bin/convert " : "convert ") + png + " -depth 8 rgb:" + raw);
  std::ifstream in(raw, std::ios::binary);
  const std::vector<uint8_t> rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(rgb.size(), 640u * 480 * 3);
  for (int i = 0; i < platform::kFramePixels; ++i) {
    const uint32_t c = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
    ASSERT_EQ(c, platform::default_palette_colour(f[i])) << "pixel " << i % 640 << "," << i / 640;
  }
}

TEST(render_chart_sheet, marks_a_zero_crossed_at_the_turn_of_the_year) {
  // For 15-1-1960 the original count steps by two from 31-12-2027 (24821) to 1-1-2028: the
  // emotional cycle crosses zero in between (+0.22 to -0.22), so 31 December carries its mark.
  Scratch scratch;
  ChartSheet s = march_1994();
  s.month = {2027, 12, 1};
  std::string error;
  const auto rows = table_rows(run("pdftotext -layout " +
                                   scratch.save("d.pdf", render_chart_sheet(s, SheetFormat::pdf, &error)) + " -"));
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_EQ(rows.at(31).values[1], "+0.22*");
  EXPECT_EQ(rows.at(30).values[1], "+0.43");  // count 24820, sin(2 pi 12 / 28): no mark
}

namespace {

// A page as poppler renders it: pdftoppm's PPM in colour, or its PGM in grey (-gray).
struct Raster {
  int width = 0, height = 0, channels = 0;
  std::vector<uint8_t> bytes;
  const uint8_t* at(int x, int y) const {
    return &bytes[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                  static_cast<size_t>(channels)];
  }
};

Raster rendered(const std::string& pdf, const std::string& prefix, bool grey) {
  run("pdftoppm -r 300 -singlefile " + std::string(grey ? "-gray " : "") + pdf + " " + prefix);
  std::ifstream in(prefix + (grey ? ".pgm" : ".ppm"), std::ios::binary);
  Raster r;
  std::string magic;
  int maxval = 0;
  in >> magic >> r.width >> r.height >> maxval;
  in.get();
  r.channels = magic == "P6" ? 3 : 1;
  r.bytes.resize(static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * static_cast<size_t>(r.channels));
  in.read(reinterpret_cast<char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
  EXPECT_TRUE(in && maxval == 255 && (magic == "P6" || magic == "P5")) << prefix;
  return r;
}

// Colour classes of a rendered sheet with the default colours: the physical curve and the
// zero line (blue, 0000AA), the grid (light blue, 5555FF) or mostly it, the mental curve (green).
bool dark_blue(const uint8_t* p) { return p[0] < 30 && p[1] < 30 && p[2] >= 150 && p[2] <= 190; }
bool grid_like(const uint8_t* p) {
  return p[2] >= 200 && p[0] >= 40 && p[0] <= 140 && std::abs(p[0] - p[1]) <= 12;
}
// The core of the green mental curve: green alone, mixed neither with the paper nor another curve.
bool pure_green(const uint8_t* p) { return p[0] <= 12 && p[2] <= 12 && p[1] >= 60; }

}  // namespace

// Two or three cycles critical on one day: their rings stand side by side, none over another.
// For 15-1-1960 in March 1994 on the calendar count (worked out with Python's datetime) the
// critical days are the 3rd (physical), the 11th (emotional and mental, both at zero), the
// 14th, 25th, 26th and 27th: seven rings, read from the SVG by Python's XML reader.
TEST(render_chart_sheet, rings_of_one_day_stand_side_by_side) {
  Scratch scratch;
  ChartSheet s = march_1994();
  s.count = DayCount::calendar;
  std::string error;
  const std::string svg = scratch.save("rings.svg", render_chart_sheet(s, SheetFormat::svg, &error));
  const std::string script = (scratch.dir / "rings.py").string();
  std::ofstream(script) << "import re, sys, xml.etree.ElementTree as ET\n"
                           "for e in ET.parse(sys.argv[1]).iter('{http://www.w3.org/2000/svg}path'):\n"
                           "    style = e.get('style', '')\n"
                           "    if 'fill:rgb(100%,100%,100%)' not in style or 'stroke:rgb' not in style: continue\n"
                           "    v = [float(x) for x in re.findall(r'-?[0-9.]+', e.get('d'))]\n"
                           "    xs, ys = v[0::2], v[1::2]\n"
                           "    print(min(xs), min(ys), max(xs), max(ys))\n";
  std::istringstream lines(run("/usr/bin/python3 " + script + " " + svg));
  std::vector<std::vector<double>> rings;
  for (double x0, y0, x1, y1; lines >> x0 >> y0 >> x1 >> y1;) rings.push_back({x0, y0, x1, y1});
  ASSERT_EQ(rings.size(), 7u);
  for (size_t i = 0; i < rings.size(); ++i) {
    EXPECT_NEAR(rings[i][2] - rings[i][0], 6.4, 0.1);  // a ring of radius 3.2
    for (size_t j = i + 1; j < rings.size(); ++j) {
      // The circles' boxes apart by more than a stroke's width (1.2) one way or the other.
      const double gap = std::max({rings[j][0] - rings[i][2], rings[i][0] - rings[j][2], rings[j][1] - rings[i][3],
                                   rings[i][1] - rings[j][3]});
      EXPECT_GT(gap, 1.2) << "rings " << i << " and " << j << " overlap";
    }
  }
}

// Printed in grey, the dotted mental curve stands apart from the grid and the paper: its grey
// (pdftoppm -gray, the median at the pixels of the curve's pure green in the colour
// rendering) lies well below the grid's (the median at the light blue grid's pixels) and the
// paper's 255. The default
// green (00AA00) and light blue (5555FF) print as the same grey, about 100 and 104.
TEST(render_chart_sheet, mental_curve_stays_apart_from_the_grid_in_grey) {
  for (const int16_t style : {1, 0}) {  // squared, millimetred
    Scratch scratch;
    ChartSheet s = march_1994();
    s.colours.grid_style = style;
    std::string error;
    const std::string pdf = scratch.save("grey.pdf", render_chart_sheet(s, SheetFormat::pdf, &error));
    const Raster colour = rendered(pdf, (scratch.dir / "colour").string(), false);
    const Raster grey = rendered(pdf, (scratch.dir / "grey").string(), true);
    ASSERT_EQ(colour.width, grey.width);
    ASSERT_EQ(colour.height, grey.height);
    std::vector<int> mental_greys, grid_greys;
    for (int y = 0; y < colour.height; ++y) {
      for (int x = 0; x < colour.width; ++x) {
        const uint8_t* p = colour.at(x, y);
        if (pure_green(p)) mental_greys.push_back(*grey.at(x, y));
        if (p[0] >= 75 && p[0] <= 95 && p[1] >= 75 && p[1] <= 95 && p[2] >= 245) grid_greys.push_back(*grey.at(x, y));
      }
    }
    ASSERT_GT(mental_greys.size(), 500u) << style;
    ASSERT_GT(grid_greys.size(), 500u) << style;
    const auto median = [](std::vector<int>& v) {
      std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
      return v[v.size() / 2];
    };
    const int mental = median(mental_greys), grid = median(grid_greys);
    EXPECT_GE(grid - mental, 40) << "style " << style << ": mental " << mental << ", grid " << grid;
    EXPECT_GE(255 - mental, 150) << "style " << style;
  }
}

// The grid lies under the zero line and the curves, in both styles: along the zero line's row
// (its blue, 0000AA, the light blue grid's companion) no pixel is the grid's, where the
// vertical grid lines cross it; and no grid pixel shows inside the physical curve's stroke
// (blue too, 1.5 pt: 6 pixels at 300 dpi) where the horizontal lines cross it.
TEST(render_chart_sheet, grid_lies_under_the_zero_line_and_the_curves) {
  for (const int16_t style : {1, 0}) {
    Scratch scratch;
    ChartSheet s = march_1994();
    s.colours.grid_style = style;
    std::string error;
    const Raster page = rendered(scratch.save("order.pdf", render_chart_sheet(s, SheetFormat::pdf, &error)),
                                 (scratch.dir / "order").string(), false);
    int zero_row = 0, most = 0;
    for (int y = 0; y < page.height; ++y) {
      int n = 0;
      for (int x = 0; x < page.width; ++x) n += dark_blue(page.at(x, y));
      if (n > most) most = n, zero_row = y;
    }
    ASSERT_GT(most, page.width / 2) << style;  // the zero line spans the chart
    int first = page.width, last = 0;
    for (int x = 0; x < page.width; ++x) {
      if (dark_blue(page.at(x, zero_row))) first = std::min(first, x), last = std::max(last, x);
    }
    for (int x = first; x <= last; ++x) {
      EXPECT_FALSE(grid_like(page.at(x, zero_row))) << "style " << style << ": grid at (" << x << ", " << zero_row << ")";
    }
    int inside = 0;
    std::pair<int, int> first_inside;
    for (int x = 0; x < page.width; ++x) {
      for (int y = 6; y + 6 < page.height; ++y) {
        if (std::abs(y - zero_row) <= 8 || !grid_like(page.at(x, y))) continue;
        // Blue within 6 pixels above and below, with no paper between: inside the stroke, not
        // in the paper's wedge where the curve leaves a ring.
        const auto blue_towards = [&](int step) {
          for (int k = 1; k <= 6; ++k) {
            const uint8_t* p = page.at(x, y + step * k);
            if (dark_blue(p)) return true;
            if (p[0] > 200 && p[1] > 200) return false;
          }
          return false;
        };
        if (blue_towards(-1) && blue_towards(1) && inside++ == 0) first_inside = {x, y};
      }
    }
    EXPECT_EQ(inside, 0) << "style " << style << ": grid inside the curve first at (" << first_inside.first << ", "
                         << first_inside.second << ")";
  }
}
