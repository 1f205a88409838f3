#include "app/toolbar_tables.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(hit_toolbar_button, edges_belong_to_the_button) {
  struct Case {
    int16_t x, y, button;
  };
  const Case cases[] = {
      {40, 400, 0},   {100, 424, 0},  // corners of "<<"
      {101, 410, -1},                 // just right of "<<"
      {105, 410, -1},                 // between the two month buttons
      {110, 400, 1},  {170, 424, 1},  // corners of ">>"
      {40, 429, 2},   {170, 455, 2},  // the draw button
      {105, 426, -1},                 // between the month buttons and the draw button
      {10, 15, 3},    {60, 45, 3},    // SetUp
      {580, 15, 4},   {630, 45, 4},   // exit
      {631, 30, -1},  {579, 30, -1},
      {500, 440, 5},  {480, 430, 5}, {615, 455, 5},  // archive
      {290, 435, -1}, {450, 450, -1},                // the forecast field is no button
      {0, 0, -1},     {639, 479, -1}, {-1, 410, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hit_toolbar_button(c.x, c.y), c.button) << "(" << c.x << "," << c.y << ")";
  }
}

TEST(hit_screen_field, forecast_field_with_its_edges) {
  struct Case {
    int16_t x, y, field;
  };
  const Case cases[] = {
      {290, 435, 0}, {450, 450, 0}, {290, 450, 0}, {370, 442, 0},
      {289, 440, -1}, {451, 440, -1}, {370, 434, -1}, {370, 451, -1},
      {500, 440, -1},  // inside the archive button
      {40, 400, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hit_screen_field(c.x, c.y), c.field) << "(" << c.x << "," << c.y << ")";
  }
}

TEST(toolbar, labels_of_the_edition) {
  // Linked with the Italian edition.
  const char* labels[6] = {"<<", ">>", "Traccia", "SetUp", "Esci!", "DATI"};
  for (int i = 0; i < 6; i++) EXPECT_STREQ(toolbar_label(edition_texts, i), labels[i]) << "button " << i;
}

TEST(screen_fields, forecast_field_edits_its_buffer) {
  const FieldBuffers buffers;
  EXPECT_EQ(&(buffers.*screen_fields[0].buffer), &buffers.forecast_edit_buffer);
  EXPECT_EQ(screen_fields[0].max_length, 18);
  EXPECT_EQ(sizeof buffers.forecast_edit_buffer, 19u);
  EXPECT_EQ(buffers.forecast_edit_buffer[0], '\0');  // empty at start
  const Rect r = screen_field_rects[0];
  EXPECT_EQ(r.x1, 290);
  EXPECT_EQ(r.y1, 435);
  EXPECT_EQ(r.x2, 450);
  EXPECT_EQ(r.y2, 450);
}
