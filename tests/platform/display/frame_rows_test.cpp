/*
 * Checks the band of changed rows that the display gathers between one take and the next. Marks
 * join into a single band from the lowest to the highest row, and a take returns that band and
 * leaves nothing pending. The band is shared by the whole program, so a test that expects exact
 * rows takes once before it marks.
 */
#include <gtest/gtest.h>

#include "platform/display/frame.h"

namespace {

struct RowsCase {
  const char* name;
  int64_t marks[2][2];  // up to two marks; {1, 0} pairs after the first are left out
  int marked;           // how many of them
  int y1, y2;           // the band expected; y1 > y2 for none
};

TEST(take_changed_rows, holds_the_union_of_the_marked_rows_cut_to_the_frame) {
  const RowsCase cases[] = {
      {"one band", {{10, 20}}, 1, 10, 20},
      {"reversed", {{20, 10}}, 1, 10, 20},
      {"one row", {{479, 479}}, 1, 479, 479},
      {"above the frame in part", {{-5, 3}}, 1, 0, 3},
      {"below the frame in part", {{470, 900}}, 1, 470, 479},
      {"wholly above", {{-10, -1}}, 1, 1, 0},
      {"wholly below", {{480, 500}}, 1, 1, 0},
      {"two apart", {{100, 101}, {5, 6}}, 2, 5, 101},
      {"one outside, one inside", {{-30, -20}, {40, 41}}, 2, 40, 41},
  };
  for (const RowsCase& c : cases) {
    // Drops what the case before left pending; those rows would otherwise join this union.
    platform::take_changed_rows();
    const uint64_t g = platform::display_generation();
    for (int i = 0; i < c.marked; ++i) platform::touch_display_rows(c.marks[i][0], c.marks[i][1]);
    // The generation must move even when the marks miss the frame, as -10..-1 does, and the band
    // stays empty.
    EXPECT_NE(platform::display_generation(), g) << c.name;
    const platform::RowBand band = platform::take_changed_rows();
    if (c.y1 > c.y2) {
      EXPECT_TRUE(band.empty()) << c.name << ": " << band.y1 << ".." << band.y2;
    } else {
      EXPECT_EQ(band.y1, c.y1) << c.name;
      EXPECT_EQ(band.y2, c.y2) << c.name;
    }
  }
}

TEST(take_changed_rows, is_empty_after_a_take_with_nothing_drawn) {
  platform::touch_display_rows(7, 9);
  EXPECT_FALSE(platform::take_changed_rows().empty());
  EXPECT_TRUE(platform::take_changed_rows().empty());
}

TEST(take_changed_rows, whole_frame_changes_mark_every_row) {
  // The palette entry switches between 1 and 2, so the call is a real change whatever entry 0
  // shows.
  void (*const changes[])() = {
      [] { platform::touch_display(); },
      [] { platform::clear_frame(); },
      [] { platform::set_palette_zero(platform::palette_zero() == 1 ? 2 : 1); },
  };
  for (auto change : changes) {
    platform::take_changed_rows();
    change();
    const platform::RowBand band = platform::take_changed_rows();
    EXPECT_EQ(band.y1, 0);
    EXPECT_EQ(band.y2, platform::kFrameHeight - 1);
  }
  platform::set_palette_zero(0);
}

}  // namespace
