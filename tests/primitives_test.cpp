// Drawing primitives and the clipping of every drawing call.
#include <climits>

#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "tests/support/screen_test.h"

using Primitives = ScreenTest;

TEST_F(Primitives, Box3DOnlyOneIsRaised) {
  for (int flag : {1, 0, 2, -1}) {
    Fill(7);
    Box3D(10, 10, 4, 3, flag);
    const char top = flag == 1 ? 'F' : '0', bot = flag == 1 ? '0' : 'F';
    std::vector<std::string> want = {
        std::string(4, top) + bot,
        std::string(1, top) + "777" + bot,
        std::string(1, top) + "777" + bot,
        std::string(5, bot),
    };
    EXPECT_EQ(Grid(10, 10, 14, 13), want) << "flag " << flag;
  }
}

TEST_F(Primitives, BoxDrawsFourInclusiveSides) {
  Box(3, 4, 3, 2, 12);
  EXPECT_EQ(Grid(2, 3, 7, 7), (std::vector<std::string>{"000000", "0CCCC0", "0C00C0", "0CCCC0", "000000"}));
}

TEST_F(Primitives, Win3DPanelAndShadow) {
  Fill(1);
  Win3D(175, 195, 290, 50, 4);
  EXPECT_TRUE(AllOf(175, 195, 464, 244, 4));
  EXPECT_TRUE(AllOf(185, 245, 475, 255, 0));  // strip below
  EXPECT_TRUE(AllOf(465, 205, 475, 255, 0));  // strip to the right
  EXPECT_EQ(Px(175, 245), 1);                 // left of the lower strip stays
  EXPECT_EQ(Px(465, 204), 1);                 // above the right strip stays
  EXPECT_EQ(Px(476, 255), 1);
  EXPECT_EQ(Px(475, 256), 1);
}

TEST_F(Primitives, TextBoxFieldAndFrame) {
  Fill(6);
  TextBox(380, 310, 102, 12, "");
  EXPECT_TRUE(AllOf(380, 310, 482, 322, 7));
  EXPECT_TRUE(BevelOf(379, 309, 483, 323, 0, 15));  // sunken: dark top and left, light bottom and right
  EXPECT_EQ(Px(378, 309), 6);
  EXPECT_EQ(Px(484, 323), 6);
}

TEST_F(Primitives, ButtonWidthFollowsCaption) {
  Fill(1);
  Button("", 20, 20, 1);
  EXPECT_TRUE(AllOf(21, 21, 35, 34, 7));
  EXPECT_EQ(Px(36, 20), 0);  // the right edge of a 16 wide button is at x + 16
  EXPECT_EQ(Px(37, 20), 1);
  Button("OK", 100, 20, 0);
  EXPECT_EQ(Px(132, 25), 15);  // 8 * 2 + 16 = 32 wide, sunken: light right edge
  EXPECT_EQ(Px(133, 25), 1);
}

TEST_F(Primitives, ClrbyLineBlanksTheWorkAreaIn585Ms) {
  Fill(5);
  const uint64_t start = backend().NowMs();
  ClrbyLine();
  EXPECT_EQ(backend().NowMs() - start, 585u);
  EXPECT_TRUE(AllOf(29, 45, 601, 434, 0));
  EXPECT_TRUE(AllOf(0, 0, 639, 44, 5));
  EXPECT_TRUE(AllOf(0, 435, 639, 479, 5));
  EXPECT_TRUE(AllOf(0, 45, 28, 434, 5));
  EXPECT_TRUE(AllOf(602, 45, 639, 434, 5));
  EXPECT_EQ(getcolor(), 0);
}

TEST_F(Primitives, ShadowDrawsBlackCopyThenText) {
  // The solid cell on grey: the black copy one pixel lower right shows only below and to the right.
  Fill(7);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  Shadow("\xDB", 10, 10, 11);
  EXPECT_EQ(Grid(9, 9, 19, 19), (std::vector<std::string>{
                                     "77777777777",
                                     "7BBBBBBBB77",
                                     "7BBBBBBBB07",
                                     "7BBBBBBBB07",
                                     "7BBBBBBBB07",
                                     "7BBBBBBBB07",
                                     "7BBBBBBBB07",
                                     "7BBBBBBBB07",
                                     "7BBBBBBBB07",
                                     "77000000007",
                                     "77777777777",
                                 }));
  EXPECT_EQ(getcolor(), 11);
  // A blank has no glyph: nothing is drawn, and still the colour left is the text colour.
  Fill(7);
  Shadow(" ", 10, 10, 12);
  EXPECT_TRUE(AllOf(0, 0, 639, 479, 7));
  EXPECT_EQ(getcolor(), 12);
}

TEST_F(Primitives, EveryCallClipsToTheScreen) {
  const int far[] = {INT_MIN, -100000, -1, 0, 639, 640, 479, 480, 100000, INT_MAX};
  for (int a : far) {
    for (int b : far) {
      setcolor(14);
      setfillstyle(SOLID_FILL, 14);
      line(a, b, b, a);
      line(a, 0, b, 479);
      bar(a, b, b, a);
      putpixel(a, b, 14);
      circle(a, b, 50);
      pieslice(b, a, 0, 360, 30);
      outtextxy(a, b, "clip");
      // The toolkit adds sizes to its coordinates; keep those sums inside int.
      const int ta = a / 4, tb = b / 4;
      Win(ta, tb, 100, 100, 3);
      Win3D(ta, tb, 300, 300, 3);
      Box(ta, tb, 1000, 1000, 2);
      Box3D(ta, tb, -5, 7, 1);
      TextBox(ta, tb, 50, 12, "clip");
      unsigned sz = imagesize(ta, tb, ta + 10, tb + 10);
      std::vector<unsigned char> buf(sz ? sz : 1);
      getimage(ta, tb, ta + 10, tb + 10, buf.data());
      putimage(b, a, buf.data(), COPY_PUT);
      if (a < 0 || a >= kScreenW || b < 0 || b >= kScreenH) {
        EXPECT_EQ(getpixel(a, b), 0u);
      }
    }
  }
  // Radii beyond any screen draw nothing; what else matters here is that the sanitizers saw no
  // write outside the buffer.
  Fill(0);
  circle(320, 240, INT_MAX);
  pieslice(320, 240, 0, 360, INT_MAX);
  EXPECT_TRUE(AllOf(0, 0, 639, 479, 0));
}

TEST_F(Primitives, LineClippedFarOffScreenKeepsItsPath) {
  // A line from far left to far right through y = 100 paints exactly that row on the screen.
  setcolor(9);
  line(-1000000, 100, 1000000, 100);
  EXPECT_TRUE(AllOf(0, 100, 639, 100, 9));
  EXPECT_TRUE(AllOf(0, 99, 639, 99, 0));
  EXPECT_TRUE(AllOf(0, 101, 639, 101, 0));
}

TEST_F(Primitives, ImageRoundTrip) {
  for (int i = 0; i < 16; ++i) putpixel(100 + i, 50, i);
  unsigned sz = imagesize(100, 50, 115, 52);
  ASSERT_GT(sz, 48u);
  std::vector<unsigned char> buf(sz);
  getimage(100, 50, 115, 52, buf.data());
  putimage(200, 60, buf.data(), COPY_PUT);
  EXPECT_EQ(Grid(200, 60, 215, 60), Grid(100, 50, 115, 50));
  EXPECT_EQ(imagesize(0, 0, 640, 0), 0u);  // wider than the screen: no buffer
}
