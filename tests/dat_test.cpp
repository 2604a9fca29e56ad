// The data structure design phase driven by key scripts: the choice it leaves and what it draws.
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "core/struc.h"
#include "gui/graphics.h"
#include "phases/dat.h"
#include "tests/support/screen_test.h"

namespace {
class DatPhase : public PhaseTest {
 protected:
  int Run(const std::string& script) { return RunPhase(DataStrucDesign, script); }
};

const char kClear[] = "<Backspace><Backspace><Backspace><Backspace>";  // empties the size field

struct Case {
  const char* what;  // also the test's name
  std::string script;
  int result;
  int type, single, arrMax;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const Case kCases[] = {
    {"defaults, Alt+N", "<Alt+N>", 1, 0, 1, 100},
    {"defaults, Esc", "<Esc>", 0, 0, 1, 100},
    {"Down chooses the array", "<Down><Alt+N>", 1, 1, 1, 100},
    {"choice kept on Esc", "<Down><Esc>", 0, 1, 1, 100},
    {"Up on the list, Down on the array do nothing", "<Up><Down><Down><Alt+N>", 1, 1, 1, 100},
    {"back and forth", "<Down><Up><Down><Up><Alt+N>", 1, 0, 1, 100},
    {"array size 50", std::string("<Down><Enter>") + kClear + "50<Enter><Alt+N>", 1, 1, 1, 50},
    {"empty size stores 0", std::string("<Down><Enter>") + kClear + "<Enter><Alt+N>", 1, 1, 1, 0},
    {"size 9999, a fifth digit ignored", std::string("<Down><Enter>") + kClear + "99998<Enter><Alt+N>", 1, 1, 1, 9999},
    {"12a rejected, old size offered again",
     std::string("<Down><Enter>") + kClear + "12a<Enter><Space>" + "<Backspace>7<Enter><Alt+N>", 1, 1, 1, 107},
    {"blank and sign rejected",
     std::string("<Down><Enter>") + kClear + " 5<Enter><Space>" + kClear + "-5<Enter><Space><Enter><Alt+N>", 1, 1, 1,
     100},
    {"Esc in the size keeps it", std::string("<Down><Enter>") + kClear + "7<Esc><Alt+N>", 1, 1, 1, 100},
    {"keys in the size field are not list keys", "<Down><Enter><Up><Enter><Alt+N>", 1, 1, 1, 100},
    {"Right Enter chooses double", "<Enter><Right><Enter><Alt+N>", 1, 0, 0, 100},
    {"Enter alone keeps the list type", "<Enter><Enter><Alt+N>", 1, 0, 1, 100},
    {"Right then Left is single", "<Enter><Right><Left><Enter><Alt+N>", 1, 0, 1, 100},
    {"Esc and Alt+N ignored in the type choice", "<Enter><Esc><Alt+N>x<Right><Enter><Esc>", 0, 0, 0, 100},
    {"both settings survive switching",
     std::string("<Enter><Right><Enter><Down><Enter>") + kClear + "42<Enter><Up><Down><Up><Alt+N>", 1, 0, 0, 42},
    {"array size entry twice", std::string("<Down><Enter>") + kClear + "8<Enter><Enter>0<Enter><Alt+N>", 1, 1, 1, 80},
    {"plain keys do nothing", "ab <Left><Right><Alt+N>", 1, 0, 1, 100},
};

class DatScript : public DatPhase, public ::testing::WithParamInterface<Case> {};

TEST_P(DatScript, LeavesTheModel) {
  const Case& c = GetParam();
  EXPECT_EQ(Run(c.script), c.result);
  EXPECT_EQ(DStrucItem.DStrucType, c.type);
  EXPECT_EQ(DStrucItem.SingleList, c.single);
  EXPECT_EQ(DStrucItem.ArrMax, c.arrMax);
  EXPECT_TRUE(backend().ScriptUsedUp());
}

INSTANTIATE_TEST_SUITE_P(Keys, DatScript, ::testing::ValuesIn(kCases), CaseName<Case>);

TEST(IsNumCheck, DigitsOnly) {
  EXPECT_EQ(IsNum(""), 1);
  EXPECT_EQ(IsNum("0"), 1);
  EXPECT_EQ(IsNum("9999"), 1);
}

TEST_F(DatPhase, IsNumRejectsWithTheErrorBox) {
  for (const char* bad : {"12a", " 5", "-5", "+5", "a"}) {
    Keys("<Space>");
    EXPECT_EQ(IsNum(bad), 0) << bad;
    EXPECT_TRUE(backend().ScriptUsedUp()) << bad;  // the box waited for its key
  }
  EXPECT_EQ(backend().Tones(), std::vector<int>(5, 100));  // one beep per rejected text
}

class DatPixels : public DatPhase {
 protected:
  // The chosen bar is dark and sunken, the other light and raised, each inside a black outline.
  void ExpectBars(int type) {
    SCOPED_TRACE(type == 1 ? "array chosen" : "linked list chosen");
    EXPECT_EQ(Px(245, 330), type == 1 ? 7 : 8);
    EXPECT_EQ(Px(245, 370), type == 1 ? 8 : 7);
    const int topEdge = type == 1 ? 0 : 15, botEdge = type == 1 ? 15 : 0;  // bottom and right edges
    EXPECT_EQ(Px(300, 355), topEdge);
    EXPECT_EQ(Px(580, 340), topEdge);
    EXPECT_EQ(Px(300, 325), 15 - topEdge);
    EXPECT_EQ(Px(240, 340), 15 - topEdge);
    EXPECT_EQ(Px(300, 395), botEdge);
    EXPECT_EQ(Px(580, 380), botEdge);
    EXPECT_EQ(Px(300, 365), 15 - botEdge);
    EXPECT_EQ(Px(579, 340), 0);
    EXPECT_EQ(Px(579, 380), 0);
    EXPECT_EQ(Px(300, 354), 0);
  }
};

TEST_F(DatPixels, PanelsAndBarsFollowTheChoice) {
  EXPECT_EQ(Run(""), -1);
  ExpectBars(0);
  EXPECT_EQ(Px(35, 105), 3);  // main panel and its outline
  EXPECT_EQ(Px(30, 100), 15);
  EXPECT_EQ(Px(600, 300), 15);
  EXPECT_EQ(Px(210, 410), 15);  // legend and picture panels
  EXPECT_EQ(Px(220, 310), 15);
  EXPECT_EQ(Px(600, 410), 15);
  EXPECT_EQ(Px(215, 350), 0);  // the gap between them
  EXPECT_EQ(Run("<Down>"), -1);
  ExpectBars(1);
  EXPECT_TRUE(AllOf(325, 248, 367, 250, 7));  // the size field's grey top rows
  EXPECT_EQ(Px(324, 247), 0);
  EXPECT_EQ(Px(368, 263), 15);
  EXPECT_EQ(Run("<Up>"), -1);
  ExpectBars(0);
  EXPECT_EQ(Px(325, 249), 3);  // the list panel has no size field
  DStrucItem.DStrucType = 1;   // re-entered after the array was chosen
  EXPECT_EQ(Run(""), -1);
  ExpectBars(1);
  EXPECT_EQ(Px(325, 249), 7);
}

// A set radio button has its black dot; the map's grey inside shows where it is clear.
TEST_F(DatPixels, RadioButtonsFollowTheListType) {
  struct {
    std::string script;
    int single;
  } cases[] = {{"", 1}, {"<Enter><Right>", 0}, {"<Enter><Right><Enter>", 0}, {"<Enter><Right><Left>", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    InitDataStruc();
    EXPECT_EQ(Run(c.script), -1);
    EXPECT_EQ(Px(137, 253), c.single == 1 ? 0 : 7);
    EXPECT_EQ(Px(337, 253), c.single == 0 ? 0 : 7);
    EXPECT_EQ(Px(136, 250), 0);  // the buttons' outline
    EXPECT_EQ(Px(336, 250), 0);
  }
}
}  // namespace

namespace {
class DatText : public DatPhase {
 protected:
  int Yellow(int x1, int x2) const {
    int n = 0;
    for (int y = 140; y <= 147; ++y)
      for (int x = x1; x <= x2; ++x) n += Px(x, y) == 14;
    return n;
  }
};

TEST_F(DatText, ChoiceLabelFollowsTheChoice) {
  EXPECT_EQ(Run(""), -1);
  EXPECT_GT(Yellow(320, 327), 0);  // "Linked List", 11 cells
  EXPECT_GT(Yellow(400, 407), 0);
  EXPECT_EQ(Yellow(408, 420), 0);
  EXPECT_EQ(Run("<Down>"), -1);
  EXPECT_GT(Yellow(320, 327), 0);  // "Array", 5 cells, the old label cleared
  EXPECT_EQ(Yellow(360, 420), 0);
  DStrucItem.DStrucType = 1;
  EXPECT_EQ(Run(""), -1);  // re-entered with the array chosen
  EXPECT_EQ(Yellow(360, 420), 0);
  EXPECT_GT(Yellow(320, 359), 0);
}
}  // namespace
