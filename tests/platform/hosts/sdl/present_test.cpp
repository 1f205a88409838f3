// The window host's pure helpers: where the picture lies in a window, the changed rectangle,
// painting into window pixels, window positions as frame positions, a waiting poll's sleep and
// the rows of one X11 PutImage request.
#include "platform/hosts/sdl/present.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/hosts/sdl/x11_present.h"

namespace {

constexpr int kW = 640, kH = 480;

TEST(place_picture, largest_whole_scale_centred_on_the_bars) {
  struct Case {
    int w, h, scale, left, top;
  };
  const Case cases[] = {
      {640, 480, 1, 0, 0},       {1280, 960, 2, 0, 0},     {1300, 960, 2, 10, 0},
      {1920, 1080, 2, 320, 60},  {700, 500, 1, 30, 10},    {1919, 1440, 2, 319, 240},
      {3840, 2160, 4, 640, 120}, {639, 479, 1, 0, 0},  // smaller than the frame: scale 1 at 0, 0
  };
  for (const Case& c : cases) {
    const platform::Placement p = platform::place_picture(c.w, c.h);
    EXPECT_EQ(p.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(p.left, c.left) << c.w << "x" << c.h;
    EXPECT_EQ(p.top, c.top) << c.w << "x" << c.h;
  }
}

TEST(first_and_last_difference, find_the_outermost_differing_columns) {
  // Rows of the frame's width that differ at the given columns; first_difference with end,
  // last_difference with start.
  struct Case {
    std::vector<int> differ;
    int end, first;
    int start, last;
  };
  const Case cases[] = {
      {{}, 640, 640, 0, 0},            // equal rows: end and start themselves
      {{0}, 640, 0, 0, 0},             // column 0 is not above start 0
      {{7}, 640, 7, 0, 7},
      {{8}, 640, 8, 0, 8},             // the first column of the second eight
      {{9, 631}, 640, 9, 0, 631},
      {{639}, 640, 639, 0, 639},       // the last column, in the last eight
      {{632}, 640, 632, 631, 632},
      {{100}, 50, 50, 100, 100},       // beyond the bound: the bound
      {{100}, 104, 100, 99, 100},      // an end that is not a multiple of eight
      {{3, 600}, 640, 3, 500, 600},
      {{5}, 640, 5, 10, 10},           // below start: start
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> a(kW, 7), b(kW, 7);
    for (int x : c.differ) b[x] = 9;
    EXPECT_EQ(platform::first_difference(a.data(), b.data(), c.end), c.first)
        << "first difference at " << (c.differ.empty() ? -1 : c.differ[0]) << ", end " << c.end;
    EXPECT_EQ(platform::last_difference(a.data(), b.data(), c.start), c.last)
        << "last difference at " << (c.differ.empty() ? -1 : c.differ.back()) << ", start "
        << c.start;
  }
}

TEST(changed_rect, bounds_every_changed_pixel_of_the_band_and_no_more) {
  struct Pixel {
    int x, y;
  };
  struct Case {
    std::vector<Pixel> changed;
    int y1, y2;                // the band looked at
    platform::FrameRect want;  // y1 > y2: empty
  };
  const Case cases[] = {
      {{}, 0, kH - 1, {0, 0, -1, -1}},
      {{{17, 200}}, 0, kH - 1, {17, 200, 17, 200}},
      {{{5, 10}, {630, 40}}, 0, kH - 1, {5, 10, 630, 40}},
      {{{630, 10}, {5, 40}}, 0, kH - 1, {5, 10, 630, 40}},
      {{{0, 0}, {639, 479}}, 0, kH - 1, {0, 0, 639, 479}},
      {{{320, 300}}, 0, 299, {0, 0, -1, -1}},              // outside the band: not seen
      {{{320, 300}, {100, 120}}, 120, 299, {100, 120, 100, 120}},
      {{{8, 50}, {15, 50}}, 50, 50, {8, 50, 15, 50}},      // one row, within one eight
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> now(kW * kH, 3), shown(kW * kH, 3);
    for (const Pixel& p : c.changed) now[p.y * kW + p.x] = 12;
    const platform::FrameRect r = platform::changed_rect(now.data(), shown.data(), c.y1, c.y2);
    if (c.want.empty()) {
      EXPECT_TRUE(r.empty()) << c.changed.size() << " changed, band " << c.y1 << ".." << c.y2;
      continue;
    }
    EXPECT_EQ(r.x1, c.want.x1);
    EXPECT_EQ(r.y1, c.want.y1);
    EXPECT_EQ(r.x2, c.want.x2);
    EXPECT_EQ(r.y2, c.want.y2);
  }
}

TEST(paint, writes_scaled_squares_of_the_rectangle_only) {
  // A window of 1290 x 964 pixels, rows padded to 5200 bytes; the picture at scale 2 from
  // (5, 2). Frame (0, 0) is blue (1), (1, 0) red (4), (2, 0) 0x13: its low four bits, cyan (3);
  // (0, 1) green (2), outside the rectangle painted.
  const int pitch = 5200, rows = 964;
  std::vector<uint8_t> pixels(static_cast<size_t>(pitch) * rows);
  auto at = [&](int x, int y) -> uint32_t& {
    return *reinterpret_cast<uint32_t*>(pixels.data() + y * pitch + x * 4);
  };
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < 1290; ++x) at(x, y) = 0xDEADBEEF;
  }
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = 0xC0000 + i;
  std::vector<uint8_t> frame(kW * kH, 0);
  frame[0] = 1;
  frame[1] = 4;
  frame[2] = 0x13;
  frame[kW] = 2;
  platform::paint(pixels.data(), pitch, colours, frame.data(), platform::Placement{2, 5, 2},
                  platform::FrameRect{0, 0, 2, 0});
  struct Want {
    int x, y;
    uint32_t colour;
  };
  const Want wants[] = {
      {5, 2, 0xC0001},  {6, 2, 0xC0001},  {5, 3, 0xC0001},  {6, 3, 0xC0001},  // frame (0, 0)
      {7, 2, 0xC0004},  {8, 3, 0xC0004},                                      // frame (1, 0)
      {9, 2, 0xC0003},  {10, 3, 0xC0003},                                     // frame (2, 0)
      {4, 2, 0xDEADBEEF},   // the left bar
      {5, 1, 0xDEADBEEF},   // the top bar
      {11, 2, 0xDEADBEEF},  // frame (3, 0): right of the rectangle
      {5, 4, 0xDEADBEEF},   // frame (0, 1): below it
  };
  for (const Want& w : wants) {
    EXPECT_EQ(at(w.x, w.y), w.colour) << "window pixel (" << w.x << ", " << w.y << ")";
  }
}

TEST(window_to_frame, takes_the_scale_and_the_bars_to_the_nearest_edge) {
  struct Case {
    int v, origin, scale, size, frame;
  };
  const Case cases[] = {
      {10, 10, 2, kW, 0},   {11, 10, 2, kW, 0},     {12, 10, 2, kW, 1},
      {9, 10, 2, kW, 0},    // in the left bar
      {0, 60, 2, kH, 0},    // in the top bar
      {10 + 1279, 10, 2, kW, 639},
      {10 + 1280, 10, 2, kW, 639},  // in the right bar
      {5000, 0, 1, kH, 479},        // far below
      {479, 0, 1, kH, 479},   {300, 0, 3, kW, 100},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::window_to_frame(c.v, c.origin, c.scale, c.size), c.frame)
        << c.v << " from " << c.origin << " at scale " << c.scale;
  }
}

TEST(waiting_sleep_ms, sleeps_to_the_first_moment_that_matters_rounded_up) {
  struct Case {
    int64_t now_us;
    uint64_t until_ms;
    int64_t title_until_us;
    int ms;
  };
  const Case cases[] = {
      {0, UINT64_MAX, 0, 1000},       // nothing to wake for: the longest sleep
      {500, 3, 0, 3},                 // 2500 us: 3 ms
      {0, 1, 0, 1},
      {5000, 2, 0, 0},                // a moment already past: no sleep
      {0, UINT64_MAX, 1500, 2},       // the title's message ends first
      {0, 10, 20000, 10},             // the program's moment comes first
      {0, 5000, 0, 1000},             // far away: the longest sleep
      {7000, UINT64_MAX, 6000, 0},    // the title's time is up already
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::waiting_sleep_ms(c.now_us, c.until_ms, c.title_until_us, 1000), c.ms)
        << "now " << c.now_us << " us, until " << c.until_ms << " ms, title " << c.title_until_us;
  }
}

TEST(x11_rows_a_request, fills_a_request_and_sends_one_row_at_least) {
  // A display's longest request of 262140 bytes holds (262140 - 24) / 2560 = 102 rows of
  // 640 pixels.
  EXPECT_EQ(platform::x11_rows_a_request(262140, 2560), 102);
  EXPECT_EQ(platform::x11_rows_a_request(16384, 16360), 1);   // exactly one
  EXPECT_EQ(platform::x11_rows_a_request(16384, 16361), 1);   // not even one: still one
  EXPECT_EQ(platform::x11_rows_a_request(16, 2560), 1);       // a request too short for fields
}

}  // namespace
