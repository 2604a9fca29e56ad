// Text rendering: the 8 x 8 PC font and the small and gothic stroked fonts.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "gui/graphics.h"
#include "gui/text.h"
#include "tests/support/screen_test.h"

namespace {

// The bounding box of the pixels of the inclusive rectangle that differ from colour bg.
struct Extent {
  int x1 = INT_MAX, y1 = INT_MAX, x2 = INT_MIN, y2 = INT_MIN;
  bool empty() const { return x2 < x1; }
  int w() const { return x2 - x1 + 1; }
  int h() const { return y2 - y1 + 1; }
};

Extent Painted(int bg, int left = 0, int top = 0, int right = kScreenW - 1, int bottom = kScreenH - 1) {
  Extent e;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (Screen().px[y][x] != bg) {
        e.x1 = std::min(e.x1, x);
        e.x2 = std::max(e.x2, x);
        e.y1 = std::min(e.y1, y);
        e.y2 = std::max(e.y2, y);
      }
  return e;
}

std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

// A copy of the whole screen, to compare two drawings.
std::vector<uint8_t> Shot() {
  const uint8_t* p = &Screen().px[0][0];
  return std::vector<uint8_t>(p, p + kScreenW * kScreenH);
}

int CountOf(int c) { return static_cast<int>(std::count(&Screen().px[0][0], &Screen().px[0][0] + kScreenW * kScreenH, c)); }

// Column heights of the painted pixels in the 8 x 8 cell at (x, y).
std::vector<int> ColumnHeights(int x, int y, int bg) {
  std::vector<int> h(8, 0);
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 8; ++r) h[c] += Screen().px[y + r][x + c] != bg;
  return h;
}

}  // namespace

using Text = ScreenTest;

TEST_F(Text, FullBlockFillsItsCellAndBlankPaintsNothing) {
  DrawText(0, 0, 100, 50, "\xdb", 14);
  EXPECT_TRUE(AllOf(100, 50, 107, 57, 14));
  EXPECT_EQ(CountOf(14), 64);
  Fill(3);
  for (int b : {0x20, 0xFF}) DrawText(0, 0, 100, 50, Byte(b).c_str(), 14);
  EXPECT_EQ(CountOf(3), kScreenW * kScreenH);
}

TEST_F(Text, EveryPcGlyphStaysInItsCellAndOnlyBlanksAreEmpty) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    Fill(1);
    DrawText(0, 0, 300, 200, Byte(b).c_str(), 14);
    const Extent e = Painted(1);
    EXPECT_EQ(e.empty(), b == 0x20 || b == 0xFF);
    EXPECT_TRUE(e.empty() || (e.x1 >= 300 && e.x2 <= 307 && e.y1 >= 200 && e.y2 <= 207));
  }
}

TEST_F(Text, TrianglesPointRightAndLeftAsMirrorImages) {
  DrawText(0, 0, 10, 10, "\x10", 15);
  DrawText(0, 0, 30, 10, "\x11", 15);
  const Extent r = Painted(0, 10, 10, 17, 17), l = Painted(0, 30, 10, 37, 17);
  ASSERT_FALSE(r.empty());
  ASSERT_EQ(r.w(), l.w());
  ASSERT_EQ(r.h(), l.h());
  for (int y = 0; y < r.h(); ++y)
    for (int x = 0; x < r.w(); ++x) EXPECT_EQ(Px(r.x1 + x, r.y1 + y), Px(l.x2 - x, l.y1 + y)) << x << "," << y;
  // The right-pointing one is tallest at its left edge and narrows towards its tip.
  const std::vector<int> h = ColumnHeights(r.x1, r.y1, 0);
  EXPECT_GE(h[0], 5);
  EXPECT_TRUE(std::is_sorted(h.begin(), h.begin() + r.w(), std::greater<int>()));
  EXPECT_LE(h[r.w() - 1], 2);
}

TEST_F(Text, BoxDrawingLinesRunThroughTheWholeCell) {
  // Full rows and full columns, so that neighbouring cells join; single and double lines differ (the
  // PC font draws vertical strokes two dots wide).
  struct Case {
    int byte, fullRows, fullColumns;
  };
  const Case kCases[] = {{0xC4, 1, 0}, {0xCD, 2, 0}, {0xB3, 0, 2}, {0xBA, 0, 4}, {0xC5, 1, 2},
                         {0xCE, 0, 0}, {0xDB, 8, 8}, {0xB0, 0, 0}};
  for (const Case& c : kCases) {
    Fill(0);
    DrawText(0, 0, 8, 8, Byte(c.byte).c_str(), 15);
    int rows = 0, columns = 0;
    for (int i = 0; i < 8; ++i) {
      rows += AllOf(8, 8 + i, 15, 8 + i, 15);
      columns += AllOf(8 + i, 8, 8 + i, 15, 15);
    }
    EXPECT_EQ(rows, c.fullRows) << "byte " << c.byte;
    EXPECT_EQ(columns, c.fullColumns) << "byte " << c.byte;
  }
}

TEST_F(Text, UnderscoreLiesOnTheBottomRows) {
  DrawText(0, 0, 40, 40, "_", 15);
  const Extent e = Painted(0);
  ASSERT_FALSE(e.empty());
  EXPECT_GE(e.y1, 46);
  EXPECT_LE(e.y2, 47);
  EXPECT_GE(e.w(), 6);
}

TEST_F(Text, LargerSizesScaleEveryDot) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += Byte(b);
  for (int n : {0, 2, 3}) {
    const int dot = std::max(n, 1);
    for (size_t start = 0; start < all.size(); start += 80 / dot) {
      SCOPED_TRACE(testing::Message() << "size " << n << " from byte " << start + 1);
      Fill(0);
      DrawText(0, 1, 0, 0, all.c_str() + start, 15);
      const std::vector<uint8_t> one = Shot();
      Fill(0);
      DrawText(0, n, 0, 0, all.c_str() + start, 15);
      int wrong = 0;
      for (int y = 0; y < 8 * dot; ++y)
        for (int x = 0; x < kScreenW; ++x) wrong += Px(x, y) != one[(y / dot) * kScreenW + x / dot];
      EXPECT_EQ(wrong, 0);
      EXPECT_TRUE(AllOf(0, 8 * dot, kScreenW - 1, kScreenH - 1, 0));
    }
  }
}

TEST_F(Text, UnknownFontNumbersDrawAsThePcFont) {
  DrawText(0, 0, 5, 5, "Ab\xdb\x10", 15);
  const std::vector<uint8_t> want = Shot();
  for (int font : {1, 3, 5, 11, -1}) {
    Fill(0);
    DrawText(font, 0, 5, 5, "Ab\xdb\x10", 15);
    EXPECT_TRUE(Shot() == want) << "font " << font;
  }
}

// Each font and size, for the checks that hold for all of them.
struct Style {
  int font, size;
};
const Style kStyles[] = {{0, 0}, {0, 2}, {0, 10}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4},
                         {2, 7}, {4, 0}, {4, 2}, {4, 4}, {4, 5}, {4, 10}};
const char kSample[] = "Record Element \xdb\x10 {|} Wg_!";

TEST_F(Text, PaintsGlyphPixelsOnlySoRedrawingInTheBackgroundErases) {
  for (const Style& s : kStyles) {
    SCOPED_TRACE(testing::Message() << "font " << s.font << " size " << s.size);
    Fill(5);
    DrawText(s.font, s.size, 20, 100, kSample, 14);
    const int painted = CountOf(14);
    EXPECT_GT(painted, 20);
    EXPECT_EQ(painted + CountOf(5), kScreenW * kScreenH);
    const Extent e = Painted(5);
    EXPECT_GT((e.w() * e.h()) - painted, painted / 2) << "the background shows between the strokes";
    DrawText(s.font, s.size, 20, 100, kSample, 5);
    EXPECT_EQ(CountOf(5), kScreenW * kScreenH);
  }
}

TEST_F(Text, ClipsAtTheScreenEdges) {
  struct Place {
    int x, y;
  };
  // Drawn once well inside the screen, then moved so that parts of it fall off each edge; what stays on
  // screen must be the moved copy, pixel for pixel, and nothing may wrap to the other side.
  for (const Style& s : kStyles) {
    SCOPED_TRACE(testing::Message() << "font " << s.font << " size " << s.size);
    const char* text = s.size >= 5 ? "W\xdb{g!" : kSample;
    Fill(0);
    DrawText(s.font, s.size, 100, 150, text, 15);
    const std::vector<uint8_t> ref = Shot();
    const Extent e = Painted(0);
    ASSERT_TRUE(e.x1 > 0 && e.y1 > 0 && e.x2 < kScreenW - 1 && e.y2 < kScreenH - 1) << "the reference fits";
    for (Place p : {Place{-e.w() / 2, -e.h() / 2}, Place{kScreenW - e.w() / 3, kScreenH - e.h() / 2},
                    Place{-30, kScreenH - 3}, Place{kScreenW - 5, -4}}) {
      const int dx = p.x - e.x1, dy = p.y - e.y1;
      Fill(0);
      DrawText(s.font, s.size, 100 + dx, 150 + dy, text, 15);
      bool same = true;
      for (int y = 0; y < kScreenH && same; ++y)
        for (int x = 0; x < kScreenW && same; ++x) {
          const int rx = x - dx, ry = y - dy;
          const uint8_t want = rx >= 0 && ry >= 0 && rx < kScreenW && ry < kScreenH ? ref[ry * kScreenW + rx] : 0;
          same = Px(x, y) == want;
        }
      EXPECT_TRUE(same) << "moved to " << p.x << "," << p.y;
    }
    // Far away: nothing shows, nothing breaks.
    Fill(0);
    for (Place p : {Place{INT_MIN, INT_MIN}, Place{INT_MAX, INT_MAX}, Place{INT_MIN, 100}, Place{100, INT_MAX},
                    Place{INT_MAX - 10, 100}, Place{100, INT_MIN + 5}})
      DrawText(s.font, s.size, p.x, p.y, kSample, 15);
    EXPECT_EQ(CountOf(0), kScreenW * kScreenH);
  }
}

TEST_F(Text, StrokedWidthsPerCharacterFitTheScreensPanels) {
  struct Case {
    int font, size;
    const char* text;
    double minPerChar, maxPerChar;
  };
  const Case kCases[] = {
      {4, 4, "Program Specification Sumary", 14, 16},
      {4, 0, "Program Specification Sumary", 14, 16},
      {4, 2, "Checking for dependency files", 6.5, 8},
      {4, 5, "Record Element", 18, 21},
      {2, 4, "Press anykey to continue", 4.6, 5.4},
      {2, 0, "Press anykey to continue", 4.6, 5.4},
      {2, 4, "Warning ! You are just one filename away", 4.6, 5.4},
      {2, 3, "Program Function", 4.1, 4.7},
      {2, 2, "1. Add New", 3.5, 4.5},
      {2, 2, "Checking for dependency files", 3.5, 4.5},
      {2, 1, "student name  string   30", 2.6, 3.5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "font " << c.font << " size " << c.size << " " << c.text);
    Fill(0);
    DrawText(c.font, c.size, 10, 100, c.text, 15);
    const Extent e = Painted(0);
    const double perChar = static_cast<double>(e.w()) / std::strlen(c.text);
    EXPECT_GE(perChar, c.minPerChar);
    EXPECT_LE(perChar, c.maxPerChar);
  }
}

// The screens clear a line of small text at size 4 with a field 13 rows high, and a lowered summary
// tab shows 12 rows from y 151: the whole text, descenders included, must fit those.
TEST_F(Text, SmallTextAtSizeFourFitsTheFieldsThatClearIt) {
  Fill(0);
  DrawText(2, 4, 10, 100, "Enter the MAX of the array. gjpqy|[]", 15);
  const Extent all = Painted(0);
  EXPECT_GE(all.y1, 100);
  EXPECT_LE(all.y2, 112);
  Fill(0);
  DrawText(2, 4, 10, 155, "Record Element Design", 15);
  EXPECT_LE(Painted(0).y2, 165);
  Fill(0);
  DrawText(2, 4, 10, 155, "REMDFI", 15);
  EXPECT_LE(Painted(0).y2, 162);  // capitals stay above the black bar at y 163
}

TEST_F(Text, StrokedCapitalsStartNearTheTopAndNothingRisesAbove) {
  // The small font's capitals start at once; the gothic cell keeps a few empty rows above them, so
  // that a title drawn just above the work area leaves the area's top rows clear.
  struct Case {
    int font, size, capTopMin, capTopMax, capHeightMin, capHeightMax;
  };
  const Case kCases[] = {{2, 4, 0, 2, 6, 7}, {2, 2, 0, 2, 6, 7}, {2, 1, 0, 2, 4, 5}, {4, 4, 6, 8, 18, 20},
                         {4, 2, 3, 6, 10, 13}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "font " << c.font << " size " << c.size);
    Fill(0);
    DrawText(c.font, c.size, 10, 100, "HE", 15);
    const Extent caps = Painted(0);
    EXPECT_GE(caps.y1, 100 + c.capTopMin);
    EXPECT_LE(caps.y1, 100 + c.capTopMax);
    EXPECT_GE(caps.h(), c.capHeightMin);
    EXPECT_LE(caps.h(), c.capHeightMax);
  }
  std::string printable;
  for (int b = 32; b < 127; ++b) printable += Byte(b);
  for (int font : {2, 4})
    for (int size = 0; size <= 10; ++size) {
      Fill(0);
      DrawText(font, size, 0, 200, printable.c_str(), 15);
      EXPECT_TRUE(AllOf(0, 0, kScreenW - 1, 199, 0)) << "font " << font << " size " << size;
    }
}

TEST_F(Text, StrokedFontsDrawNoGlyphOutsidePrintableAscii) {
  for (int font : {2, 4}) {
    SCOPED_TRACE(font);
    Fill(0);
    DrawText(font, 4, 10, 100, "A B", 15);
    const std::vector<uint8_t> spaced = Shot();
    for (int b : {1, 9, 31, 127, 128, 0xDB, 255}) {
      Fill(0);
      DrawText(font, 4, 10, 100, ("A" + Byte(b) + "B").c_str(), 15);
      EXPECT_TRUE(Shot() == spaced) << "byte " << b;
    }
  }
}

TEST_F(Text, ScreenTextsStayInsideTheirPanels) {
  struct Case {
    int font, size, x, y;
    const char* text;
    int left, top, right, bottom;  // where every pixel of the text must fall
  };
  const Case kCases[] = {
      {4, 0, 220, 50, "Record Element", 29, 45, 601, 108},                  // phase title over the columns
      {4, 4, 110, 40, "Program Specification Sumary", 29, 40, 601, 90},    // summary title
      {4, 2, 200, 155, "Checking for dependency files", 162, 152, 483, 192},  // start-up panel
      {4, 5, 192, 192, "!", 176, 196, 219, 244},                            // error box, left of its texts
      {4, 5, 193, 193, "!", 176, 196, 219, 244},                            // and its shadow
      {2, 4, 250, 228, "Press anykey to continue", 176, 229, 464, 244},     // error box, below the messages
      {2, 4, 330, 290, "Warning ! You are just one filename away", 318, 283, 577, 306},  // next line at 305
      {4, 4, 538, 318, "?", 516, 321, 574, 350},                            // About tile, above its label
      {2, 4, 44, 150, "Record Element Design", 40, 150, 169, 164},          // tab label within its tab
      {2, 4, 480, 150, "Main Menu Design", 460, 150, 599, 164},
      {2, 4, 205, 155, "Function Implant", 181, 155, 309, 162},             // lowered, above the bar at 163
      {2, 4, 65, 320, "<Up><Down>", 65, 320, 127, 334},                    // legend keys before their actions
      {2, 4, 42, 375, "<Alt>+<N>", 42, 375, 97, 389},
      {2, 4, 42, 355, "<ENTER>", 42, 355, 89, 369},
      {2, 4, 150, 275, "<Left><Right> to choose Linked List Type, <ENTER> to select.", 150, 275, 499, 289},
      {2, 2, 440, 269, "PROGRAM TITLE", 440, 270, 579, 277},                // menu preview title bar
      {2, 4, 200, 183, "PROGRAM TITLE", 160, 184, 459, 195},  // summary preview title bar, inside the frame
      {2, 1, 260, 250, "STUDENT ID    STRING   08", 241, 250, 379, 255},    // tiny sample lines, 5 apart
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "font " << c.font << " size " << c.size << " \"" << c.text << "\" at "
                                    << c.x << "," << c.y);
    Fill(0);
    DrawText(c.font, c.size, c.x, c.y, c.text, 15);
    const Extent e = Painted(0);
    ASSERT_FALSE(e.empty());
    EXPECT_GE(e.x1, c.left);
    EXPECT_GE(e.y1, c.top);
    EXPECT_LE(e.x2, c.right);
    EXPECT_LE(e.y2, c.bottom);
  }
}

TEST_F(Text, SheetOfAllFonts) {
  for (int b = 1; b < 256; ++b) DrawText(0, 0, 8 + 12 * (b % 16), 8 + 12 * (b / 16), Byte(b).c_str(), 15);
  DrawText(0, 2, 220, 8, "Size 2: +AZaz \x10\x11\x1e\x1f\xdb\xfe", 14);
  int y = 34;
  for (int size = 1; size <= 4; ++size, y += 6 + 4 * size)
    DrawText(2, size, 220, y, "Record Element  Checking for dependency files", 11);
  DrawText(2, 4, 220, y, "Press anykey to continue  <Alt>+<N> Proceed Next", 10);
  DrawText(2, 4, 220, y + 16, "Warning ! You are just one filename away", 10);
  y = 210;
  for (int size : {0, 2, 4, 5}) {
    DrawText(4, size, 8, y, "Record Element", 15);
    DrawText(4, size, 300, y, "!", 13);
    y += size == 2 ? 20 : size == 5 ? 40 : 32;
  }
  DrawText(4, 2, 8, y, "Checking for dependency files", 11);
  DrawText(4, 4, 8, y + 20, "Program Specification Sumary", 15);
  EXPECT_TRUE(MatchesGolden("text_sheet"));
}
