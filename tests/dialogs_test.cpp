// The error box and the colour picker: what they draw, the keys they take, the screen they put back.
#include <algorithm>
#include <string>
#include <vector>

#include "gui/backend.h"
#include "gui/comctrl.h"
#include "gui/graphics.h"
#include "gui/saverect.h"
#include "tests/support/screen_test.h"

namespace {
class Dialogs : public ScreenTest {
 protected:
  void TearDown() override {
    SaveRectAlloc = std::malloc;
    ScreenTest::TearDown();
  }
  // A screen on which every pixel differs from its neighbours, so that any misplaced restore shows.
  void Pattern() {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) putpixel(x, y, (x * 3 + y * 5 + x / 7) % 16);
  }
  // The whole screen but the band above the error box where the top of its big "!" may reach,
  // depending on the gothic font's shapes.
  std::vector<std::string> All() const {
    auto rows = Grid(0, 0, 639, 479);
    for (int y = 170; y <= 194; ++y)
      for (int x = 185; x <= 260; ++x) rows[y][x] = '.';
    return rows;
  }
};

void* NoMemory(std::size_t) { return nullptr; }

char Hex(int c) { return "0123456789ABCDEF"[c & 15]; }
}  // namespace

TEST_F(Dialogs, ErrMsgPutsTheScreenBackWhateverKeyEndsIt) {
  for (const char* key : {"x", "<Esc>", "<Enter>", "<Space>", "<Left>", "<Alt+N>", "<F1>"}) {
    Pattern();
    const auto before = All();
    Keys(std::string(key) + "z");
    ErrMsg("Declare Name must at least", "   have one character.");
    EXPECT_EQ(All(), before) << key;
    // Both bytes of an extended key are taken: the next reader gets the next key, not a scan code.
    EXPECT_EQ(backend().PendingKeys(), 1u) << key;
    EXPECT_EQ(getch(), 'z') << key;
    EXPECT_EQ(getcolor(), 15);
  }
}

TEST_F(Dialogs, ErrMsgBeepsAt100HzFor100MsBeforeWaiting) {
  Keys("<wait 5000>x");
  const uint64_t start = backend().NowMs();
  ErrMsg("a", "b");
  EXPECT_EQ(backend().Tones(), std::vector<int>{100});
  EXPECT_EQ(backend().Tone(), 0);
  EXPECT_EQ(backend().NowMs() - start, 5100u);  // the beep ends before the wait for the key begins
  Keys("x");
  const uint64_t again = backend().NowMs();
  ErrMsg("a", "b");
  EXPECT_EQ(backend().NowMs() - again, 100u);
  EXPECT_EQ(backend().Tones(), (std::vector<int>{100, 100}));
}

TEST_F(Dialogs, ErrMsgPanelWhileItWaits) {
  Fill(1);
  EXPECT_THROW(ErrMsg("", ""), ProgramEnd);  // the script is used up while the box waits
  EXPECT_EQ(backend().Tone(), 0);
  EXPECT_TRUE(AllOf(176, 196, 185, 244, 4));  // red panel, clear of the "!"
  EXPECT_TRUE(AllOf(440, 196, 464, 244, 4));
  // White outline on x 175 and 465, y 195 and 245; the "!" drawn last may cross the top side.
  EXPECT_TRUE(AllOf(175, 195, 184, 195, 15));
  EXPECT_TRUE(AllOf(261, 195, 465, 195, 15));
  EXPECT_TRUE(AllOf(175, 245, 465, 245, 15));
  EXPECT_TRUE(AllOf(175, 195, 175, 245, 15));
  EXPECT_TRUE(AllOf(465, 195, 465, 245, 15));
  EXPECT_TRUE(AllOf(466, 205, 475, 255, 0));  // the shadow strips
  EXPECT_TRUE(AllOf(185, 246, 475, 255, 0));
  EXPECT_TRUE(AllOf(466, 195, 475, 204, 1));  // what the panel leaves of the corner squares
  EXPECT_TRUE(AllOf(175, 246, 184, 255, 1));
  EXPECT_TRUE(AllOf(0, 0, 639, 169, 1));
  EXPECT_TRUE(AllOf(261, 170, 639, 194, 1));
  EXPECT_TRUE(AllOf(0, 256, 639, 479, 1));
  EXPECT_TRUE(AllOf(0, 0, 174, 479, 1));
  EXPECT_TRUE(AllOf(476, 0, 639, 479, 1));
}

TEST_F(Dialogs, ErrMsgLinesAtTheirPlaces) {
  Fill(1);
  EXPECT_THROW(ErrMsg("First Character must NOT be", "        NUMERIC !"), ProgramEnd);
  Snap("errmsg");
  const auto lines = Grid(218, 203, 464, 226);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  EXPECT_EQ(lines, TextsOn(218, 203, 464, 226, 4, 15,
                           {{220, 205, "First Character must NOT be"}, {220, 217, "        NUMERIC !"}}));
}

TEST_F(Dialogs, ErrMsgWithoutMemoryStillWorks) {
  SaveRectAlloc = NoMemory;
  Pattern();
  const auto before = All();
  Keys("<Left>z");
  ErrMsg("a", "b");
  EXPECT_EQ(backend().PendingKeys(), 1u);
  // Nothing to restore from: the box's rectangle is left black, the rest of the screen untouched.
  EXPECT_TRUE(AllOf(175, 195, 475, 255, 0));
  auto after = All();
  for (int y = 195; y <= 255; ++y)
    for (int x = 175; x <= 475; ++x) after[y][x] = before[y][x];
  EXPECT_EQ(after, before);
  EXPECT_EQ(getcolor(), 15);
}

TEST_F(Dialogs, SelectColorWalksTheGridAndPutsTheScreenBack) {
  struct Walk {
    const char* keys;
    int want;
    uint64_t ms;
  };
  const Walk walks[] = {
      {"<Enter>", 0, 200},
      {"<Space>", 0, 200},
      {"<Right><Right><Down><Space>", 6, 200},
      {"<Right><Right><Right><Right><Enter>", 3, 200},  // from 3 Right changes nothing
      {"<Down><Left><Enter>", 4, 200},                  // from 4 Left changes nothing
      {"<Down><Down><Down><Right><Down><Enter>", 13, 200},
      {"<Right><Right><Up><Enter>", 2, 200},
      {"<Up><Left><Enter>", 0, 200},
      {"<Down><Down><Down><Down><Right><Right><Right><Right><Enter>", 15, 200},
      {"<Right><Down><Up><Left><Enter>", 0, 200},
      {"x<Tab><F1><Del><Home><Enter>", 0, 200},  // other keys are ignored
      {"<Right><Down><Esc>", -1, 0},
      {"<Esc>", -1, 0},
  };
  for (const Walk& w : walks) {
    Pattern();
    const auto before = All();
    Keys(std::string(w.keys) + "z");
    const uint64_t start = backend().NowMs();
    EXPECT_EQ(SelectColor(300, 200), w.want) << w.keys;
    EXPECT_EQ(backend().NowMs() - start, w.ms) << w.keys;
    EXPECT_EQ(All(), before) << w.keys;
    EXPECT_EQ(backend().PendingKeys(), 1u) << w.keys;  // keys typed ahead stay
    EXPECT_EQ(getch(), 'z');
  }
}

namespace {
// Frame kinds of a 9 x 9 swatch outline.
enum Frame { kPlain, kRaised, kSunken };

// The picker at (Cx, Cy) as it must look, over the saved rectangle (Cx-1, Cy-1)-(Cx+44, Cy+44),
// with swatch `marked` framed as given; bg is what the picker does not draw on.
std::vector<std::string> Picker(int Cx, int Cy, int marked, Frame frame, char bg) {
  std::vector<std::string> rows;
  for (int y = Cy - 1; y <= Cy + 44; ++y) {
    std::string r;
    for (int x = Cx - 1; x <= Cx + 44; ++x) {
      char c = bg;
      if (x <= Cx + 43 && y <= Cy + 43) {
        if (x == Cx + 43 || y == Cy + 43)
          c = '0';  // the raised outer frame: dark bottom and right...
        else if (x == Cx - 1 || y == Cy - 1)
          c = 'F';  // ...light top and left
        else if (x == Cx + 42 || y == Cy + 42)
          c = 'F';  // the sunken inner frame: light bottom and right
        else if (x == Cx || y == Cy)
          c = '0';
        else
          c = '8';
      }
      const int col = (x - Cx - 2) / 10, row = (y - Cy - 2) / 10;
      const int dx = (x - Cx - 2) % 10, dy = (y - Cy - 2) % 10;
      if (x >= Cx + 2 && y >= Cy + 2 && col < 4 && row < 4 && dx <= 8 && dy <= 8) {
        const int k = row * 4 + col;
        const Frame f = k == marked ? frame : kPlain;
        if (dx == 0 || dy == 0 || dx == 8 || dy == 8) {
          const bool lowerRight = dx == 8 || dy == 8;
          c = f == kPlain ? '0' : (f == kRaised) == lowerRight ? '0' : 'F';
        } else {
          c = Hex(k);
        }
      }
      r += c;
    }
    rows.push_back(r);
  }
  return rows;
}
}  // namespace

TEST_F(Dialogs, SelectColorPanelSwatchesAndMarker) {
  struct Look {
    const char* keys;  // the script then runs out while the picker waits
    int marked;
    Frame frame;
  };
  const Look looks[] = {
      {"", 0, kRaised},  // it always starts on colour 0, raised
      {"<Right>", 1, kSunken},
      {"<Right><Left>", 0, kSunken},
      {"<Right><Right><Down>", 6, kSunken},
      {"<Down><Down><Down><Right><Down>", 13, kSunken},
      {"<Up><Left>", 0, kRaised},  // no move, no change of frame
  };
  for (const Look& l : looks) {
    Fill(5);
    Keys(l.keys);
    EXPECT_THROW(SelectColor(300, 200), ProgramEnd);
    EXPECT_EQ(Grid(299, 199, 344, 244), Picker(300, 200, l.marked, l.frame, '5')) << l.keys;
    EXPECT_TRUE(AllOf(0, 0, 639, 198, 5));
    EXPECT_TRUE(AllOf(0, 245, 639, 479, 5));
  }
  Snap("selectcolor");
}

TEST_F(Dialogs, SelectColorEveryArrowFromEveryColourStaysOnTheGrid) {
  // Each colour is reached from 0 by its row's Downs and its column's Rights, then one arrow moves
  // on, or stays at an edge of the 4 x 4 grid.
  struct Arrow {
    const char* key;
    int rows, cols;
  };
  const Arrow arrows[] = {{"<Up>", -1, 0}, {"<Down>", 1, 0}, {"<Left>", 0, -1}, {"<Right>", 0, 1}};
  for (int start = 0; start < 16; ++start) {
    for (const Arrow& a : arrows) {
      SCOPED_TRACE("from " + std::to_string(start) + " " + a.key);
      const int row = std::min(3, std::max(0, start / 4 + a.rows)), col = std::min(3, std::max(0, start % 4 + a.cols));
      const int want = 4 * row + col;
      std::string keys;
      for (int i = 0; i < start / 4; ++i) keys += "<Down>";
      for (int i = 0; i < start % 4; ++i) keys += "<Right>";
      keys += a.key;
      // Open: the swatch it stands on is marked, and nothing beyond its rectangle is drawn.
      Fill(5);
      Keys(keys);
      EXPECT_THROW(SelectColor(300, 200), ProgramEnd);
      EXPECT_EQ(Grid(299, 199, 344, 244), Picker(300, 200, want, start == 0 && want == 0 ? kRaised : kSunken, '5'));
      EXPECT_TRUE(AllOf(0, 0, 639, 198, 5));
      EXPECT_TRUE(AllOf(0, 245, 639, 479, 5));
      EXPECT_TRUE(AllOf(0, 199, 298, 244, 5));
      EXPECT_TRUE(AllOf(345, 199, 639, 244, 5));
      // Closed with Enter: that colour, and the screen as it was.
      Pattern();
      const auto before = All();
      Keys(keys + "<Enter>");
      EXPECT_EQ(SelectColor(300, 200), want);
      EXPECT_EQ(All(), before);
    }
  }
}

TEST_F(Dialogs, SelectColorWithoutMemoryStillAnswers) {
  SaveRectAlloc = NoMemory;
  Pattern();
  Keys("<Right><Right><Down><Space>");
  EXPECT_EQ(SelectColor(300, 200), 6);
  EXPECT_TRUE(AllOf(299, 199, 344, 244, 0));
  Keys("<Esc>");
  EXPECT_EQ(SelectColor(300, 200), -1);
}
