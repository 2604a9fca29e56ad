// The record element design phase driven by key scripts: the list it leaves and what it draws.
#include <cctype>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "core/struc.h"
#include "gui/graphics.h"
#include "phases/rec.h"
#include "tests/support/screen_test.h"

namespace {
// The tests set the globals EleLst, LstInd and DBKey, run the phase on a key script and read the
// same globals or the screen afterwards.
class RecPhase : public PhaseTest {
 protected:
  // Replaces the list by n elements named A, B, C, ... (described a, b, c, ...).
  static void Elements(int n) {
    // Zeroing the whole array first marks each slot as free, since No is 0 there, and leaves
    // MaxLen at 0 for the new elements. n must not exceed kMaxElements.
    std::memset(EleLst, 0, sizeof EleLst);
    for (int i = 0; i < n; ++i) {
      const char name[2] = {static_cast<char>('A' + i), 0}, desc[2] = {static_cast<char>('a' + i), 0};
      EleLst[i].No = static_cast<int16_t>(i + 1);
      SetText(EleLst[i].Name, name);
      SetText(EleLst[i].Desc, desc);
      SetText(EleLst[i].Type, "Integer");
    }
    LstInd = static_cast<int16_t>(n);
    // DBKey is the index of a slot, not an element's No. A test that wants another key must set it
    // after this call.
    DBKey = 0;
  }
  // The used slots as "No:Name/Desc/Type/MaxLen" joined by blanks; checks that the rest are free.
  static std::string List() {
    std::string s;
    for (int i = 0; i < kMaxElements; ++i) {
      // Slots with No 0 are passed over wherever they lie. An element left behind past the
      // expected ones would add text, so comparing the string tests the tail of the array too.
      if (EleLst[i].No == 0) continue;
      const RecEle& e = EleLst[i];
      if (!s.empty()) s += ' ';
      s += std::to_string(e.No) + ":" + e.Name + "/" + e.Desc + "/" + e.Type + "/" + std::to_string(e.MaxLen);
    }
    return s;
  }
  // The result is 1 when Alt+N ends the phase, 0 when Esc does, and -1 when the script runs out
  // with the phase still open, which is how the drawing tests look at the screen.
  int Run(const std::string& script) { return RunPhase(RecElementDesign, script); }
};

// A key script that adds one Boolean element.
std::string Add(const std::string& name, const std::string& desc) {
  // The three Enters close the name, the description and the type selector, which opens on
  // Boolean.
  return "<Alt+I>" + name + "<Enter>" + desc + "<Enter><Enter>";
}
const char kToString[] = "<Down><Down><Down><Down><Down>";  // Boolean -> String in the type selector

// One row of the table: the starting list and key, the keys pressed, and what the phase must
// return and leave behind.
struct Case {
  const char* what;  // also the test's name
  int elements;  // -1 keeps the default element
  int key;       // DBKey before the run
  std::string script;
  int result;
  // Written in the format of List(), so an empty string means that no element is left.
  const char* list;
  int lstInd, dbKey;
};

// Deleting slot 2 shows the key's three outcomes: key 3 becomes 2, key 1 stays, and key 2 itself
// falls back to 0. The length field opens with 30 and stops at three characters, so typing 59
// gives 305. A Space after a refused name or an Esc closes the box before the question is asked
// again.
const Case kCases[] = {
    {"defaults, Alt+N", -1, 0, "<Alt+N>", 1, "1:VariableName/VariableDesc/Boolean/0", 1, 0},
    {"defaults, Esc", -1, 0, "<Esc>", 0, "1:VariableName/VariableDesc/Boolean/0", 1, 0},
    {"add one", -1, 0, Add("Age", "Years") + "<Alt+N>", 1,
     "1:VariableName/VariableDesc/Boolean/0 2:Age/Years/Boolean/0", 2, 0},
    {"added element kept on Esc", -1, 0, Add("Age", "Years") + "<Esc>", 0,
     "1:VariableName/VariableDesc/Boolean/0 2:Age/Years/Boolean/0", 2, 0},
    {"Esc in the description asks again", 0, 0, "<Alt+I>Age<Enter>Ye<Esc><Space>Years<Enter><Enter><Alt+N>", 1,
     "1:Age/Years/Boolean/0", 1, 0},
    {"type chosen with Down", 0, 0, "<Alt+I>N<Enter>D<Enter><Down><Down><Enter><Alt+N>", 1, "1:N/D/Integer/0", 1, 0},
    {"string keeps offered 30", 0, 0, std::string("<Alt+I>S<Enter>D<Enter>") + kToString + "<Enter><Enter><Alt+N>",
     1, "1:S/D/String/30", 1, 0},
    {"string length 305", 0, 0, std::string("<Alt+I>S<Enter>D<Enter>") + kToString + "<Enter>59<Enter><Alt+N>", 1,
     "1:S/D/String/305", 1, 0},
    {"length -5", 0, 0,
     std::string("<Alt+I>S<Enter>D<Enter>") + kToString + "<Enter><Backspace><Backspace>-5<Enter><Alt+N>", 1,
     "1:S/D/String/-5", 1, 0},
    {"length of letters", 0, 0,
     std::string("<Alt+I>S<Enter>D<Enter>") + kToString + "<Enter><Backspace><Backspace>ab<Enter><Alt+N>", 1,
     "1:S/D/String/0", 1, 0},
    {"Esc on length gives 30", 0, 0,
     std::string("<Alt+I>S<Enter>D<Enter>") + kToString + "<Enter><Backspace>7<Esc><Alt+N>", 1, "1:S/D/String/30", 1,
     0},
    {"Esc in the type selector is ignored", 0, 0, "<Alt+I>Age<Enter>Years<Enter><Down><Esc><Enter><Alt+N>", 1,
     "1:Age/Years/Char/0", 1, 0},
    {"Esc in the name asks again", 0, 0, "<Alt+I>Xy<Esc><Space>Age<Enter>Years<Enter><Enter><Alt+N>", 1,
     "1:Age/Years/Boolean/0", 1, 0},
    {"duplicate name asked again", -1, 0, Add("VariableName<Enter><Space>V2", "d") + "<Alt+N>", 1,
     "1:VariableName/VariableDesc/Boolean/0 2:V2/d/Boolean/0", 2, 0},
    {"blank description is accepted", 0, 0, "<Alt+I>Age<Enter> <Enter><Enter><Alt+N>", 1, "1:Age/ /Boolean/0", 1, 0},
    {"eleventh Alt+I does nothing", 10, 0, "<Alt+I>Zz<Enter><Alt+N>", 1,
     "1:A/a/Integer/0 2:B/b/Integer/0 3:C/c/Integer/0 4:D/d/Integer/0 5:E/e/Integer/0 6:F/f/Integer/0 "
     "7:G/g/Integer/0 8:H/h/Integer/0 9:I/i/Integer/0 10:J/j/Integer/0",
     10, 0},
    {"delete the middle of five", 5, 0, "<Down><Down><Del><Alt+N>", 1,
     "1:A/a/Integer/0 2:B/b/Integer/0 3:D/d/Integer/0 4:E/e/Integer/0", 4, 0},
    {"key after the deleted element follows it", 5, 3, "<Down><Down><Del><Alt+N>", 1,
     "1:A/a/Integer/0 2:B/b/Integer/0 3:D/d/Integer/0 4:E/e/Integer/0", 4, 2},
    {"key before the deleted element stays", 5, 1, "<Down><Down><Del><Alt+N>", 1,
     "1:A/a/Integer/0 2:B/b/Integer/0 3:D/d/Integer/0 4:E/e/Integer/0", 4, 1},
    {"deleting the key element moves the key to the top", 5, 2, "<Down><Down><Del><Alt+N>", 1,
     "1:A/a/Integer/0 2:B/b/Integer/0 3:D/d/Integer/0 4:E/e/Integer/0", 4, 0},
    {"deleting the last element with the key on it", 3, 2, "<Down><Down><Del><Alt+N>", 1,
     "1:A/a/Integer/0 2:B/b/Integer/0", 2, 0},
    {"delete the tenth", 10, 9, "<Down><Down><Down><Down><Down><Down><Down><Down><Down><Del><Alt+N>", 1,
     "1:A/a/Integer/0 2:B/b/Integer/0 3:C/c/Integer/0 4:D/d/Integer/0 5:E/e/Integer/0 6:F/f/Integer/0 "
     "7:G/g/Integer/0 8:H/h/Integer/0 9:I/i/Integer/0",
     9, 0},
    {"selection returns to the first row", 5, 0, "<Down><Down><Del><Down><Alt+K><Alt+N>", 1,
     "1:A/a/Integer/0 2:B/b/Integer/0 3:D/d/Integer/0 4:E/e/Integer/0", 4, 1},
    {"delete everything, extra Del ignored", 5, 4, "<Del><Del><Del><Del><Del><Del><Alt+K><Up><Down><Alt+N>", 1, "",
     0, 0},
    {"delete everything then add", -1, 0, "<Del>" + Add("Age", "Years") + "<Alt+N>", 1, "1:Age/Years/Boolean/0", 1,
     0},
    {"Alt+K on the third", 5, 0, "<Down><Down><Alt+K><Alt+N>", 1,
     "1:A/a/Integer/0 2:B/b/Integer/0 3:C/c/Integer/0 4:D/d/Integer/0 5:E/e/Integer/0", 5, 2},
    {"Up on the first row stays", 3, 2, "<Up><Alt+K><Alt+N>", 1, "1:A/a/Integer/0 2:B/b/Integer/0 3:C/c/Integer/0",
     3, 0},
    {"Down on the last row stays", 3, 0, "<Down><Down><Down><Down><Alt+K><Alt+N>", 1,
     "1:A/a/Integer/0 2:B/b/Integer/0 3:C/c/Integer/0", 3, 2},
    {"plain keys do nothing", -1, 0, "xq <Enter><Left><Alt+N>", 1, "1:VariableName/VariableDesc/Boolean/0", 1, 0},
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter, in
// place of a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class RecScript : public RecPhase, public ::testing::WithParamInterface<Case> {};

TEST_P(RecScript, LeavesTheModel) {
  const Case& c = GetParam();
  // A negative count leaves the default element in place, while 0 calls Elements and empties the
  // list.
  if (c.elements >= 0) Elements(c.elements);
  // The key is set second because Elements resets it to 0.
  DBKey = static_cast<int16_t>(c.key);
  EXPECT_EQ(Run(c.script), c.result);
  EXPECT_EQ(List(), c.list);
  EXPECT_EQ(LstInd, c.lstInd);
  EXPECT_EQ(DBKey, c.dbKey);
  // Keys left over would mean that the phase ended before the script did, which the checks on the
  // model alone could miss.
  EXPECT_TRUE(backend().ScriptUsedUp());
}

INSTANTIATE_TEST_SUITE_P(Keys, RecScript, ::testing::ValuesIn(kCases), CaseName<Case>);

// The default element already fills slot 0, so nine additions make the list full: E1 goes to slot
// 1 and E9 to slot 9, with No 10.
TEST_F(RecPhase, AddingUpToTenByKeys) {
  std::string script;
  for (int i = 1; i < 10; ++i) script += Add(std::string("E") + static_cast<char>('0' + i), "d");
  script += Add("Eleven", "d");  // the first Alt+I past ten is ignored, the rest are list keys
  EXPECT_EQ(Run(script + "<Alt+N>"), 1);
  EXPECT_EQ(LstInd, 10);
  EXPECT_STREQ(EleLst[9].Name, "E9");
  EXPECT_EQ(EleLst[9].No, 10);
  for (const RecEle& e : EleLst) EXPECT_STRNE(e.Name, "Eleven");
}

// Every rejected name costs one error box (one beep, one key) and the name is asked again.
TEST_F(RecPhase, RejectedNamesAreAskedAgain) {
  CopyShippedData();
  // Five names are refused in turn: a Pascal reserved word, one that starts with a digit, one with
  // a hyphen, an empty one and a duplicate. The Space after each closes its box, and "Start" is
  // then accepted.
  EXPECT_EQ(Run("<Alt+I>begin<Enter><Space>1abc<Enter><Space>a-b<Enter><Space><Enter><Space>VariableName<Enter><Space>"
                "Start<Enter>d<Enter><Enter><Alt+N>"),
            1);
  EXPECT_EQ(backend().Tones(), std::vector<int>(5, 100));
  EXPECT_EQ(List(), "1:VariableName/VariableDesc/Boolean/0 2:Start/d/Boolean/0");
  EXPECT_TRUE(backend().ScriptUsedUp());
}

// Pressing Enter on an empty description is refused, here twice, so two beeps are expected. A
// description of a single blank is accepted, as the table of cases shows.
TEST_F(RecPhase, BlankDescriptionShowsTheBox) {
  EXPECT_EQ(Run("<Alt+I>Age<Enter><Enter><Space><Enter><Space>Years<Enter><Enter><Alt+N>"), 1);
  EXPECT_EQ(backend().Tones(), (std::vector<int>{100, 100}));
  EXPECT_STREQ(EleLst[1].Desc, "Years");
}

TEST_F(RecPhase, FixedScreen) {
  EXPECT_EQ(Run(""), -1);
  // Each column's header and body in white outlines, the header filled brown.
  for (const auto& [x, w] : {std::pair<int, int>{65, 57}, {125, 130}, {258, 130}, {391, 95}, {489, 60}}) {
    // Each pair is a left edge and a width, so the first column runs from 65 to 122. The body's
    // 130 pixels of height leave room for ten rows of 12.
    EXPECT_TRUE(OutlineOf(x, 110, x + w, 130, 15)) << "column at " << x;
    EXPECT_TRUE(OutlineOf(x, 133, x + w, 263, 15)) << "column at " << x;
    EXPECT_EQ(Px(x + 1, 111), 6) << "column at " << x;
  }
  // The last column ends at 489 + 60 = 549, so this pixel lies just past it and must still be
  // black.
  EXPECT_EQ(Px(550, 200), 0);
  // The column bodies are brown inside their outlines.
  EXPECT_TRUE(AllOf(126, 150, 254, 262, 6));  // below the only row
  // Legend and entry panels.
  EXPECT_TRUE(OutlineOf(50, 275, 270, 375, 15));
  EXPECT_TRUE(OutlineOf(280, 275, 565, 420, 15));
  EXPECT_EQ(Px(560, 415), 6);
  // The empty grey fields inside sunken frames.
  EXPECT_TRUE(AllOf(380, 310, 482, 322, 7));
  EXPECT_TRUE(AllOf(380, 330, 482, 342, 7));
  EXPECT_TRUE(AllOf(380, 370, 420, 382, 7));
  // These two pixels lie diagonally just outside the first field: black at the upper left and
  // white at the lower right make the frame look sunken.
  EXPECT_EQ(Px(379, 309), 0);
  EXPECT_EQ(Px(483, 323), 15);
}
}  // namespace

namespace {
// The key icon's top row is light grey from its second column on; the column body is brown.
TEST_F(RecPhase, KeyIconMarksTheKeyRowOnly) {
  // Each script stops without leaving the phase, so the icon is examined where the last key put
  // it.
  struct {
    const char* what;
    int elements, key;
    std::string script;
    int iconRow;  // -1: no icon
  } cases[] = {
      {"default", -1, 0, "", 0},
      {"Alt+K on the third", 3, 0, "<Down><Down><Alt+K>", 2},
      {"key element deleted", 3, 2, "<Down><Down><Del>", 0},
      {"key follows its element up", 3, 2, "<Down><Del>", 1},
      {"empty list", -1, 0, "<Del>", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one test, so the model is reset by hand; otherwise a case with -1 would
    // start from the list that the case before it left.
    InitDataStruc();
    if (c.elements >= 0) Elements(c.elements);
    DBKey = static_cast<int16_t>(c.key);
    EXPECT_EQ(Run(c.script), -1);
    for (int row = 0; row < kMaxElements; ++row) {
      // Two pixels are probed in each row, one on the icon's grey top edge and one on its black
      // part. For row 2 they are at y 160 and 161. With iconRow -1 no row matches, so all ten must
      // show plain brown.
      EXPECT_EQ(Px(79, 136 + 12 * row), row == c.iconRow ? 7 : 6) << "row " << row;
      EXPECT_EQ(Px(80, 137 + 12 * row), row == c.iconRow ? 0 : 6) << "row " << row;
    }
  }
}
}  // namespace

namespace {
// Text is tested by counting coloured pixels in a character's cell: more than none means that
// something is written there, and none means the cell is blank.
class RecText : public RecPhase {
 protected:
  // White text pixels in the row of slot i between x1 and x2.
  int White(int row, int x1, int x2) const {
    int n = 0;
    // Rows are 12 pixels apart and the text is 8 high, so slot 0 covers y 140 to 147 and slot 9
    // covers 248 to 255.
    for (int y = 140 + 12 * row; y < 148 + 12 * row; ++y)
      for (int x = x1; x <= x2; ++x) n += Px(x, y) == 15;
    return n;
  }
  int Yellow(int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += Px(x, y) == 14;
    return n;
  }
};

// Cells are 8 pixels wide. Twelve of them from 131 end at 226, so the first and last cells must
// hold ink and the space from 227 on none; in the same way "Boolean" from 408 ends at 463.
TEST_F(RecText, RowOfTheDefaultElement) {
  EXPECT_EQ(Run(""), -1);
  EXPECT_GT(White(0, 92, 99), 0);   // "0"
  EXPECT_GT(White(0, 100, 107), 0);  // "1"
  EXPECT_EQ(White(0, 86, 91), 0);
  EXPECT_EQ(White(0, 108, 120), 0);
  EXPECT_GT(White(0, 131, 138), 0);  // "VariableName", 12 cells
  EXPECT_GT(White(0, 219, 226), 0);
  EXPECT_EQ(White(0, 227, 253), 0);
  EXPECT_GT(White(0, 264, 271), 0);  // "VariableDesc"
  EXPECT_EQ(White(0, 360, 386), 0);
  EXPECT_GT(White(0, 408, 415), 0);  // "Boolean", 7 cells
  EXPECT_EQ(White(0, 464, 484), 0);
  EXPECT_GT(White(0, 500, 507), 0);  // "Auto"
  EXPECT_EQ(White(0, 532, 547), 0);
  for (int x1 : {66, 126, 259, 392, 490}) EXPECT_EQ(White(1, x1, x1 + 55), 0) << x1;  // nothing below the row
}

TEST_F(RecText, TenthRowAndNumericLength) {
  Elements(10);
  // The length is set after Elements, which clears it. A MaxLen of 0 is shown as "Auto", any other
  // length here as its number.
  EleLst[9].MaxLen = 305;
  EXPECT_EQ(Run(""), -1);
  EXPECT_GT(White(9, 92, 99), 0);  // "10" starts at 92
  EXPECT_GT(White(9, 100, 107), 0);
  EXPECT_EQ(White(9, 86, 91), 0);
  EXPECT_EQ(White(9, 490, 507), 0);  // the number at 508, not "Auto" at 500
  // The three digits of 305 take three cells, from 508 to 531.
  EXPECT_GT(White(9, 508, 531), 0);
  EXPECT_GT(White(8, 500, 507), 0);  // the row above shows "Auto"
}

TEST_F(RecText, MarkersBlinkOnTheSelectedRow) {
  EXPECT_EQ(Run("<wait 120>"), -1);  // the first pass draws them black, the second yellow
  EXPECT_GT(Yellow(55, 140, 62, 147), 0);
  EXPECT_GT(Yellow(552, 140, 559, 147), 0);
  EXPECT_EQ(backend().NowMs(), 120u);
  // Twice the wait reaches one pass further, and the markers are black again.
  EXPECT_EQ(Run("<wait 240>"), -1);
  EXPECT_EQ(Yellow(55, 140, 62, 147), 0);
  Elements(3);
  // On row 1 the markers sit 12 pixels lower, at y 152, and nothing yellow may remain at the old
  // place.
  EXPECT_EQ(Run("<Down><wait 240>"), -1);  // erased on the key, yellow again two passes later, one row lower
  EXPECT_EQ(Yellow(55, 140, 62, 147), 0);
  EXPECT_GT(Yellow(55, 152, 62, 159), 0);
  EXPECT_GT(Yellow(552, 152, 559, 159), 0);
}

TEST_F(RecText, EmptyListHasNoMarkers) {
  // The same wait turns the markers yellow when the list has an element, so their absence here is
  // due to the empty list and not to the moment of the blink.
  EXPECT_EQ(Run("<Del><wait 120>"), -1);
  EXPECT_EQ(Yellow(55, 140, 62, 147), 0);
  EXPECT_EQ(Yellow(552, 140, 559, 147), 0);
}
}  // namespace
