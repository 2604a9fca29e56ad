// Fixed colour maps of the icons and the routine that draws them pixel by pixel.
#pragma once

// One hexadecimal digit per pixel (the palette colour), '.' for a transparent pixel; rows run downwards.
struct PixelMap {
  int w, h;
  const char* const* rows;
};

// Sets every opaque pixel of the map with its top-left at (x, y); to `colour` instead of the map's
// own when colour is 0-15. No other drawing state changes.
void DrawPixelMap(const PixelMap& map, int x, int y, int colour = -1);

extern const PixelMap kArrowMap, kPenMap, kTickMap, kCrossMap, kKeyMap, kPrintMap, kModiMap, kViewMap,
    kDelMap, kWebMap, kMailMap, kOptMap;
