// Build-time tool: draws the program's icon with its own graphics layer and writes it as a PNG.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backends/headless.h"
#include "gui/drawing.h"
#include "gui/framebuffer.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "gui/palette.h"

namespace {
constexpr int kCell = 32;  // the drawing, in screen pixels; each becomes a square block of the icon's

// A blue panel with white and black bevels, a large T and the summary's pen.
void DrawIcon() {
  Win(0, 0, kCell - 1, kCell - 1, 1);
  Box3D(0, 0, kCell - 1, kCell - 1, 1);
  Box3D(2, 2, kCell - 5, kCell - 5, 0);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  Shadow("T", 4, 4, 14);
  PenICO(11, 10, 1);
}

// The drawing at side x side pixels: each icon pixel takes the screen pixel under its place.
bool WriteIcon(const char* path, int side) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<size_t>(side) * 3);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const uint32_t rgb = kEgaPalette[Screen().px[y * kCell / side][x * kCell / side] & 15];
      row[3 * x] = static_cast<png_byte>(rgb >> 16);
      row[3 * x + 1] = static_cast<png_byte>(rgb >> 8);
      row[3 * x + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}
}  // namespace

// make_icon OUT.png [SIDE]: SIDE pixels square (64 unless given), a multiple of 16 up to 1024.
int main(int argc, char** argv) {
  const int side = argc == 3 ? std::atoi(argv[2]) : 2 * kCell;
  if (argc < 2 || argc > 3 || side < 16 || side > 32 * kCell || side % 16 != 0) {
    std::fprintf(stderr, "usage: make_icon OUT.png [SIDE]  (SIDE a multiple of 16 up to 1024)\n");
    return 2;
  }
  HeadlessBackend backend;
  SetBackend(&backend);
  int gd = DETECT, gm = 0;
  initgraph(&gd, &gm, "");
  DrawIcon();
  if (!WriteIcon(argv[1], side)) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
