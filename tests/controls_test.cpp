// The line editor and the selector driven by key scripts on the virtual clock; radio button, check box.
#include <string>
#include <vector>

#include "gui/backend.h"
#include "gui/comctrl.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "tests/support/screen_test.h"
#include "tests/support/pixel_maps.h"

namespace {
using Controls = ScreenTest;

struct EditCase {
  const char* initial;
  int MaxCh;
  const char* keys;
  std::string want;
};
}  // namespace

TEST_F(Controls, ReadStrReturnsTheEditedText) {
  const EditCase cases[] = {
      {"30", 3, "5<Enter>", "305"},
      {"30", 3, "56<Enter>", "305"},  // full: the further key is ignored
      {"30", 3, "5<Backspace><Enter>", "30"},
      {"", 5, "<Backspace><Backspace>x<Enter>", "x"},
      {"ab", 10, "<Left><Home><F1><Del><Up><Right><Enter>", "ab"},  // no scan code is ever typed
      {"ab", 10, "cd<Backspace>e<Esc>", "ab"},
      {"ab", 10, "<Backspace><Backspace><Esc>", "ab"},
      {"abcdef", 3, "x<Backspace><Backspace>y<Enter>", "abcd"},  // too long: shortens, never grows
      {"abcd", 3, "<Backspace><Backspace>z<Enter>", "abz"},
      {"a", 5, "<Tab><0x01>b<Enter>", "ab"},
      {"", 5, "<0x82><0x07><0xFF><Enter>", "\x82\x07\xFF"},
      {"", 3, "<Space>a<Space><Enter>", " a "},
      {"Name", 12, "<Enter>", "Name"},
  };
  const std::string many(85, 'a');
  for (const EditCase& c : cases) {
    Keys(c.keys);
    EXPECT_EQ(ReadSTR(100, 100, c.initial, c.MaxCh), c.want) << c.initial << " + " << c.keys;
    EXPECT_EQ(backend().PendingKeys(), 0u) << c.keys;
  }
  // The working text lives in an 80-byte buffer: 79 characters whatever the limit asked for.
  Keys(many + "<Enter>");
  EXPECT_EQ(ReadSTR(10, 100, "", 100), std::string(79, 'a'));
}

TEST_F(Controls, ReadStrKeepsTypeAheadAndTakesOneKeyPerCycle) {
  Keys("ab<Enter>cd<Enter>");
  EXPECT_EQ(ReadSTR(100, 100, "", 10), "ab");
  EXPECT_EQ(backend().PendingKeys(), 3u);  // what was typed after Enter waits for the next reader
  // Each key was taken at the start of a cycle whose hidden half was still waited out.
  EXPECT_EQ(backend().NowMs(), 3u * 80u);
  EXPECT_EQ(ReadSTR(100, 100, "", 10), "cd");
}

TEST_F(Controls, ReadStrBlinks80MsShownAnd80MsHidden) {
  // With no key the editor looks for one every 80 ms, alternately with the cursor shown and hidden;
  // the script running out at the first look after the wait shows where the blink is.
  struct Step {
    int waitMs;
    uint64_t at;
    bool shown;
  };
  const Step steps[] = {{1, 80, false}, {80, 80, false}, {81, 160, true}, {240, 240, false}, {300, 320, true}};
  for (const Step& s : steps) {
    Fill(1);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
    const uint64_t start = backend().NowMs();
    Keys("<wait " + std::to_string(s.waitMs) + ">");
    EXPECT_THROW(ReadSTR(200, 200, "ab", 5), ProgramEnd);
    EXPECT_EQ(backend().NowMs() - start, s.at) << s.waitMs;
    const auto shot = Grid(190, 198, 240, 210);
    Fill(1);
    setcolor(15);
    outtextxy(200, 200, "ab");
    if (s.shown) outtextxy(216, 200, "\xDB");
    EXPECT_EQ(shot, Grid(190, 198, 240, 210)) << s.waitMs;
  }
}

TEST_F(Controls, ReadStrCursorAndTextColourFollowTheField) {
  struct Look {
    int field;  // colour under (strX - 1, strY)
    const char* initial;
    int MaxCh;
    const char* keys;  // then the script runs out with the cursor shown
    std::string text;
    int cursorX;
    const char* cursor;
  };
  const Look looks[] = {
      {0, "30", 3, "", "30", 404, "\xDB"},                // the block in the cell after the text
      {0, "30", 3, "5", "305", 404, "_"},                 // full: "_" on the last character
      {0, "30", 3, "5<Backspace>", "30", 404, "\xDB"},    // Backspace redraws the shorter text
      {7, "", 5, "", "", 388, "\xDB"},                    // grey field: black text
      {1, "Ab", 5, "c", "Abc", 412, "\xDB"},              // blue: white
      {6, "xyz", 8, "<Backspace><Backspace>", "x", 396, "\xDB"},
      {8, "abcdef", 3, "", "abcdef", 428, "_"},           // dark grey counts as light: black
      {0, "abcdef", 3, "<Backspace>", "abcde", 420, "_"},  // the dropped character is erased
  };
  for (const Look& l : looks) {
    Fill(l.field);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
    // Each key is taken at a cycle's start; the wait then ends in the following shown half.
    Keys(std::string(l.keys) + "<wait 1><wait 80>");
    EXPECT_THROW(ReadSTR(388, 373, l.initial, l.MaxCh), ProgramEnd);
    const auto shot = Grid(370, 365, 460, 385);
    Fill(l.field);
    setcolor(l.field < 7 ? 15 : 0);
    outtextxy(388, 373, l.text.c_str());
    outtextxy(l.cursorX, 373, l.cursor);
    EXPECT_EQ(shot, Grid(370, 365, 460, 385)) << l.initial << " + " << l.keys << " on " << l.field;
  }
}

TEST_F(Controls, ReadStrLeavesTheKeptTextWholeInTheField) {
  // When the edit ends the field shows exactly the returned text: descenders under a hidden "_" are
  // whole, and after Esc the text given up is gone.
  struct Kept {
    int field;
    const char* initial;
    int MaxCh;
    const char* keys;
    const char* shown;
  };
  const Kept cases[] = {
      {7, "", 2, "gy<wait 400><Enter>", "gy"},  // full field: "_" blinked on the y
      {1, "Ag", 2, "<wait 400><Enter>", "Ag"},
      {0, "quip", 4, "<wait 170>x<Enter>", "quip"},
      {7, "ab", 5, "cd<Esc>", "ab"},
      {1, "abc", 5, "<Backspace><Backspace>x<Esc>", "abc"},
      {0, "", 3, "jpg<wait 400><Esc>", ""},
  };
  for (const Kept& c : cases) {
    Fill(c.field);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
    Keys(c.keys);
    EXPECT_EQ(ReadSTR(100, 100, c.initial, c.MaxCh), c.shown) << c.initial << " + " << c.keys;
    const auto shot = Grid(90, 95, 160, 112);
    Fill(c.field);
    setcolor(c.field < 7 ? 15 : 0);
    outtextxy(100, 100, c.shown);
    EXPECT_EQ(shot, Grid(90, 95, 160, 112)) << c.initial << " + " << c.keys;
  }
}

TEST_F(Controls, ComboBoxStepsThroughItsOptions) {
  const char* const opts[] = {"String", "Char", "Integer", "Byte", "Real", "Boolean", "Word"};
  struct Walk {
    const char* keys;
    const char* want;
    uint64_t ms;  // 100 ms for every press shown
  };
  const Walk walks[] = {
      {"<Enter>", "String", 0},
      {"<Up><Up><Enter>", "String", 0},  // at the first option Up shows no press
      {"<Down><Enter>", "Char", 100},
      {"<Down><Down><Down><Down><Down><Down><Enter>", "Word", 600},
      {"<Down><Down><Down><Down><Down><Down><Down><Down><Enter>", "Word", 600},
      {"<Down><Down><Up><Enter>", "Char", 300},
      {"<Esc>x<Left><Right><Del><Enter>", "String", 0},  // nothing else moves or ends it
  };
  for (const Walk& w : walks) {
    Keys(w.keys);
    const uint64_t start = backend().NowMs();
    EXPECT_EQ(ComboBox(380, 310, 102, opts, 7), w.want) << w.keys;
    EXPECT_EQ(backend().NowMs() - start, w.ms) << w.keys;
    EXPECT_EQ(backend().PendingKeys(), 0u) << w.keys;
  }
}

TEST_F(Controls, ComboBoxFieldAndButtons) {
  const char* const opts[] = {"one"};
  for (int cnt : {1, 0}) {
    Fill(1);
    Keys("<Enter>");
    EXPECT_EQ(ComboBox(380, 310, 102, opts, cnt), cnt ? "one" : "") << cnt;
    // With no options nothing is read: the Enter stays for the next reader.
    EXPECT_EQ(backend().PendingKeys(), cnt ? 0u : 1u);
    // The grey field around the option text.
    EXPECT_TRUE(AllOf(380, 310, 450, 312, 7));
    EXPECT_TRUE(AllOf(380, 321, 450, 322, 7));
    EXPECT_TRUE(AllOf(380, 310, 384, 322, 7));
    EXPECT_TRUE(AllOf(430, 310, 450, 322, 7));
    EXPECT_EQ(Px(379, 309), 0);  // sunken frame one pixel outside the grey field
    EXPECT_EQ(Px(379, 323), 15);
    EXPECT_EQ(Px(483, 309), 15);
    EXPECT_EQ(Px(378, 309), 1);
    EXPECT_EQ(Px(484, 324), 1);
    // Raised buttons: up at x 451..466, down at x 467..482, both y 310..322.
    EXPECT_TRUE(BevelOf(451, 310, 466, 322, 15, 0));
    EXPECT_TRUE(BevelOf(467, 310, 482, 322, 15, 0));
  }
}


TEST_F(Controls, ComboBoxArrowsAndShownOption) {
  const char* const opts[] = {"String", "Char", "Integer", "Byte", "Real", "Boolean", "Word"};
  struct Look {
    int cnt;
    const char* keys;  // the script then runs out while the selector waits for a key
    int upColour, downColour;
    const char* shown;
  };
  const Look looks[] = {
      {0, "", 8, 8, nullptr},            // draw only: both arrows grey, no text
      {7, "", 8, 0, "String"},           // at the first option the up arrow is grey
      {7, "<Down>", 0, 0, "Char"},       // the shorter text replaces the longer one
      {7, "<Down><Down><Down><Down><Down><Down>", 0, 8, "Word"},
      {7, "<Down><Up>", 8, 0, "String"},
      {1, "", 8, 0, "String"},  // before any key the down arrow is black even with one option
      {1, "<Down>", 8, 8, "String"},
  };
  for (const Look& l : looks) {
    Fill(1);
    Keys(l.keys);
    if (l.cnt == 0) {
      EXPECT_EQ(ComboBox(380, 310, 102, opts, 0), "");
    } else {
      EXPECT_THROW(ComboBox(380, 310, 102, opts, l.cnt), ProgramEnd);
    }
    const auto up = Grid(452, 311, 465, 321), down = Grid(468, 311, 481, 321), text = Grid(380, 311, 442, 321);
    EXPECT_EQ(up, TextsOn(452, 311, 465, 321, 7, l.upColour, {{455, 313, "\x1E"}})) << l.keys;
    EXPECT_EQ(down, TextsOn(468, 311, 481, 321, 7, l.downColour, {{471, 313, "\x1F"}})) << l.keys;
    EXPECT_EQ(text, TextsOn(380, 311, 442, 321, 7, 0, {{385, 313, l.shown ? l.shown : ""}})) << l.keys;
  }
}

TEST_F(Controls, OptBoxDotOnTheButtonMap) {
  Map dotted = OnBackground(kOptMap, '5');
  for (int x = 2; x <= 5; ++x) dotted[3][x] = dotted[4][x] = '0';
  for (int x = 3; x <= 4; ++x) dotted[2][x] = dotted[5][x] = '0';
  Fill(5);
  OptBox(50, 60, 1);
  EXPECT_EQ(Grid(50, 60, 57, 67), dotted);
  EXPECT_TRUE(AllOf(48, 58, 59, 59, 5));
  // Unselected over selected clears the dot; only 1 selects.
  for (int checked : {0, 2, -1}) {
    OptBox(50, 60, 1);
    OptBox(50, 60, checked);
    EXPECT_EQ(Grid(50, 60, 57, 67), OnBackground(kOptMap, '5')) << checked;
  }
}

TEST_F(Controls, CheckBoxCross) {
  const std::vector<std::string> ticked = {
      "000000000F",
      "077777777F",
      "070777707F",
      "077077077F",
      "077700777F",
      "077700777F",
      "077077077F",
      "070777707F",
      "077777777F",
      "FFFFFFFFFF",
  };
  std::vector<std::string> plain = ticked;
  for (int r = 1; r <= 8; ++r) plain[r] = "077777777F";
  Fill(5);
  CheckBox(30, 40, 1);
  EXPECT_EQ(Grid(30, 40, 39, 49), ticked);
  EXPECT_TRUE(AllOf(29, 50, 40, 50, 5));
  EXPECT_TRUE(AllOf(40, 39, 40, 50, 5));
  CheckBox(30, 40, 0);
  EXPECT_EQ(Grid(30, 40, 39, 49), plain);
  CheckBox(30, 40, 2);
  EXPECT_EQ(Grid(30, 40, 39, 49), plain);
}
