// Graphics library: the BGI-style interface the program draws through, over one
// 640 x 480 frame of colour indices 0..15 (see frame.h for what the hosts read).
//
// Usage: register the built-in driver and fonts, initgraph(VGA 9, VGAHI 2), then draw.
// Every coordinate is relative to the current viewport and, with clipping on, cut at it;
// nothing is ever written outside the frame. Colours use their low 4 bits.
#pragma once

#include <cstddef>

// Result codes of graphresult().
enum GraphResult {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grInvalidDriver = -4,
  grInvalidMode = -10,
  grError = -11,
  grInvalidFont = -13,
  grInvalidFontNum = -14,
};

constexpr int VGA = 9;      // driver number of the VGA driver
constexpr int VGAHI = 2;    // its 640 x 480 16-colour mode
constexpr int COPY_PUT = 0; // putimage mode: copy

// The sixteen colours of the default palette, by index. Colours are read by their low 4 bits,
// so 56..63 (the light colours as the program's colour codes write them) are 8..15 again.
constexpr int BLACK = 0, BLUE = 1, GREEN = 2, CYAN = 3, RED = 4, MAGENTA = 5, BROWN = 6;
constexpr int LIGHTGRAY = 7, DARKGRAY = 8, LIGHTBLUE = 9, LIGHTGREEN = 10, LIGHTCYAN = 11;
constexpr int LIGHTRED = 12, LIGHTMAGENTA = 13, YELLOW = 14, WHITE = 15;

// The fill patterns setfillstyle takes (see there).
constexpr int EMPTY_FILL = 0, SOLID_FILL = 1, INTERLEAVE_FILL = 9;
// The line styles and thicknesses setlinestyle takes (see there).
constexpr int SOLID_LINE = 0, DOTTED_LINE = 1, USERBIT_LINE = 4;
constexpr int NORM_WIDTH = 1, THICK_WIDTH = 3;

// Built-in driver and font data, linked into the program; registration checks them.
struct BgiDriverData;
struct BgiFontData;
extern const BgiDriverData EGAVGA_driver;
extern const BgiFontData triplex_font;   // registered as font 1
extern const BgiFontData small_font;     // registered as font 2
extern const BgiFontData sansserif_font; // registered as font 3

// Registers the linked driver; returns >= 0 on success, a negative GraphResult on failure.
int registerbgidriver(const BgiDriverData* driver);
// Registers a linked stroked font; returns its font number (1..3) or a negative GraphResult.
int registerbgifont(const BgiFontData* font);
// Enters the graphics mode (driver 9, mode 2); the result is left for graphresult().
void initgraph(int* driver, int* mode, const char* path);
// Returns the code of the last failing operation and resets it to grOk.
int graphresult();
// The library's message for a result code.
const char* grapherrormsg(int code);
// Leaves graphics mode (back to text mode); restorecrtmode afterwards changes nothing.
void closegraph();
void restorecrtmode();

int getmaxx(); // 639
int getmaxy(); // 479

struct viewporttype {
  int left, top, right, bottom; // absolute pixels, inclusive
  int clip;                     // 1: output is cut at the viewport
};
// Sets the viewport; an invalid rectangle is rejected (grError) and the old one stays.
void setviewport(int left, int top, int right, int bottom, int clip);
void getviewsettings(viewporttype* vp);

void setcolor(int colour);
int getcolor();
// Palette entry 0 takes the colour of entry c (0..15) at once; larger values are ignored.
void setbkcolor(int colour);
int getbkcolor();
// Fill patterns: 0 empty (colour 0), 1 solid, 9 interleave (rows 0xCC where the absolute y is
// even, 0x33 where odd, bit 7 at absolute x multiples of 8; 0-bits in colour 0). Others: grError.
void setfillstyle(int pattern, int colour);
// Line styles: 0 solid, 1 dotted (0xCCCC), 4 the given 16-bit pattern (bit 15 first); thickness
// 3 is three pixels wide, any other one. Other styles: grError.
void setlinestyle(int style, unsigned pattern, int thickness);
struct linesettingstype {
  int linestyle;
  unsigned upattern;  // the pattern in force (bit 15 first)
  int thickness;      // NORM_WIDTH or THICK_WIDTH
};
void getlinesettings(linesettingstype* settings);
// Font 0 bitmap 8 x 8, 1 triplex, 2 small, 3 sans-serif; direction 0 horizontal, 1 vertical
// (reading upward); size 1..10 (clamped). An unknown or unregistered font is refused.
void settextstyle(int font, int direction, int size);
// Horizontal 0 left, 1 centre, 2 right; vertical 0 bottom (the baseline of a stroked font, the
// cell's last row for font 0), 1 centre, 2 top (the top of the capitals, of the cell for font
// 0). Values outside 0..2 are rejected and the previous justification stays. Vertical text
// with left/top lies right of x and below y. (Details in text.cpp.)
void settextjustify(int horiz, int vert);

void line(int x1, int y1, int x2, int y2);
void rectangle(int x1, int y1, int x2, int y2);
void bar(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
void lineto(int x, int y);
int getx();
int gety();
// Fills the polygon of n points (x0, y0, x1, y1, ...) and outlines it in the drawing colour.
void fillpoly(int n, const int* points);
// Elliptical arc from stangle to endangle degrees, counter-clockwise from 3 o'clock (y down),
// one pixel wide and solid.
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
// Filled ellipse in the fill style, outlined (one pixel, solid) in the drawing colour.
void fillellipse(int x, int y, int xradius, int yradius);
void putpixel(int x, int y, int colour);
int getpixel(int x, int y);  // 0 off the frame

// Draws the glyph pixels of a text in the drawing colour, justified at (x, y).
void outtextxy(int x, int y, const char* text);
// The same at the current position, which moves past the text when it is horizontal and
// left-justified.
void outtext(const char* text);
int textwidth(const char* text);   // pixels along the text in the current font and size
int textheight(const char* text);  // 8 x size for font 0, else the capitals' height

// Bytes that getimage writes for the rectangle (corners in any order): a 4-byte header and
// one byte per pixel; 0 (and grError) for a rectangle larger than the screen.
unsigned imagesize(int left, int top, int right, int bottom);
// Copies the rectangle (viewport-relative, not clipped; pixels off the frame read 0).
void getimage(int left, int top, int right, int bottom, void* bitmap);
// Puts a getimage block with its top left corner at (left, top), cut at the clip; only
// COPY_PUT is supported (other modes: grError, nothing drawn).
void putimage(int left, int top, const void* bitmap, int op);
