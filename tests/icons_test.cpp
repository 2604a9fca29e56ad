// The icons against their colour maps, pixel by pixel, and the new-record sheet.
#include <functional>

#include "gui/drawing.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "gui/pixelmap.h"
#include "tests/support/screen_test.h"
#include "tests/support/pixel_maps.h"
#include "tests/support/zoom.h"

namespace {
using Icons = ScreenTest;

constexpr int kX = 100, kY = 120;
constexpr char kBg = '5';  // a colour no map uses, so every transparent pixel shows

struct IconCase {
  const char* name;
  std::function<void(int, int)> draw;
  int w, h;
};

const IconCase kMapped[] = {
    {"ArrowICO", ArrowICO, 15, 17},
    {"PenICO", [](int x, int y) { PenICO(x, y, 1); }, 18, 18},
    {"MarkerICO tick", [](int x, int y) { MarkerICO(x, y, 1); }, 9, 7},
    {"MarkerICO any non-zero value", [](int x, int y) { MarkerICO(x, y, -7); }, 9, 7},
    {"MarkerICO cross", [](int x, int y) { MarkerICO(x, y, 0); }, 9, 7},
    {"KeyICO", KeyICO, kKeyMap.w, kKeyMap.h},
    {"PrintICO", PrintICO, kPrintMap.w, kPrintMap.h},
    {"ModiICO", ModiICO, kModiMap.w, kModiMap.h},
    {"DelICO", DelICO, kDelMap.w, kDelMap.h},
    {"WebICO", WebICO, kWebMap.w, kWebMap.h},
    {"MailICO", MailICO, kMailMap.w, kMailMap.h},
    {"OptBox", [](int x, int y) { OptBox(x, y, 0); }, 8, 8},
};

std::string FileName(const char* name) {
  std::string s = name;
  for (auto& c : s)
    if (c == ' ') c = '_';
  return s;
}
}  // namespace

// Each icon blown up on the screen, against a picture checked pixel by pixel against its colour map.
TEST_F(Icons, MappedIconsMatchTheirPicturesAndTouchNothingElse) {
  for (const IconCase& ic : kMapped) {
    Fill(5);
    ic.draw(kX, kY);
    const int w = ic.w, h = ic.h;
    // A one-pixel ring around the map stays as it was.
    EXPECT_TRUE(AllOf(kX - 1, kY - 1, kX + w, kY - 1, 5)) << ic.name;
    EXPECT_TRUE(AllOf(kX - 1, kY + h, kX + w, kY + h, 5)) << ic.name;
    EXPECT_TRUE(AllOf(kX - 1, kY, kX - 1, kY + h - 1, 5)) << ic.name;
    EXPECT_TRUE(AllOf(kX + w, kY, kX + w, kY + h - 1, 5)) << ic.name;
    ZoomOnScreen(Grid(kX - 1, kY - 1, kX + w, kY + h), 16);
    EXPECT_TRUE(MatchesGolden("icon_" + FileName(ic.name)));
  }
}

TEST_F(Icons, DrawingAnIconLeavesTheDrawingColours) {
  setcolor(3);
  setfillstyle(SOLID_FILL, 6);
  KeyICO(10, 10);
  MarkerICO(30, 10, 0);
  EXPECT_EQ(getcolor(), 3);
  bar(0, 0, 0, 0);
  EXPECT_EQ(Px(0, 0), 6);
}

TEST_F(Icons, PenWithClrZeroErasesThePenFromBlack) {
  PenICO(kX, kY, 1);
  EXPECT_FALSE(AllOf(kX, kY, kX + 17, kY + 17, 0));
  PenICO(kX, kY, 0);
  EXPECT_TRUE(AllOf(0, 0, 639, 479, 0));
  // On another background Clr 0 paints exactly the opaque pixels black.
  Fill(5);
  PenICO(kX, kY, 0);
  Map black = OnBackground(kPenMap, '.');
  for (auto& row : black)
    for (auto& c : row) c = c == '.' ? kBg : '0';
  EXPECT_EQ(Grid(kX, kY, kX + 17, kY + 17), black);
}

TEST_F(Icons, ViewIconIsItsMapOnAShadowedPage) {
  Fill(5);
  ViewICO(kX, kY);
  // The page: white sheet (x..x+18, y..y+23), its black shadow 2 pixels lower right; the map at +2.
  EXPECT_TRUE(AllOf(kX + 19, kY + 2, kX + 20, kY + 25, 0));
  EXPECT_TRUE(AllOf(kX + 2, kY + 24, kX + 20, kY + 25, 0));
  EXPECT_TRUE(AllOf(kX, kY, kX + 18, kY + 1, 15));
  EXPECT_TRUE(AllOf(kX, kY, kX + 1, kY + 23, 15));
  EXPECT_EQ(Px(kX + 1, kY + 24), 5);
  EXPECT_EQ(Px(kX + 19, kY + 1), 5);
  ZoomOnScreen(Grid(kX - 1, kY - 1, kX + 21, kY + 26), 16);
  EXPECT_TRUE(MatchesGolden("icon_ViewICO"));
}

TEST_F(Icons, NewIconSheetAndShadow) {
  Fill(5);
  NewICO(kX, kY);
  // The white sheet (x+6..x+20, y..y+17) holds only white and the black dotted lines.
  for (int y = kY; y <= kY + 17; ++y)
    for (int x = kX + 6; x <= kX + 20; ++x) {
      ASSERT_TRUE(Px(x, y) == 15 || Px(x, y) == 0) << x << "," << y;
    }
  EXPECT_TRUE(AllOf(kX + 21, kY + 2, kX + 22, kY + 19, 0));  // shadow right of the sheet
  EXPECT_TRUE(AllOf(kX + 8, kY + 18, kX + 22, kY + 19, 0));  // and below it
  EXPECT_EQ(Px(kX + 7, kY + 18), 5);
  EXPECT_TRUE(AllOf(kX - 9, kY + 20, kX + 40, kY + 25, 5));
  // Beside the sheet only the black of the dotted lines may show, however wide the small font is.
  for (int y = kY - 4; y <= kY + 19; ++y)
    for (int x = kX + 23; x <= kX + 40; ++x) ASSERT_TRUE(Px(x, y) == 5 || Px(x, y) == 0) << x << "," << y;
  ZoomOnScreen(Grid(kX - 9, kY - 3, kX + 23, kY + 20), 16);
  EXPECT_TRUE(MatchesGolden("icon_NewICO"));
}
