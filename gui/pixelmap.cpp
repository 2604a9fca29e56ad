// Drawing a colour map pixel by pixel.
#include "gui/pixelmap.h"

#include "gui/graphics.h"

namespace {
// Turns each character of a map row into a palette index and plots it; anything but a hex digit
// gives -1 and leaves the screen pixel as it was.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;  // transparent
}
}  // namespace

void DrawPixelMap(const PixelMap& map, int x, int y, int colour) {
  for (int r = 0; r < map.h; ++r)
    for (int c = 0; c < map.w; ++c) {
      const int v = HexValue(map.rows[r][c]);
      if (v >= 0) putpixel(x + c, y + r, colour >= 0 ? colour : v);
    }
}
