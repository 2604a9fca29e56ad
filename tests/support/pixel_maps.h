// The drawn look of a colour map as grid rows, for checks of where a map lands: what each map holds
// is checked by the icons' golden pictures.
#pragma once
#include <string>
#include <vector>

#include "gui/pixelmap.h"

using Map = std::vector<std::string>;

// The map's rows with its transparent pixels showing the background colour bg.
inline Map OnBackground(const PixelMap& map, char bg) {
  Map out;
  for (int r = 0; r < map.h; ++r) {
    std::string row = map.rows[r];
    for (auto& c : row)
      if (c == '.') c = bg;
    out.push_back(row);
  }
  return out;
}
