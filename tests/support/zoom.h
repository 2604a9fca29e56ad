// Blows a screen rectangle up onto the whole screen, so that a screenshot shows single pixels.
#pragma once
#include <vector>
#include <string>

#include "gui/graphics.h"

// Redraws the rows of hex digits (as ScreenTest::Grid gives them) with every pixel as a z x z bar
// from the top-left of the screen, a grey grid line between pixels when z > 4.
inline void ZoomOnScreen(const std::vector<std::string>& grid, int z) {
  setfillstyle(SOLID_FILL, 0);
  bar(0, 0, 639, 479);
  for (std::size_t r = 0; r < grid.size(); ++r)
    for (std::size_t c = 0; c < grid[r].size(); ++c) {
      const char ch = grid[r][c];
      const int v = ch <= '9' ? ch - '0' : ch - 'A' + 10;
      const int x = static_cast<int>(c) * z, y = static_cast<int>(r) * z;
      setfillstyle(SOLID_FILL, z > 4 ? 8 : v);
      bar(x, y, x + z - 1, y + z - 1);
      setfillstyle(SOLID_FILL, v);
      bar(x, y, x + z - (z > 4 ? 2 : 1), y + z - (z > 4 ? 2 : 1));
    }
}
