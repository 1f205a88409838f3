// Chart files: the picture is the window's after Draw, pixel for pixel (the documentation's
// chart, drawn by the replay program from its own script, is the reference); PCX and the
// enlargement show the same pixels; the setup dialog's grid style and colours are set by its
// own clicks; the sheet is written; bad requests leave nothing behind.
#include "tools/chart_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The font caches freed once the tests are done, as a program ends (release_sheet_fonts).
class ReleaseFonts : public ::testing::Environment {
 public:
  void TearDown() override { release_sheet_fonts(); }
};
const auto* const release_fonts = ::testing::AddGlobalTestEnvironment(new ReleaseFonts);

namespace {

// The standard VGA colours, written out here.
constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

class ChartFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ondara-chartfile-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Rossi Mario, born 15-01-1960 as the sample archive writes it, in March 1994 with 5-3-1994 as
  // today: the documentation's chart.
  chart_file::Request request(const std::string& name) {
    chart_file::Request r;
    r.out = (dir / name).string();
    r.birth = {1960, 1, 15};
    r.birth_text = "15-01-1960";
    r.name = "Rossi Mario";
    r.month = {1994, 3, 5};
    r.settings = Settings{1, 1, 1, 1, {1, 0}, {4, 0}, {2, 0}, {0, 1}, {1, 1}, {4, 1}};
    r.replay_program = ONDARA_REPLAY_EN;
    return r;
  }

  // A picture decoded by ImageMagick into 0xRRGGBB pixels.
  std::vector<uint32_t> decode(const std::string& path) {
    const std::string raw = path + ".rgb";
    const std::string convert = fs::exists("/usr/bin/convert") ? "/usr/bin/convert" : "convert";
    EXPECT_EQ(std::system((convert + " " + path + " -depth 8 rgb:" + raw).c_str()), 0);
    std::ifstream in(raw, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint32_t> out(b.size() / 3);
    for (size_t i = 0; i < out.size(); ++i) out[i] = (b[3 * i] << 16) | (b[3 * i + 1] << 8) | b[3 * i + 2];
    return out;
  }

  static uint32_t at(const std::vector<uint32_t>& p, int x, int y, int width = 640) {
    return p.at(static_cast<size_t>(y) * width + x);
  }

  fs::path dir;
};

}  // namespace

TEST_F(ChartFile, png_is_the_window_after_draw) {
  // The reference: docs/chart.script drawn by the replay program, the same person picked from
  // the archive list, shot with the pointer at (300, 470).
  const fs::path script = dir / "doc.script";
  {
    std::ifstream in(fs::path(ONDARA_SOURCE_DIR) / "docs/chart.script");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "archive data/NOMI.RTM", shot = "shot docs/chart.png pointer";
    text.replace(text.find(from), from.size(), "archive " + std::string(ONDARA_SOURCE_DIR) + "/data/NOMI.RTM");
    text.replace(text.find(shot), shot.size(), "shot " + (dir / "reference.png").string());
    std::ofstream(script) << text;
  }
  ASSERT_EQ(std::system((std::string(ONDARA_REPLAY_EN) + " " + script.string() + " >/dev/null").c_str()), 0);
  const std::vector<uint32_t> reference = decode((dir / "reference.png").string());
  ASSERT_EQ(reference.size(), 640u * 480);

  chart_file::Request typed = request("typed.png");
  chart_file::Request picked = request("picked.png");
  picked.archive = std::string(ONDARA_SOURCE_DIR) + "/data/NOMI.RTM";
  picked.list_index = 11;  // second page, fifth line, as the documentation's script clicks
  // An archive whose name would be script lines of its own: it is copied, never named.
  chart_file::Request odd = request("odd.png");
  odd.archive = (dir / "my archive\nshot stray.png").string();
  fs::copy_file(picked.archive, odd.archive);
  odd.list_index = 11;
  for (const chart_file::Request& r : {typed, picked, odd}) {
    const chart_file::Outcome o = chart_file::write_chart(r);
    ASSERT_EQ(o.status, 0) << o.message;
    EXPECT_EQ(decode(r.out), reference) << r.out;
  }
  EXPECT_FALSE(fs::exists("stray.png"));
  // The picture holds the drawn chart: the physical curve's blue in the monthly chart.
  EXPECT_EQ(at(reference, 52, 107 + static_cast<int>((1 - -0.730836) * 50.0)), kVga[1]);
}

TEST_F(ChartFile, pcx_and_enlarged_png_show_the_same_pixels) {
  const chart_file::Request png = request("c.png");
  chart_file::Request pcx = request("c.pcx"), big = request("big.png");
  big.scale = 2;
  for (const chart_file::Request& r : {png, pcx, big}) ASSERT_EQ(chart_file::write_chart(r).status, 0) << r.out;
  const std::vector<uint32_t> a = decode(png.out), b = decode(pcx.out), c = decode(big.out);
  EXPECT_EQ(a, b);
  ASSERT_EQ(c.size(), 1280u * 960);
  for (int y = 0; y < 480; y += 7) {
    for (int x = 0; x < 640; x += 5) {
      ASSERT_EQ(at(c, 2 * x + 1, 2 * y + 1, 1280), at(a, x, y)) << x << "," << y;
    }
  }
}

TEST_F(ChartFile, grid_style_and_colours_are_set_in_the_setup_dialog) {
  chart_file::Request r = request("colours.png");
  const chart_file::Outcome colours = chart_file::read_colours("physical=light-red,general=black", &r.settings);
  ASSERT_EQ(colours.status, 0) << colours.message;
  ASSERT_TRUE(chart_file::read_grid("millimetred", &r.settings));
  ASSERT_EQ(chart_file::write_chart(r).status, 0);
  const std::vector<uint32_t> p = decode(r.out);
  int light_red = 0, blue = 0, black_overall = 0, dark_grey_overall = 0;
  for (int y = 107; y <= 207; ++y) {
    for (int x = 43; x <= 600; ++x) {
      light_red += at(p, x, y) == kVga[12];
      blue += at(p, x, y) == kVga[1];  // the old physical colour and the squared grid's zero line
    }
  }
  for (int y = 277; y <= 377; ++y) {
    for (int x = 43; x <= 600; ++x) {
      black_overall += at(p, x, y) == kVga[0];
      dark_grey_overall += at(p, x, y) == kVga[8];
    }
  }
  EXPECT_GT(light_red, 100);
  EXPECT_EQ(blue, 0);
  EXPECT_GT(black_overall, 100);
  EXPECT_EQ(dark_grey_overall, 0);
}

TEST_F(ChartFile, sheet_is_written_whole) {
  const chart_file::Request r = request("sheet.pdf");
  ASSERT_EQ(chart_file::write_chart(r).status, 0);
  std::ifstream in(r.out, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1);
}

TEST_F(ChartFile, bad_requests_say_why_and_leave_nothing) {
  struct Case {
    std::string out;
    bool make_it;
    bool force;
    int status;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"chart.jpg", false, false, 2, "unknown kind of file"},
      {"chart", false, false, 2, "unknown kind of file"},
      {"there.png", true, false, 1, "exists (--force writes over it)"},
      {"there.pdf", true, false, 1, "exists"},
      {"no/such/folder/c.png", false, false, 1, "cannot write"},
      {"no/such/folder/c.pdf", false, true, 1, "cannot write"},
  };
  for (const Case& c : cases) {
    chart_file::Request r = request(c.out);
    r.force = c.force;
    if (c.make_it) std::ofstream(r.out) << "kept";
    const chart_file::Outcome o = chart_file::write_chart(r);
    EXPECT_EQ(o.status, c.status) << c.out;
    EXPECT_NE(o.message.find(c.says), std::string::npos) << o.message;
    EXPECT_EQ(o.message.find('\n'), std::string::npos);
    if (c.make_it) {
      std::ifstream in(r.out);
      std::string kept;
      in >> kept;
      EXPECT_EQ(kept, "kept") << c.out;
      fs::remove(r.out);
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 0);
  // --force writes over it.
  chart_file::Request r = request("again.png");
  std::ofstream(r.out) << "old";
  r.force = true;
  EXPECT_EQ(chart_file::write_chart(r).status, 0);
  EXPECT_EQ(decode(r.out).size(), 640u * 480);
  // A name the dialog cannot take is refused before anything is drawn.
  r = request("accent.png");
  r.name = "Citt\xC3\xA0 Luc\xC3\xAD" "a";
  EXPECT_EQ(chart_file::write_chart(r).status, 2);
  EXPECT_FALSE(fs::exists(r.out));
}

TEST(read_colours, names_and_the_colours_each_curve_can_take) {
  Settings s{};
  EXPECT_EQ(chart_file::read_colours("physical=light-blue,emotional=GREEN,grid=red,general-grid=blue", &s).status, 0);
  EXPECT_EQ(colour_code(s.physical_colour), 57);
  EXPECT_EQ(colour_code(s.emotional_colour), 2);
  EXPECT_EQ(colour_code(s.biorhythm_grid_colour), 4);
  EXPECT_EQ(colour_code(s.general_grid_colour), 1);
  EXPECT_EQ(chart_file::read_colours("general=dark-grey", &s).status, 0);
  EXPECT_EQ(colour_code(s.general_colour), 56);
  for (const char* wrong : {"general=blue", "physical=black", "physical=dark-grey", "legs=red",
                            "physical", "physical=", "mental=purple"}) {
    const chart_file::Outcome o = chart_file::read_colours(wrong, &s);
    EXPECT_EQ(o.status, 2) << wrong;
    EXPECT_FALSE(o.message.empty()) << wrong;
  }
  EXPECT_FALSE(chart_file::read_grid("dotted", &s));
}
