// The setup dialog. Its window (100,100)-(390,420) leaves the clipped viewport
// (110,110)-(384,414); the circles, frames and the matrix are drawn relative to it, the texts
// and everything after them on the whole screen. Clicks act where the button is released.
#include "setup/dialog.h"

#include <new>

#include "editions/texts.h"
#include "platform/graphics/graphics.h"
#include "platform/devices/pc.h"
#include "toolkit/draw.h"
#include "toolkit/mouse.h"

const int16_t grid_colour_offsets[3] = {0, 15, 30};

namespace {

constexpr int16_t kSmallFont = 2;
constexpr int16_t kTextSize = 4;

// The four switches by index, and the four curve colours by matrix row.
int16_t Settings::* const switch_fields[4] = {
    &Settings::grid_style, &Settings::print_target, &Settings::music, &Settings::archive_source};
ColourChoice Settings::* const curve_fields[4] = {
    &Settings::physical_colour, &Settings::emotional_colour, &Settings::mental_colour,
    &Settings::general_colour};
// The two grid colours: the monthly chart's, the general chart's.
ColourChoice Settings::* const grid_fields[2] = {&Settings::biorhythm_grid_colour,
                                                 &Settings::general_grid_colour};

// What a click area does.
enum AreaAction : int16_t {
  kSetSwitch,     // target: switch; value: the last y that means 1
  kSetGridRgb,    // target: grid colour; value: rgb
  kToggleGridLight,
  kSetCurveRgb,   // target: matrix row; value: rgb
  kToggleCurveLight,
  kExit,
  kSave,
};

// A click area: inclusive bounds in screen pixels and its action.
struct ClickArea {
  int16_t x1, x2, y1, y2;
  AreaAction action;
  int16_t target;
  int16_t value;
};

// Matrix row r answers from y 181 + 15r to 194 + 15r.
constexpr int16_t row_top(int r) { return static_cast<int16_t>(181 + 15 * r); }
constexpr int16_t row_bottom(int r) { return static_cast<int16_t>(194 + 15 * r); }

// The click areas, tested in this order; they do not overlap.
const ClickArea click_areas[] = {
    {121, 217, 165, 191, kSetSwitch, 0, 177},
    {121, 217, 225, 251, kSetSwitch, 1, 237},
    {121, 217, 283, 311, kSetSwitch, 2, 295},
    {121, 217, 343, 371, kSetSwitch, 3, 355},
    {302, 359, 250, 260, kSetGridRgb, 0, 4},
    {302, 359, 265, 275, kSetGridRgb, 0, 2},
    {302, 359, 280, 289, kSetGridRgb, 0, 1},
    {302, 359, 296, 309, kToggleGridLight, 0, 0},
    {302, 359, 319, 329, kSetGridRgb, 1, 4},
    {302, 359, 336, 344, kSetGridRgb, 1, 2},
    {302, 359, 350, 360, kSetGridRgb, 1, 1},
    {302, 359, 365, 377, kToggleGridLight, 1, 0},
    {311, 324, row_top(0), row_bottom(0), kSetCurveRgb, 0, 4},
    {326, 339, row_top(0), row_bottom(0), kSetCurveRgb, 0, 2},
    {341, 354, row_top(0), row_bottom(0), kSetCurveRgb, 0, 1},
    {356, 369, row_top(0), row_bottom(0), kToggleCurveLight, 0, 0},
    {311, 324, row_top(1), row_bottom(1), kSetCurveRgb, 1, 4},
    {326, 339, row_top(1), row_bottom(1), kSetCurveRgb, 1, 2},
    {341, 354, row_top(1), row_bottom(1), kSetCurveRgb, 1, 1},
    {356, 369, row_top(1), row_bottom(1), kToggleCurveLight, 1, 0},
    {311, 324, row_top(2), row_bottom(2), kSetCurveRgb, 2, 4},
    {326, 339, row_top(2), row_bottom(2), kSetCurveRgb, 2, 2},
    {341, 354, row_top(2), row_bottom(2), kSetCurveRgb, 2, 1},
    {356, 369, row_top(2), row_bottom(2), kToggleCurveLight, 2, 0},
    {311, 324, row_top(3), row_bottom(3), kSetCurveRgb, 3, 4},
    {326, 339, row_top(3), row_bottom(3), kSetCurveRgb, 3, 2},
    {341, 354, row_top(3), row_bottom(3), kSetCurveRgb, 3, 0},  // the general curve: black
    {356, 369, row_top(3), row_bottom(3), kToggleCurveLight, 3, 0},
    {134, 206, 391, 407, kExit, 0, 0},
    {285, 353, 391, 407, kSave, 0, 0},
};

// The four curve choices of a record, in matrix order.
void curve_choices(const Settings& s, ColourChoice out[4]) {
  for (int r = 0; r < 4; ++r) out[r] = s.*curve_fields[r];
}

void draw_draft_matrix_dots(const Settings& settings_draft) {
  ColourChoice curves[4];
  curve_choices(settings_draft, curves);
  draw_matrix_dots(310, 180, curves);
}

// The texts of the options, the colour matrix and the grid colour columns, in table order.
void draw_setup_texts() {
  for (const SetupText& s : edition_texts.setup_texts) {
    draw_text_at(s.x, s.y, kSmallFont, kTextSize, s.style, YELLOW, s.text);
  }
}

// The vertical texts of the grid colour area: white, then dark grey one pixel to the left.
void draw_vertical_texts() {
  const VerticalText* const texts[3] = {&edition_texts.grids_text,
                                        &edition_texts.monthly_grid_text,
                                        &edition_texts.general_grid_text};
  settextstyle(kSmallFont, 1, kTextSize);
  for (int j = 0; j <= 1; ++j) {
    setcolor(j == 0 ? WHITE : DARKGRAY);
    for (const VerticalText* v : texts) outtextxy(v->x - j, v->y, v->text);
  }
}

// The Exit and Save buttons.
void draw_buttons() {
  draw_button(135, 390, 205, 410, edition_texts.setup_exit_label);
  draw_button(285, 390, 355, 410, edition_texts.setup_save_label);
}

// Carries out the action of one area; returns 1 when the dialog is to close.
int16_t act_on(SetupState& setup, const ClickArea& area, int16_t y) {
  Settings& settings_draft = setup.settings_draft;
  int16_t closing = 0;
  hide_pointer();
  switch (area.action) {
    case kSetSwitch: {
      const int16_t value = y <= area.value ? 1 : 0;
      settings_draft.*switch_fields[area.target] = value;
      draw_radio_pair(130, static_cast<int16_t>(170 + 60 * area.target), value);
      break;
    }
    case kSetGridRgb:
    case kToggleGridLight: {
      ColourChoice& choice = settings_draft.*grid_fields[area.target];
      if (area.action == kSetGridRgb) {
        choice.rgb = area.value;
      } else {
        choice.light = choice.light == 0 ? 1 : 0;
      }
      draw_grid_colour_column(310, static_cast<int16_t>(255 + 70 * area.target), choice);
      break;
    }
    case kSetCurveRgb: {
      (settings_draft.*curve_fields[area.target]).rgb = area.value;
      clear_matrix_dots(310, static_cast<int16_t>(180 + 15 * area.target), 3);
      draw_draft_matrix_dots(settings_draft);
      break;
    }
    case kToggleCurveLight: {
      ColourChoice& choice = settings_draft.*curve_fields[area.target];
      choice.light = choice.light == 0 ? 1 : 0;
      if (choice.light == 0) {
        clear_matrix_dots(355, static_cast<int16_t>(180 + 15 * area.target), 1);
      } else {
        draw_draft_matrix_dots(settings_draft);
      }
      break;
    }
    case kExit:
      closing = 1;
      draw_button_down(135, 390, 205, 410, edition_texts.setup_exit_label);  // and its 200 ms pause
      break;
    case kSave:
      setup.settings = settings_draft;
      setup.saved = 1;
      closing = 1;
      draw_button_down(285, 390, 355, 410, edition_texts.setup_save_label);  // and its 200 ms pause
      break;
  }
  show_pointer();
  return closing;
}

}  // namespace

void draw_radio(int16_t x, int16_t y, int16_t fill_colour) {
  setcolor(WHITE);
  setfillstyle(SOLID_FILL, fill_colour);
  fillellipse(x, y, 4, 4);
  ellipse(x, y, 0, 360, 1, 1);
  setcolor(DARKGRAY);
  ellipse(x, y, -80, 80, 4, 4);
}

void draw_radio_pair(int16_t x, int16_t y, int16_t value) {
  const int16_t lower = static_cast<int16_t>(y + 15);
  if (value != 0) {
    draw_radio(x, y, RED);
    draw_radio(x, lower, BLACK);
  } else {
    draw_radio(x, lower, RED);
    draw_radio(x, y, BLACK);
  }
}

void draw_engraved_line(int16_t x, int16_t y, int16_t dx, int16_t dy, int16_t right) {
  setcolor(WHITE);
  line(x, y, x + dx, y + dy);
  const int shift = right != 0 ? 1 : -1;
  setcolor(DARKGRAY);
  line(x + shift, y, x + dx + shift, y + dy);
}

void draw_cell_grid(int16_t x, int16_t y, int16_t n) {
  for (int16_t i = 0; i < n; ++i) {
    for (int16_t j = 0; j < n; ++j) {
      const auto left = static_cast<int16_t>(x + 15 * j + 1);
      const auto top = static_cast<int16_t>(y + 15 * i + 1);
      const auto right = static_cast<int16_t>(x + 15 * j + 16);
      const auto bottom = static_cast<int16_t>(y + 15 * i + 16);
      draw_engraved_line(right, top, 0, 15, 0);
      draw_engraved_line(left, top, 0, 15, 0);
      draw_engraved_line(left, top, 15, 0, 0);
      draw_engraved_line(left, bottom, 15, 0, 0);
    }
  }
}

void draw_colour_dot(int16_t x, int16_t y, int16_t colour, int16_t interleave) {
  setcolor(colour);
  setfillstyle(interleave != 0 ? INTERLEAVE_FILL : SOLID_FILL, colour);
  fillellipse(x + 8, y + 8, 4, 4);
}

void draw_matrix_dots(int16_t x, int16_t y, const ColourChoice* choices) {
  int16_t column = 0;
  for (int16_t i = 0; i < 4; ++i) {
    const int16_t rgb = choices[i].rgb;
    if (rgb == 2) {
      column = 15;
    } else if (rgb == 1 || rgb == 0) {
      column = 30;
    } else if (rgb == 4) {
      column = 0;
    }
    const auto row_y = static_cast<int16_t>(y + 15 * i);
    draw_colour_dot(static_cast<int16_t>(x + column), row_y, rgb, 1);
    if (choices[i].light != 0) draw_colour_dot(static_cast<int16_t>(x + 45), row_y, CYAN, 1);
  }
}

void clear_matrix_dots(int16_t x, int16_t y, int16_t n) {
  for (int16_t k = 0; k < n; ++k) {
    draw_colour_dot(static_cast<int16_t>(x + 15 * k), y, LIGHTGRAY, 0);
  }
}

void draw_grid_colour_column(int16_t x, int16_t y, ColourChoice choice) {
  int16_t a = grid_colour_offsets[0], b = grid_colour_offsets[1], c = grid_colour_offsets[2];
  if (choice.rgb == 2 || choice.rgb == 3) {
    a = 15, b = 0, c = 30;
  } else if (choice.rgb == 1) {
    a = 30, b = 0, c = 15;
  }
  draw_radio(x, static_cast<int16_t>(y + a), RED);
  draw_radio(x, static_cast<int16_t>(y + b), BLACK);
  draw_radio(x, static_cast<int16_t>(y + c), BLACK);
  draw_radio(x, static_cast<int16_t>(y + 45), choice.light != 0 ? RED : BLACK);
}

namespace {

// The dialog's window (100,100)-(390,420). With its edges and shadow it covers the block
// (100,100)-(392,421) whole, and of the row below it, the shadow's row 422, the pixels from
// 101 to 390 and at 392: (100,422) and (391,422) keep the screen beneath. Everything else the
// dialog draws lies on the window's face.
constexpr int16_t kWindowX1 = 100, kWindowY1 = 100, kWindowX2 = 390, kWindowY2 = 420;
constexpr int16_t kBlockX2 = kWindowX2 + 2, kBlockY2 = kWindowY2 + 1;
constexpr int16_t kShadowY = kWindowY2 + 2, kShadowX1 = kWindowX1 + 1;

// Everything on the face, in the viewport that draw_window leaves.
void draw_dialog_face(const Settings& settings) {
  for (int16_t i = 0; i < 4; ++i) {
    const auto top = static_cast<int16_t>(45 + 60 * i);
    draw_radio_pair(20, static_cast<int16_t>(60 + 60 * i), settings.*switch_fields[i]);
    // The switch's group frame, open at the top from x 30 to 90 for its title.
    draw_engraved_line(10, top, 20, 0, 0);
    draw_engraved_line(10, static_cast<int16_t>(top + 1), 0, 38, 0);
    draw_engraved_line(10, static_cast<int16_t>(top + 40), 100, 0, 0);
    draw_engraved_line(110, static_cast<int16_t>(top + 1), 0, 38, 0);
    draw_engraved_line(90, top, 20, 0, 0);
  }
  draw_engraved_line(130, 40, 0, 230, 1);  // the divider at screen x 240
  draw_cell_grid(200, 70, 4);
  ColourChoice curves[4];
  curve_choices(settings, curves);
  draw_matrix_dots(200, 70, curves);
  draw_grid_colour_column(200, 145, settings.biorhythm_grid_colour);
  draw_grid_colour_column(200, 215, settings.general_grid_colour);

  draw_setup_texts();
  draw_vertical_texts();

  // The frame of the grid colour area, open on the left for the vertical title.
  draw_engraved_line(275, 247, 0, 30, 0);
  draw_engraved_line(275, 246, 96, 0, 0);
  draw_engraved_line(371, 247, 0, 132, 0);
  draw_engraved_line(275, 340, 0, 39, 0);
  draw_engraved_line(275, 379, 96, 0, 0);

  draw_buttons();
}

// Copies the window just drawn, with the settings it shows; the viewport stays as it was.
void keep_picture(SetupState& setup) {
  SetupDialogPicture& kept = setup.kept;
  viewporttype vp;
  getviewsettings(&vp);
  try {
    kept.block.resize(imagesize(kWindowX1, kWindowY1, kBlockX2, kBlockY2));
    kept.shadow.resize(imagesize(kShadowX1, kShadowY, kWindowX2, kShadowY));
  } catch (const std::bad_alloc&) {
    kept.block.clear();  // without the memory every opening draws the whole dialog
    return;
  }
  if (kept.block.empty() || kept.shadow.empty()) {
    kept.block.clear();
    return;
  }
  setviewport(0, 0, getmaxx(), getmaxy(), 1);
  getimage(kWindowX1, kWindowY1, kBlockX2, kBlockY2, kept.block.data());
  getimage(kShadowX1, kShadowY, kWindowX2, kShadowY, kept.shadow.data());
  kept.shadow_corner = getpixel(kBlockX2, kShadowY);
  setviewport(vp.left, vp.top, vp.right, vp.bottom, vp.clip);
  kept.shown = setup.settings;
}

bool same_choice(ColourChoice a, ColourChoice b) { return a.rgb == b.rgb && a.light == b.light; }

// The kept window put back, the circles and dots that show other settings now drawn again in
// the viewport the window leaves (each is drawn over whole, the matrix dots after their places
// are cleared), and the buttons drawn again last, so that the graphics state is left as the
// whole drawing leaves it.
void put_back_picture(const SetupState& setup) {
  const SetupDialogPicture& kept = setup.kept;
  const Settings& settings = setup.settings;
  setviewport(0, 0, getmaxx(), getmaxy(), 1);
  putimage(kWindowX1, kWindowY1, kept.block.data(), COPY_PUT);
  putimage(kShadowX1, kShadowY, kept.shadow.data(), COPY_PUT);
  putpixel(kBlockX2, kShadowY, kept.shadow_corner);
  setviewport(kWindowX1 + 10, kWindowY1 + 10, kWindowX2 - 6, kWindowY2 - 6, 1);

  const Settings& was = kept.shown;
  for (int16_t i = 0; i < 4; ++i) {
    if (settings.*switch_fields[i] != was.*switch_fields[i]) {
      draw_radio_pair(20, static_cast<int16_t>(60 + 60 * i), settings.*switch_fields[i]);
    }
  }
  ColourChoice curves[4], old_curves[4];
  curve_choices(settings, curves);
  curve_choices(was, old_curves);
  bool curves_changed = false;
  for (int r = 0; r < 4; ++r) curves_changed |= !same_choice(curves[r], old_curves[r]);
  if (curves_changed) {
    for (int16_t r = 0; r < 4; ++r) clear_matrix_dots(200, static_cast<int16_t>(70 + 15 * r), 4);
    draw_matrix_dots(200, 70, curves);
  }
  if (!same_choice(settings.biorhythm_grid_colour, was.biorhythm_grid_colour)) {
    draw_grid_colour_column(200, 145, settings.biorhythm_grid_colour);
  }
  if (!same_choice(settings.general_grid_colour, was.general_grid_colour)) {
    draw_grid_colour_column(200, 215, settings.general_grid_colour);
  }
  draw_buttons();
}

}  // namespace

void draw_setup_dialog(SetupState& setup) {
  setup.settings_draft = setup.settings;
  if (!setup.kept.block.empty()) {
    put_back_picture(setup);
    return;
  }
  draw_window(kWindowX1, kWindowY1, kWindowX2, kWindowY2);  // viewport (110,110)-(384,414)
  draw_dialog_face(setup.settings);
  keep_picture(setup);
}

void forget_setup_dialog_picture(SetupState& setup) { setup.kept.block.clear(); }

void setup_event_loop(SetupState& setup, MouseRegs& mouse_regs) {
  int16_t closing = 0;
  while (!kbhit() && closing == 0) {
    poll_mouse(mouse_regs);
    if (!left_button_down(mouse_regs)) continue;
    wait_for_release(mouse_regs);
    const int16_t x = mouse_regs.cx;
    const int16_t y = mouse_regs.dx;
    for (const ClickArea& area : click_areas) {
      if (area.x1 <= x && x <= area.x2 && area.y1 <= y && y <= area.y2) {
        closing = act_on(setup, area, y);
        break;
      }
    }
  }
  if (closing == 0) {
    // A key closed the dialog: read it, both codes of an extended key, so that it does not
    // close the next opening too.
    if (getch() == 0) getch();
  }
}

void run_setup_dialog(SetupState& setup, MouseRegs& mouse_regs) {
  setup.dialog_open = true;
  draw_setup_dialog(setup);
  start_mouse(mouse_regs, 0);
  setviewport(0, 0, 639, 479, 0);
  setup_event_loop(setup, mouse_regs);
  hide_pointer();
  setup.dialog_open = false;
}
