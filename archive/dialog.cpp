// The archive dialog. It covers (280,200)-(620,405): a cyan window (300,200)-(615,400) and
// its shadow. Areas answer to the position where the left button is released; a key waiting
// after a pass is read, Enter closing the dialog and any other key cancelling a close.
#include "archive/dialog.h"

#include <cstring>

#include "archive/names.h"
#include "editions/texts.h"
#include "platform/graphics/graphics.h"
#include "platform/devices/pc.h"
#include "toolkit/draw.h"
#include "toolkit/mouse.h"
#include "toolkit/textfield.h"

namespace {

// The screen area saved under the dialog.
constexpr int16_t kSaveX1 = 280, kSaveY1 = 200, kSaveX2 = 620, kSaveY2 = 405;

// The window's interior colour, and the colour of the listed names.
constexpr int16_t kInterior = CYAN;
constexpr int16_t kListColour = LIGHTBLUE;

constexpr int16_t kEntriesPerPage = 7;
constexpr int16_t kLineHeight = 15;
constexpr int16_t kListX = 330, kListY = 230;  // first list line
constexpr int16_t kListPickTop = 225;           // line k answers from 225 + 15k
constexpr int16_t kEntryMaxLength = 33;

bool inside(int16_t x, int16_t y, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

// The close box: rings black, white, black, white, black and a black 2 x 2 centre.
void draw_close_box() {
  setcolor(BLACK);
  rectangle(304, 204, 315, 215);
  rectangle(308, 208, 311, 211);
  rectangle(309, 209, 310, 210);
  rectangle(306, 206, 313, 213);
  setcolor(WHITE);
  rectangle(305, 205, 314, 214);
  rectangle(307, 207, 312, 212);
}

// The whole dialog, in its drawing order, with page 0 of the list.
void draw_archive_dialog(const ArchiveState& archive) {
  draw_opening_window(300, 200, 615, 400, kInterior);  // viewport (310,210)-(609,394)
  draw_centred_shadow_text(0, YELLOW, edition_texts.archive_title);
  setcolor(YELLOW);
  rectangle(10, 12, 289, 120);
  setcolor(BLUE);
  rectangle(9, 11, 290, 121);
  draw_centred_shadow_text(130, DARKGRAY, edition_texts.archive_label);
  draw_centred_shadow_text(140, RED, edition_texts.archive_hint);
  draw_bevel_box(318, 370, 597, 386, 0);  // viewport (320,372)-(595,384)
  settextjustify(0, 2);
  setcolor(YELLOW);
  outtextxy(4, 5, archive.entry_text);
  draw_button(313, 340, 373, 360, "<<");
  draw_button(545, 340, 605, 360, ">>");
  setviewport(0, 0, 639, 479, 1);
  draw_close_box();
  draw_name_page(archive.name_list, 0, kListX, kListY, kListColour);
}

// Replaces the page shown by another one.
void turn_page(const NameList& name_list, int16_t* page, int16_t new_page) {
  hide_pointer();
  draw_name_page(name_list, *page, kListX, kListY, kInterior);
  *page = new_page;
  draw_name_page(name_list, *page, kListX, kListY, kListColour);
  show_pointer();
}

}  // namespace

void draw_name_page(const NameList& name_list, int16_t page, int16_t x, int16_t y, int16_t colour) {
  setviewport(0, 0, 639, 479, 1);
  settextjustify(0, 2);
  setcolor(colour);
  for (int16_t k = 0; k < kEntriesPerPage; ++k) {
    const int index = kEntriesPerPage * page + k;
    if (index >= 0 && index < name_list.count) {
      outtextxy(x, y + kLineHeight * k, name_list.entries[index]);
    }
  }
}

int16_t pick_name(ArchiveState& archive, int16_t page, int16_t top, int16_t y) {
  const NameList& name_list = archive.name_list;
  const int k = (y - top) / kLineHeight;
  const int index = kEntriesPerPage * page + k;
  if (k < 0 || k >= kEntriesPerPage || index < 0 || index >= name_list.count) return 0;
  archive.entry_changed = 1;
  std::strncpy(archive.entry_text, name_list.entries[index], sizeof archive.entry_text - 1);
  archive.entry_text[sizeof archive.entry_text - 1] = '\0';
  return 1;
}

void run_archive_dialog(ArchiveState& archive, MouseRegs& mouse_regs) {
  const NameList& name_list = archive.name_list;
  void* save_under = alloc_block(imagesize(kSaveX1, kSaveY1, kSaveX2, kSaveY2) + 4);
  if (save_under == nullptr) return;

  hide_pointer();
  setviewport(0, 0, 639, 479, 1);
  getimage(kSaveX1, kSaveY1, kSaveX2, kSaveY2, save_under);
  archive.dialog_page = 0;
  draw_archive_dialog(archive);
  show_pointer();

  const int16_t last_page = static_cast<int16_t>((name_list.count - 1) / kEntriesPerPage);
  int16_t page = 0;
  int16_t closing = 0;
  while (closing == 0) {
    poll_mouse(mouse_regs);
    if (left_button_down(mouse_regs)) {
      wait_for_release(mouse_regs);
      const int16_t x = mouse_regs.cx;
      const int16_t y = mouse_regs.dx;

      if (inside(x, y, 318, 230, 597, 330)) {
        closing = pick_name(archive, page, kListPickTop, y);
      }
      if (340 <= y && y <= 360) {
        if (313 <= x && x <= 373 && page > 0) {
          turn_page(name_list, &page, static_cast<int16_t>(page - 1));
        } else if (454 <= x && x <= 605 && page < last_page) {
          turn_page(name_list, &page, static_cast<int16_t>(page + 1));
        }
        archive.dialog_page = page;
      }
      if (inside(x, y, 318, 370, 597, 386)) {
        hide_pointer();
        archive.entry_changed = 1;
        edit_text_field("", archive.entry_text, kEntryMaxLength, YELLOW, 324, 377, 1);
        show_pointer();
        closing = 1;
      }
      if (inside(x, y, 304, 204, 315, 215)) closing = 1;
    }
    if (kbhit()) {
      // One key, both codes of an extended one: Enter closes, any other key is dropped.
      const int key = getch();
      if (key == 0) getch();
      closing = key == 13 ? 1 : 0;
    }
  }

  hide_pointer();
  setviewport(0, 0, 639, 479, 1);
  archive.dialog_page = -1;
  putimage(kSaveX1, kSaveY1, save_under, COPY_PUT);
  show_pointer();
  free_block(save_under);
}
