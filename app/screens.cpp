// The splash and the main screen: positions, fonts, sizes, styles and colours of every
// element, drawn through the toolkit and the graphics library.
#include "app/screens.h"

#include <cstdio>

#include "app/toolbar_tables.h"
#include "editions/texts.h"
#include "charts/charts.h"
#include "platform/graphics/graphics.h"
#include "platform/devices/pc.h"
#include "setup/settings.h"
#include "toolkit/draw.h"
#include "toolkit/mouse.h"

const int title_strip_polygon[10] = {5, 2, 555, 2, 555, 13, 5, 13, 5, 2};

namespace {

// Fonts and text styles of the toolkit's text routines.
constexpr int16_t kBitmapFont = 0, kTriplexFont = 1, kSmallFont = 2;
constexpr int16_t kShadowed = 1, kEngraved = 2;

// The OK button of the splash.
constexpr int16_t kOkX1 = 300, kOkY1 = 230, kOkX2 = 360, kOkY2 = 260;

// The row of 31 day cells under the monthly panel, relative to the main window's viewport
// (20,70): black double lines around yellow ones.
void draw_day_row() {
  setcolor(BLACK);
  rectangle(24, 146, 580, 169);
  setcolor(YELLOW);
  rectangle(23, 145, 581, 170);
  for (int i = 1; i <= 30; ++i) {
    setcolor(BLACK);
    line(18 * i + 22, 146, 18 * i + 22, 169);
    line(18 * i + 24, 146, 18 * i + 24, 169);
    setcolor(YELLOW);
    line(18 * i + 23, 146, 18 * i + 23, 169);
  }
}

// One chart panel: raised box, title strip in the strip colour, title in yellow.
void draw_panel(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int strip_colour,
                const char* title) {
  draw_bevel_box(x1, y1, x2, y2, 1);
  setfillstyle(SOLID_FILL, strip_colour);
  fillpoly(5, title_strip_polygon);
  draw_centred_shadow_text(2, YELLOW, title);
}

// The day numbers 1 to 31, each centred on its cell by its own width.
void draw_day_numbers(const EditionTexts& texts) {
  char text[8];
  for (int d = 1; d <= 31; ++d) {
    std::snprintf(text, sizeof text, texts.day_number_format, d);
    const int w = textwidth(text);
    draw_text_at(static_cast<int16_t>((d - 1) * 18 + 53 - w / 2), 216, kSmallFont, 4, kEngraved,
                 YELLOW, text);
  }
}

void draw_toolbar(const EditionTexts& texts) {
  for (int b = 0; b < 6; ++b) {
    const Rect& r = toolbar[b].rect;
    if (b < 2) {
      draw_big_button(r.x1, r.y1, r.x2, r.y2, BLUE, toolbar_label(texts, static_cast<int16_t>(b)));
    } else {
      draw_button(r.x1, r.y1, r.x2, r.y2, toolbar_label(texts, static_cast<int16_t>(b)));
    }
  }
}

// The information box, its labels and the sunken forecast field.
void draw_information_box(const EditionTexts& texts) {
  setviewport(0, 0, 639, 479, 1);
  setcolor(YELLOW);
  rectangle(180, 390, 460, 460);
  setcolor(DARKGRAY);
  rectangle(181, 391, 459, 459);
  setcolor(CYAN);
  line(459, 391, 459, 459);
  line(459, 459, 181, 459);
  draw_text_at(200, 400, kBitmapFont, 1, kShadowed, LIGHTGREEN, texts.label_name);
  draw_text_at(200, 420, kBitmapFont, 1, kShadowed, LIGHTGREEN, texts.label_birth_date);
  draw_text_at(200, 440, kBitmapFont, 1, kShadowed, LIGHTGREEN, texts.label_forecast);
  draw_text_at(500, 390, kBitmapFont, 1, kShadowed, LIGHTBLUE, texts.label_chart_date);
  const Rect& f = screen_field_rects[0];
  draw_bevel_box(f.x1, f.y1, f.x2, f.y2, 0);
}

}  // namespace

void draw_splash(const EditionTexts& texts) {
  draw_background_grid(BLUE);
  draw_text_at(100, 80, kTriplexFont, 5, kShadowed, YELLOW, texts.product_name);
  draw_text_at(320, 94, kBitmapFont, 1, kShadowed, LIGHTGREEN, texts.subtitle);
  draw_opening_window(60, 280, 580, 460, LIGHTGRAY);
  draw_text_centred(10, kTriplexFont, 3, kEngraved, WHITE, texts.maker_line);
  draw_text_centred(50, kSmallFont, 5, kShadowed, YELLOW, texts.address_line_1);
  draw_text_centred(75, kSmallFont, 5, kShadowed, YELLOW, texts.address_line_2);
  draw_bevel_box(81, 408, 558, 440, 0);
  draw_text_centred(6, kSmallFont, 6, kEngraved, WHITE, texts.banner);
  draw_big_button(kOkX1, kOkY1, kOkX2, kOkY2, BLUE, texts.ok_label);
}

void show_splash(MouseRegs& mouse_regs, const EditionTexts& texts) {
  draw_splash(texts);
  start_mouse(mouse_regs, 0);
  mouse_regs.ax = 4;
  mouse_regs.cx = (kOkX1 + kOkX2) / 2;
  mouse_regs.dx = (kOkY1 + kOkY2) / 2;
  mouse_call(mouse_regs.ax, mouse_regs.bx, mouse_regs.cx, mouse_regs.dx);
  show_pointer();

  for (;;) {
    poll_mouse(mouse_regs);
    if (left_button_down(mouse_regs) && mouse_regs.cx >= kOkX1 && mouse_regs.cx <= kOkX2 &&
        mouse_regs.dx >= kOkY1 && mouse_regs.dx <= kOkY2) {
      break;
    }
    if (kbhit() && getch() == 13) break;
  }

  hide_pointer();
  draw_big_button_down(kOkX1, kOkY1, kOkX2, kOkY2, BLUE, texts.ok_label);
  delay(800);
}

void draw_main_screen(ProgramState& state) {
  const EditionTexts& texts = *state.texts;
  const Settings& settings = state.settings;
  const SystemDate today = system_date();
  std::snprintf(state.forecast_edit_buffer, sizeof state.forecast_edit_buffer,
                texts.forecast_preset_format, today.day,
                today.month, today.year);

  draw_tunnel_frame(BLUE);
  draw_bevel_box(120, 10, 530, 50, 1);
  draw_text_centred(6, kTriplexFont, 2, kEngraved, WHITE, texts.title_line);
  draw_opening_frame(10, 60, 630, 470);
  draw_day_row();
  settextstyle(kSmallFont, 0, 4);

  draw_panel(40, 80, 601, 210, CYAN, texts.monthly_panel_title);
  setcolor(BLACK);
  outtextxy(65, 13, texts.legend_physical);
  outtextxy(192, 13, texts.legend_emotional);
  outtextxy(317, 13, texts.legend_mental);

  draw_panel(40, 250, 601, 380, LIGHTBLUE, texts.general_panel_title);
  setcolor(colour_code(settings.general_colour));
  outtextxy(82, 13, texts.legend_general);

  draw_day_numbers(texts);
  draw_toolbar(texts);
  draw_information_box(texts);
  draw_legend_dots(settings);
  // The panels are empty again: the next draw command must draw even for the same dates.
  forget_last_charted_dates(state);
}
