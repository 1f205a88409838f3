// Mouse start-up, polling, the driver call wrapper and the pointer shape table.
//
// Every driver call passes the pointer shape table as its segment (es), the way the program's
// data segment is passed; for the shape service (9) dx is then the offset of one 64-byte block.
#include "toolkit/mouse.h"

#include <array>
#include <bit>
#include <cstddef>

#include "platform/graphics/graphics.h"
#include "platform/devices/mouse_driver.h"
#include "platform/devices/pc.h"

namespace {

// One pointer shape as the driver reads it: 16 words of screen mask, then 16 words of pointer
// mask, row 0 first, bit 15 the leftmost pixel of a row.
using ShapeBlock = std::array<uint16_t, 32>;

// Builds a shape from 16 rows of 16 pixels: '.' transparent, '#' black, 'o' white,
// '~' inverting (screen mask bit, pointer mask bit: 1/0, 0/0, 0/1, 1/1). A malformed row is
// rejected when the table is compiled.
constexpr ShapeBlock shape_from_rows(const std::array<const char*, 16>& rows) {
  ShapeBlock block{};
  for (int row = 0; row < 16; ++row) {
    uint16_t screen = 0;
    uint16_t pointer = 0;
    const char* pixels = rows[row];
    for (int col = 0; col < 16; ++col) {
      const uint16_t bit = static_cast<uint16_t>(0x8000u >> col);
      switch (pixels[col]) {
        case '.': screen |= bit; break;
        case '#': break;
        case 'o': pointer |= bit; break;
        case '~': screen |= bit; pointer |= bit; break;
        default: throw "pointer shape: unknown pixel or short row";
      }
    }
    if (pixels[16] != '\0') throw "pointer shape: long row";
    block[row] = screen;
    block[16 + row] = pointer;
  }
  return block;
}

// The 15 pointer shapes, hot spot (0, 0) for every one.
constexpr ShapeBlock pointer_shapes[15] = {
    // 0: arrow pointing up and left, white with a black outline.
    ShapeBlock{0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
               0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0x787F, 0xF87F, 0xFC7F,
               0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
               0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000},
    // 1: hand with raised index finger.
    shape_from_rows({"...##...........", "..#oo#..........", "..#oo#..........",
                     "..#oo#..........", "..#oo###........", "..#oo#oo###.....",
                     "###oo#oo#oo##...", "#oo#oooooo#oo#..", "#ooooooooooooo#.",
                     ".#oooooooooooo#.", "..#ooooooooooo#.", "..#oooooooooo#..",
                     "...#ooooooooo#..", "....#ooooooo#...", "....#########...",
                     "................"}),
    // 2: I-beam text cursor.
    shape_from_rows({"~~~.~~~.........", "...~............", "...~............",
                     "...~............", "...~............", "...~............",
                     "...~............", "...~............", "...~............",
                     "...~............", "...~............", "...~............",
                     "...~............", "...~............", "~~~.~~~.........",
                     "................"}),
    // 3: pennant on a pole.
    shape_from_rows({"##..............", "#o##............", "#ooo##..........",
                     "#ooooo##........", "#ooooooo##......", "#ooooooooo#.....",
                     "#ooooooo##......", "#ooooo##........", "#ooo##..........",
                     "#o##............", "#o#.............", "#o#.............",
                     "#o#.............", "#o#.............", "#o#.............",
                     "###............."}),
    // 4: dark face, black outlined in white.
    shape_from_rows({"....oooooo......", "..oo######oo....", ".o##########o...",
                     ".o##oo##oo##o...", "o###oo##oo###o..", "o############o..",
                     "o############o..", "o##o######o##o..", "o###o####o###o..",
                     ".o###oooo###o...", ".o##########o...", "..oo######oo....",
                     "....oooooo......", "................", "................",
                     "................"}),
    // 5: face, white outlined in black.
    shape_from_rows({"....######......", "..##oooooo##....", ".#oooooooooo#...",
                     ".#oo##oo##oo#...", "#ooo##oo##ooo#..", "#oooooooooooo#..",
                     "#oooooooooooo#..", "#oo#oooooo#oo#..", "#ooo#oooo#ooo#..",
                     ".#ooo####ooo#...", ".#oooooooooo#...", "..##oooooo##....",
                     "....######......", "................", "................",
                     "................"}),
    // 6: diagonal cross in inverting pixels.
    shape_from_rows({"~~..........~~..", ".~~........~~...", "..~~......~~....",
                     "...~~....~~.....", "....~~..~~......", ".....~~~~.......",
                     "......~~........", ".....~~~~.......", "....~~..~~......",
                     "...~~....~~.....", "..~~......~~....", ".~~........~~...",
                     "~~..........~~..", "................", "................",
                     "................"}),
    // 7: upright cross, white outlined in black.
    shape_from_rows({".....####.......", ".....#oo#.......", ".....#oo#.......",
                     ".....#oo#.......", ".....#oo#.......", "######oo######..",
                     "#oooooooooooo#..", "#oooooooooooo#..", "######oo######..",
                     ".....#oo#.......", ".....#oo#.......", ".....#oo#.......",
                     ".....#oo#.......", ".....####.......", "................",
                     "................"}),
    // 8: box drawn in perspective, in inverting lines.
    shape_from_rows({"....~~~~~~~~~~..", "...~~.......~~..", "..~.~......~.~..",
                     ".~..~.....~..~..", "~~~~~~~~~~...~..", "~...~....~...~..",
                     "~...~....~...~..", "~...~....~...~..", "~...~....~...~..",
                     "~...~~~~~~~~~~..", "~..~.....~..~...", "~.~......~.~....",
                     "~~.......~~.....", "~~~~~~~~~~......", "................",
                     "................"}),
    // 9: hourglass.
    shape_from_rows({"##############..", "#oooooooooooo#..", "##############..",
                     ".#oooooooooo#...", "..#oooooooo#....", "...#oooooo#.....",
                     "....#oooo#......", ".....#oo#.......", ".....#oo#.......",
                     "....#o..o#......", "...#o....o#.....", "..#o......o#....",
                     ".#oooooooooo#...", "##############..", "#oooooooooooo#..",
                     "##############.."}),
    // 10: square frame with a small cross inside, in inverting pixels.
    shape_from_rows({"~~~~~~~~~~~~~...", "~...........~...", "~...........~...",
                     "~...........~...", "~.....~.....~...", "~.....~.....~...",
                     "~...~~~~~...~...", "~.....~.....~...", "~.....~.....~...",
                     "~...........~...", "~...........~...", "~...........~...",
                     "~~~~~~~~~~~~~...", "................", "................",
                     "................"}),
    // 11: thick arrow pointing up.
    shape_from_rows({"......##........", ".....#oo#.......", "....#oooo#......",
                     "...#oooooo#.....", "..#oooooooo#....", ".#oooooooooo#...",
                     "#####oooo#####..", "....#oooo#......", "....#oooo#......",
                     "....#oooo#......", "....#oooo#......", "....#oooo#......",
                     "....#oooo#......", "....#oooo#......", "....######......",
                     "................"}),
    // 12: thick arrow pointing down.
    shape_from_rows({"....######......", "....#oooo#......", "....#oooo#......",
                     "....#oooo#......", "....#oooo#......", "....#oooo#......",
                     "....#oooo#......", "....#oooo#......", "#####oooo#####..",
                     ".#oooooooooo#...", "..#oooooooo#....", "...#oooooo#.....",
                     "....#oooo#......", ".....#oo#.......", "......##........",
                     "................"}),
    // 13: pencil, point down and left.
    shape_from_rows({"............###.", "...........#ooo#", "..........#ooo#.",
                     ".........#ooo#..", "........#ooo#...", ".......#ooo#....",
                     "......#ooo#.....", ".....#ooo#......", "....#ooo#.......",
                     "...#ooo#........", "..#ooo#.........", "..#oo#..........",
                     ".#o##...........", ".###............", "##..............",
                     "#..............."}),
    // 14: hourglass between inverting bars.
    shape_from_rows({"~~~~~~~~~~~~~~..", "~~~~~~~~~~~~~~..", ".#oooooooooo#...",
                     "..#oooooooo#....", "...#oooooo#.....", "....#oooo#......",
                     ".....#oo#.......", ".....#oo#.......", "....#o..o#......",
                     "...#o....o#.....", "..#o......o#....", "~~~~~~~~~~~~~~..",
                     "~~~~~~~~~~~~~~..", "................", "................",
                     "................"}),
};

constexpr int16_t kShapeCount = 15;
constexpr int16_t kShapeBytes = 64;
static_assert(sizeof(pointer_shapes) == kShapeCount * kShapeBytes, "blocks lie back to back");
static_assert(std::endian::native == std::endian::little, "the driver reads little-endian words");

}  // namespace

void mouse_call(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
  platform::MouseRegisters regs{static_cast<uint16_t>(ax), static_cast<uint16_t>(bx),
                                static_cast<uint16_t>(cx), static_cast<uint16_t>(dx),
                                pointer_shapes};
  platform::mouse_interrupt(regs);
  ax = static_cast<int16_t>(regs.ax);
  bx = static_cast<int16_t>(regs.bx);
  cx = static_cast<int16_t>(regs.cx);
  dx = static_cast<int16_t>(regs.dx);
}

// The driver's register words: ax the service asked for (and the reset's answer), bx the
// buttons (bit 0 the left one), cx and dx the pointer's x and y, or the service's arguments.
void poll_mouse(MouseRegs& regs) {
  regs.ax = 3;  // position and buttons
  mouse_call(regs.ax, regs.bx, regs.cx, regs.dx);
}

bool left_button_down(const MouseRegs& regs) { return (regs.bx & 1) != 0; }

void wait_for_release(MouseRegs& regs) {
  do {
    poll_mouse(regs);
  } while (left_button_down(regs));
}

void show_pointer() {
  MouseRegs regs{1, 0, 0, 0};
  mouse_call(regs.ax, regs.bx, regs.cx, regs.dx);
}

void hide_pointer() {
  MouseRegs regs{2, 0, 0, 0};
  mouse_call(regs.ax, regs.bx, regs.cx, regs.dx);
}

void start_mouse(MouseRegs& mouse_regs, int16_t shape) {
  if (shape < 0 || shape >= kShapeCount) shape = 0;
  const int16_t block_offset = static_cast<int16_t>(shape * kShapeBytes);

  mouse_regs.ax = 0;
  mouse_call(mouse_regs.ax, mouse_regs.bx, mouse_regs.cx, mouse_regs.dx);
  if (mouse_regs.ax == 0) {
    closegraph();
    console_write("Driver del mouse non presente.\n");
    exit_program(1);
  }

  mouse_regs.ax = 9;
  mouse_regs.bx = 0;
  mouse_regs.cx = 0;
  mouse_regs.dx = block_offset;
  mouse_call(mouse_regs.ax, mouse_regs.bx, mouse_regs.cx, mouse_regs.dx);

  mouse_regs.ax = 7;
  mouse_regs.cx = 0;
  mouse_regs.dx = 638;
  mouse_call(mouse_regs.ax, mouse_regs.bx, mouse_regs.cx, mouse_regs.dx);

  mouse_regs.ax = 8;
  mouse_regs.cx = 0;
  mouse_regs.dx = 478;
  mouse_call(mouse_regs.ax, mouse_regs.bx, mouse_regs.cx, mouse_regs.dx);

  mouse_regs.ax = 4;
  mouse_regs.cx = static_cast<int16_t>(getmaxx() / 2);
  mouse_regs.dx = static_cast<int16_t>(getmaxy() / 2);
  mouse_call(mouse_regs.ax, mouse_regs.bx, mouse_regs.cx, mouse_regs.dx);

  mouse_regs.ax = 1;
  mouse_call(mouse_regs.ax, mouse_regs.bx, mouse_regs.cx, mouse_regs.dx);

  mouse_regs.ax = 3;
}
