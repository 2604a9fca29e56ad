// The two pictures of the data structures: a grid of array cells and a chain of list nodes.
#include "gui/drawing.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"

// Each cell's shadow goes down just before the cell itself, so later cells cover the shadows of
// earlier ones and only a rim along the right and bottom of the grid stays black.
void array(int ax, int ay, int acol, int arow, int ac, int ThriD) {
  for (int j = 1; j <= arow; ++j)
    for (int i = 0; i < acol; ++i) {
      const int x = ax + 15 * (i + 1), y = ay + 15 * j;
      if (ThriD == 1) Win(x + 2, y + 2, 15, 15, Black);
      Win(x, y, 15, 15, ac);
      Box(x, y, 15, 15, White);
    }
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
}

namespace {
void Disc(int x, int y, int colour) {
  setcolor(colour);
  setfillstyle(SOLID_FILL, colour);
  pieslice(x, y, 0, 360, 2);
}

void Line(int colour, int x1, int y1, int x2, int y2) {
  setcolor(colour);
  line(x1, y1, x2, y2);
}
}  // namespace

// Every shadow is the black copy of its figure moved by (+2, +2).
void linklist(int lx, int ly, int lcol, int lc, int ThriD) {
  if (ThriD == 1) Disc(lx + 2, ly + 7, Black);
  Disc(lx, ly + 5, White);
  for (int k = 0; k < lcol; ++k) {
    const int nx = lx + 15 + 50 * k;
    if (ThriD == 1) {
      Win(nx + 2, ly + 2, 10, 10, Black);
      Win(nx + 12, ly + 2, 25, 10, Black);
      Line(Black, nx - 13, ly + 7, nx + 7, ly + 7);
    }
    Win(nx, ly, 10, 10, lc);
    Box(nx, ly, 10, 10, White);
    Win(nx + 10, ly, 25, 10, lc);
    Box(nx + 10, ly, 25, 10, White);
    // The link from the head or the previous node into the middle of the small box.
    Line(White, nx - 15, ly + 5, nx + 5, ly + 5);
    circle(nx + 5, ly + 5, 1);
  }
  // The null terminator: a line down to a two-bar ground sign, with its black copy, in both modes.
  const int tx = lx + 15 + 50 * lcol;
  Line(Black, tx - 13, ly + 7, tx + 2, ly + 7);
  line(tx + 2, ly + 7, tx + 2, ly + 12);
  line(tx - 3, ly + 12, tx + 7, ly + 12);
  line(tx - 1, ly + 14, tx + 5, ly + 14);
  Line(White, tx - 15, ly + 5, tx, ly + 5);
  line(tx, ly + 5, tx, ly + 10);
  line(tx - 5, ly + 10, tx + 5, ly + 10);
  line(tx - 3, ly + 12, tx + 3, ly + 12);
}
