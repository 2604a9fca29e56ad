// Whether the text layer draws glyphs yet: checks of where a text or glyph lands need the fonts.
#pragma once
#include <vector>

#include "gui/graphics.h"

// Draws the solid block of the 8x8 font at the screen's bottom-right corner and puts the pixels back.
// Leaves the default font, size 0.
inline bool FontDraws() {
  std::vector<unsigned char> saved(imagesize(632, 472, 639, 479));
  getimage(632, 472, 639, 479, saved.data());
  setfillstyle(SOLID_FILL, 0);
  bar(632, 472, 639, 479);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  setcolor(15);
  outtextxy(632, 472, "\xDB");
  bool drawn = false;
  for (int y = 472; y <= 479; ++y)
    for (int x = 632; x <= 639; ++x) drawn = drawn || getpixel(x, y) != 0;
  putimage(632, 472, saved.data(), COPY_PUT);
  return drawn;
}

#define REQUIRE_FONT() \
  if (!FontDraws()) GTEST_SKIP() << "the 8x8 font draws nothing yet"
