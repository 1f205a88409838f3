// The display memory of the virtual VGA: one 640 x 480 frame of colour indices and the
// 16-entry palette that turns them into colours. The graphics library writes it; hosts
// read it, with the mouse pointer composited over a copy (see mouse_driver.h). The calls here
// act on the display memory of the machine bound now (machine.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
constexpr int kFramePixels = kFrameWidth * kFrameHeight;

// The rows that may differ from what a host presented last (see take_changed_rows).
struct RowBand {
  int y1 = 0, y2 = -1;  // rows y1..y2 inclusive; empty when y1 > y2
  bool empty() const { return y1 > y2; }
};

// The display memory of one machine (machine.h): the frame and the state of palette entry 0.
struct DisplayMemory {
  uint8_t pixels[kFramePixels] = {};     // colour indices 0..15, row-major
  int palette_zero = 0;                  // default-palette index that entry 0 shows
  uint64_t generation = 1;               // moves at every visible change
  RowBand changed{0, kFrameHeight - 1};  // rows changed since the last take
};

// The frame of the bound machine, row-major, one colour index 0..15 per byte; (x, y) is
// frame_pixels()[y * 640 + x].
uint8_t* frame_pixels();

// The standard VGA colour of palette index i (0..15) as 0xRRGGBB.
uint32_t default_palette_colour(int index);
// The colour index i shows now: entry 0 takes the colour that setbkcolor gave it.
uint32_t palette_colour(int index);
// The default-palette index whose colour palette entry 0 shows (0 after a reset).
int palette_zero();
void set_palette_zero(int index);

// A counter that moves whenever what the display shows may have changed (frame, palette,
// pointer). Hosts present a frame when it differs from the one they presented last.
uint64_t display_generation();
void touch_display();
// The same for a drawing that wrote only within rows y1..y2 (either order; cut to the frame).
void touch_display_rows(int64_t y1, int64_t y2);

// The rows that may differ from what a host presented last: every row marked by a
// touch_display... since the last take_changed_rows(), which empties it. A host that composes
// and compares only these rows presents the same picture as one that composes the whole frame.
RowBand take_changed_rows();

// Fills the frame with index 0 and resets palette entry 0 (entering graphics mode).
void clear_frame();

// Turns indices into 0xRRGGBB colours through the current palette.
void indices_to_rgb(const uint8_t* indices, uint32_t* rgb, int count);

// PNG pictures (native builds only: frame_png.cpp, which the browser build leaves out).
// Pixels are row-major, (x, y) at [y * width + x].
//
// Pictures of colour indices (the frame and what is made of it): a palette PNG of 4 bits a
// pixel whose 16 entries are the current palette, so its colours are those indices_to_rgb
// gives; indices are read by their low 4 bits. Empty when the size is not positive or the
// encoding fails.
std::vector<uint8_t> encode_indexed_png(const uint8_t* indices, int width, int height);
// Writes such a picture as a PNG file. Returns false with a reason when the picture cannot be
// encoded or the file cannot be written.
bool write_indexed_png(const char* path, const uint8_t* indices, int width, int height,
                       std::string* error);
// Writes a 640 x 480 frame of indices as such a file.
bool write_frame_png(const char* path, const uint8_t* indices, std::string* error);
// Pictures of colours, 0xRRGGBB (the program's icon): an RGB PNG, 8 bits a channel, and the
// same as a file.
std::vector<uint8_t> encode_png(const uint32_t* rgb, int width, int height);
bool write_png(const char* path, const uint32_t* rgb, int width, int height, std::string* error);

// The parts of such a palette PNG for a caller that compresses its image data itself (the
// browser, which has its own zlib but no libpng; indexed_png.cpp, in every build):
// One row of indices as the PNG holds it: two pixels a byte, the left one in the high half
// (out holds (width + 1) / 2 bytes).
void pack_indexed_row(const uint8_t* indices, int width, uint8_t* out);
// The image data before compression: each row a filter byte 0 (none) and its packed pixels.
// Empty when the size is not positive.
std::vector<uint8_t> indexed_png_rows(const uint8_t* indices, int width, int height);
// The PNG file around the zlib stream (RFC 1950) of those rows, its 16 palette entries the
// colours given (0xRRGGBB, as palette_colour gives them). Empty when there is no stream or the
// size is not positive.
std::vector<uint8_t> indexed_png_file(const uint8_t* zlib_stream, size_t size, int width,
                                      int height, const uint32_t palette[16]);

// The picture enlarged scale times in each direction, nearest neighbour (scale >= 1).
std::vector<uint8_t> enlarge_picture(const uint8_t* indices, int width, int height, int scale);

// A picture of indices (width x height, row-major, (x, y) at [y * width + x]) as the bytes of
// a 16-colour PCX file: version 5, run-length encoded, four one-bit planes a line, the current
// palette in the header (frame_pcx.cpp, in every build).
std::vector<uint8_t> encode_pcx(const uint8_t* indices, int width, int height);

}  // namespace platform
