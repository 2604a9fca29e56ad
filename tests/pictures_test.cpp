// The array grid and the linked-list chain: covered rectangles and the shadows that remain.
#include <set>
#include <utility>

#include "gui/drawing.h"
#include "gui/graphics.h"
#include "tests/support/screen_test.h"
#include "tests/support/zoom.h"

namespace {
using Pictures = ScreenTest;

struct ArrayCase {
  int ax, ay, acol, arow, ac, ThriD;
};

// What the screen shows at (x, y) after array() on a background of colour 1: cells of 16 x 16 at a
// pitch of 15 with white outlines, and of the shadows a 2-pixel rim along the right and bottom.
char ArrayPixel(const ArrayCase& a, int x, int y) {
  const int x0 = a.ax + 15, y0 = a.ay + 15, x1 = a.ax + 15 * a.acol + 15, y1 = a.ay + 15 * a.arow + 15;
  if (a.acol > 0 && a.arow > 0) {
    if (x >= x0 && x <= x1 && y >= y0 && y <= y1)
      return (x - x0) % 15 == 0 || (y - y0) % 15 == 0 ? 'F' : "0123456789ABCDEF"[a.ac];
    if (a.ThriD == 1 && ((x > x1 && x <= x1 + 2 && y >= y0 + 2 && y <= y1 + 2) ||
                         (y > y1 && y <= y1 + 2 && x >= x0 + 2 && x <= x1 + 2)))
      return '0';
  }
  return '1';
}
}  // namespace

TEST_F(Pictures, ArrayCellsAndShadowRim) {
  const ArrayCase cases[] = {
      {250, 357, 19, 1, 12, 1},  // the data structure screen's row of 19 cells
      {250, 357, 19, 1, 12, 0},  // flat: no black at all
      {40, 60, 3, 4, 2, 1},      // several rows share their outlines too
      {40, 60, 1, 1, 9, 1},
      {40, 60, 0, 3, 9, 1},  // no columns: nothing
  };
  for (const ArrayCase& a : cases) {
    Fill(1);
    array(a.ax, a.ay, a.acol, a.arow, a.ac, a.ThriD);
    std::vector<std::string> want;
    const int xe = a.ax + 15 * a.acol + 20, ye = a.ay + 15 * a.arow + 20;
    for (int y = a.ay; y <= ye; ++y) {
      std::string row;
      for (int x = a.ax; x <= xe; ++x) row += ArrayPixel(a, x, y);
      want.push_back(row);
    }
    EXPECT_EQ(Grid(a.ax, a.ay, xe, ye), want) << a.ax << "," << a.ay << " " << a.acol << "x" << a.arow << " 3D "
                                              << a.ThriD;
  }
  // The figure named for the data structure screen, spelled out.
  Fill(1);
  array(250, 357, 19, 1, 12, 1);
  EXPECT_TRUE(AllOf(266, 373, 279, 386, 12));
  EXPECT_TRUE(AllOf(265, 372, 550, 372, 15));
  EXPECT_TRUE(AllOf(550, 372, 550, 387, 15));
  EXPECT_TRUE(AllOf(551, 374, 552, 389, 0));
  EXPECT_TRUE(AllOf(267, 388, 552, 389, 0));
  EXPECT_EQ(Px(551, 373), 1);
  EXPECT_EQ(Px(266, 388), 1);
  EXPECT_EQ(Px(553, 389), 1);
  EXPECT_EQ(Px(552, 390), 1);
  Snap("array_19x1");
}

// Head dot, link and ground sign of an empty list, with shadows, at (20, 20); the grid starts at (16, 22).
TEST_F(Pictures, EmptyListIsHeadLinkAndGroundSign) {
  Fill(1);
  linklist(20, 20, 0, 4, 1);
  const std::vector<std::string> want = {
      "11111111111111111111111111111",
      "111FFF11111111111111111111111",
      "11FFFFF1111111111111111111111",
      "11FFFFFFFFFFFFFFFFFF111111111",
      "11FFFFF001111111111F111111111",
      "111FFF0000000000000F001111111",
      "1111000001111111111F101111111",
      "1111100011111111111F101111111",
      "11111111111111FFFFFFFFFFF1111",
      "11111111111111111111101111111",
      "1111111111111111FFFFFFF000011",
      "11111111111111111111111111111",
      "11111111111111111100000001111",
      "11111111111111111111111111111",
  };
  EXPECT_EQ(Grid(16, 22, 44, 35), want);
  EXPECT_TRUE(AllOf(0, 0, 639, 21, 1));
  EXPECT_TRUE(AllOf(45, 0, 639, 479, 1));
  EXPECT_TRUE(AllOf(0, 36, 639, 479, 1));
}

// One node with shadows at (20, 20); the grid starts at (16, 18).
TEST_F(Pictures, OneNodeWithShadows) {
  Fill(1);
  linklist(20, 20, 1, 4, 1);
  const std::vector<std::string> want = {
      "111111111111111111111111111111111111111111111111111111111111111111111111111",
      "111111111111111111111111111111111111111111111111111111111111111111111111111",
      "1111111111111111111FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF11111111111111111111",
      "1111111111111111111F444444444F444444444444444444444444F11111111111111111111",
      "1111111111111111111F444444444F444444444444444444444444F00111111111111111111",
      "111FFF1111111111111F444444444F444444444444444444444444F00111111111111111111",
      "11FFFFF111111111111F4444F4444F444444444444444444444444F00111111111111111111",
      "11FFFFFFFFFFFFFFFFFFFFFFFF444F444444444444444444444444FFFFFFFFFFFFFFFF11111",
      "11FFFFF001111111111F4444F4444F444444444444444444444444F00111111111111F11111",
      "111FFF0000000000000F444444444F444444444444444444444444F00000000000000F00111",
      "1111000001111111111F444444444F444444444444444444444444F00111111111111F10111",
      "1111100011111111111F444444444F444444444444444444444444F00111111111111F10111",
      "1111111111111111111FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF001111111FFFFFFFFFFF",
      "111111111111111111111000000000000000000000000000000000000111111111111110111",
      "111111111111111111111000000000000000000000000000000000000111111111FFFFFFF00",
      "111111111111111111111111111111111111111111111111111111111111111111111111111",
      "111111111111111111111111111111111111111111111111111111111111111111110000000",
      "111111111111111111111111111111111111111111111111111111111111111111111111111",
  };
  EXPECT_EQ(Grid(16, 18, 90, 35), want);
  EXPECT_TRUE(AllOf(93, 0, 639, 479, 1));
  ZoomOnScreen(Grid(16, 18, 94, 37), 8);
  Snap("linklist_one_node_zoom");
}

TEST_F(Pictures, FlatListKeepsOnlyTheTerminatorsBlackLines) {
  Fill(1);
  linklist(277, 336, 5, 5, 0);
  // Five nodes at nx = 292 + 50k: small and large boxes in colour 5 with white outlines.
  for (int k = 0; k < 5; ++k) {
    const int nx = 292 + 50 * k;
    EXPECT_TRUE(AllOf(nx, 336, nx + 35, 336, 15)) << k;
    EXPECT_TRUE(AllOf(nx, 346, nx + 35, 346, 15)) << k;
    EXPECT_TRUE(AllOf(nx + 10, 336, nx + 10, 346, 15)) << k;
    EXPECT_TRUE(AllOf(nx + 11, 337, nx + 34, 345, 5)) << k;
    EXPECT_TRUE(AllOf(nx - 15, 341, nx + 4, 341, 15)) << k;  // the link into the small box
    EXPECT_TRUE(AllOf(nx + 36, 337, nx + 37, 340, 1)) << k;  // no shadow beside the node
    EXPECT_TRUE(AllOf(nx + 36, 344, nx + 37, 348, 1)) << k;
    EXPECT_TRUE(AllOf(nx + 2, 347, nx + 37, 348, 1)) << k;  // nor below it
  }
  // The black pixels left are those of the terminator's copy at tx = 542 that the white lines miss.
  std::set<std::pair<int, int>> black;
  for (int y = 320; y <= 370; ++y)
    for (int x = 260; x <= 570; ++x)
      if (Px(x, y) == 0) black.insert({x, y});
  std::set<std::pair<int, int>> want;
  for (int x = 529; x <= 544; ++x)
    if (x != 542) want.insert({x, 343});
  for (int y : {344, 345, 347}) want.insert({544, y});
  for (int x = 546; x <= 549; ++x) want.insert({x, 348});
  for (int x = 541; x <= 547; ++x) want.insert({x, 350});
  EXPECT_EQ(black, want);
  EXPECT_TRUE(AllOf(537, 346, 547, 346, 15));
  EXPECT_TRUE(AllOf(539, 348, 545, 348, 15));
  Snap("linklist_flat");
}
