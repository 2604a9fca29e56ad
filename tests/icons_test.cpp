// The icons against their colour maps, pixel by pixel, and the new-record sheet.
#include <functional>

#include "gui/drawing.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "tests/harness.h"
#include "tests/pixel_maps.h"
#include "tests/zoom.h"

namespace {
using Icons = ScreenTest;

constexpr int kX = 100, kY = 120;
constexpr char kBg = '5';  // a colour no map uses, so every transparent pixel shows

struct IconCase {
  const char* name;
  std::function<void(int, int)> draw;
  const Map* map;
};

const IconCase kMapped[] = {
    {"ArrowICO", ArrowICO, &kArrow},
    {"PenICO", [](int x, int y) { PenICO(x, y, 1); }, &kPen},
    {"MarkerICO tick", [](int x, int y) { MarkerICO(x, y, 1); }, &kTick},
    {"MarkerICO any non-zero value", [](int x, int y) { MarkerICO(x, y, -7); }, &kTick},
    {"MarkerICO cross", [](int x, int y) { MarkerICO(x, y, 0); }, &kCross},
    {"KeyICO", KeyICO, &kKey},
    {"PrintICO", PrintICO, &kPrint},
    {"ModiICO", ModiICO, &kModi},
    {"DelICO", DelICO, &kDel},
    {"WebICO", WebICO, &kWeb},
    {"MailICO", MailICO, &kMail},
};

std::string FileName(const char* name) {
  std::string s = name;
  for (auto& c : s)
    if (c == ' ') c = '_';
  return s;
}
}  // namespace

TEST_F(Icons, MappedIconsMatchTheirMapsAndTouchNothingElse) {
  for (const IconCase& ic : kMapped) {
    Fill(5);
    ic.draw(kX, kY);
    const int w = static_cast<int>((*ic.map)[0].size()), h = static_cast<int>(ic.map->size());
    EXPECT_EQ(Grid(kX, kY, kX + w - 1, kY + h - 1), OnBackground(*ic.map, kBg)) << ic.name;
    // A one-pixel ring around the map stays as it was.
    EXPECT_TRUE(AllOf(kX - 1, kY - 1, kX + w, kY - 1, 5)) << ic.name;
    EXPECT_TRUE(AllOf(kX - 1, kY + h, kX + w, kY + h, 5)) << ic.name;
    EXPECT_TRUE(AllOf(kX - 1, kY, kX - 1, kY + h - 1, 5)) << ic.name;
    EXPECT_TRUE(AllOf(kX + w, kY, kX + w, kY + h - 1, 5)) << ic.name;
    ZoomOnScreen(Grid(kX - 1, kY - 1, kX + w, kY + h), 16);
    Snap("icon_" + FileName(ic.name));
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
  Map black = kPen;
  for (auto& row : black)
    for (auto& c : row) c = c == '.' ? kBg : '0';
  EXPECT_EQ(Grid(kX, kY, kX + 17, kY + 17), black);
}

TEST_F(Icons, ViewIconIsItsMapOnAShadowedPage) {
  Fill(5);
  ViewICO(kX, kY);
  // The page: white sheet (x..x+18, y..y+23), its black shadow 2 pixels lower right, the map at +2.
  Map want;
  for (int y = kY - 1; y <= kY + 26; ++y) {
    std::string row;
    for (int x = kX - 1; x <= kX + 21; ++x) {
      char c = kBg;
      if (x >= kX + 2 && x <= kX + 20 && y >= kY + 2 && y <= kY + 25) c = '0';
      if (x >= kX && x <= kX + 18 && y >= kY && y <= kY + 23) c = 'F';
      const int mc = x - kX - 2, mr = y - kY - 2;
      if (mr >= 0 && mr < 20 && mc >= 0 && mc < 15 && kView[mr][mc] != '.') c = kView[mr][mc];
      row += c;
    }
    want.push_back(row);
  }
  EXPECT_EQ(Grid(kX - 1, kY - 1, kX + 21, kY + 26), want);
  ZoomOnScreen(Grid(kX - 1, kY - 1, kX + 21, kY + 26), 16);
  Snap("icon_ViewICO");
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
  Snap("icon_NewICO");
}
