// The main menu design phase driven by key scripts: the design it leaves and its preview.
#include <cctype>
#include <string>
#include <vector>

#include "core/struc.h"
#include "gui/graphics.h"
#include "phases/scr.h"
#include "tests/support/screen_test.h"

namespace {
class ScrPhase : public PhaseTest {
 protected:
  int Run(const std::string& script) { return RunPhase(ScrDesign, script); }
  // The colours in field order (background, border, border text, menu, menu text) and the texts.
  static std::string Design() {
    const ScrClass& s = ScrItem;
    return std::to_string(s.MenuBKColor) + "," + std::to_string(s.BorderColor) + "," +
           std::to_string(s.BorderTxtColor) + "," + std::to_string(s.MenuColor) + "," + std::to_string(s.TxtColor) +
           "|" + s.TitleTxt + "|" + s.AuthorTxt + "|" + s.MenuAskTxt;
  }
};

std::string Repeat(const std::string& s, int n) {
  std::string r;
  while (n-- > 0) r += s;
  return r;
}
const std::string kAuthor = kDefaultAuthor;
const std::string kPlain = "8,7,0,9,15|A Skeleton Program|" + kAuthor + "|Enter your choice :";

// Each case leaves the design as Design() gives it.
const PhaseCase kCases[] = {
    {"defaults, Alt+N", "<Alt+N>", 1, kPlain},
    {"defaults, Esc", "<Esc>", 0, kPlain},
    {"title edited", "<Enter>!<Enter><Alt+N>", 1, "8,7,0,9,15|A Skeleton Program!|" + kAuthor + "|Enter your choice :"},
    {"Space edits too, kept on Esc", "<Space><Backspace><Backspace>X<Enter><Esc>", 0,
     "8,7,0,9,15|A Skeleton ProgrX|" + kAuthor + "|Enter your choice :"},
    {"Esc in the title keeps it", "<Enter><Backspace>Z<Esc><Alt+N>", 1, kPlain},
    {"empty title stored", "<Enter>" + Repeat("<Backspace>", 18) + "<Enter><Alt+N>", 1,
     "8,7,0,9,15||" + kAuthor + "|Enter your choice :"},
    {"title stops at 33", "<Enter>" + Repeat("<Backspace>", 18) + Repeat("t", 34) + "<Enter><Alt+N>", 1,
     "8,7,0,9,15|" + std::string(33, 't') + "|" + kAuthor + "|Enter your choice :"},
    {"author stops at 33", "<Down><Enter>" + Repeat("a", 10) + "<Enter><Alt+N>", 1,
     "8,7,0,9,15|A Skeleton Program|" + kAuthor + "aaaaa|Enter your choice :"},
    {"prompt stops at 25", "<Down><Down><Enter>" + Repeat("p", 10) + "<Enter><Alt+N>", 1,
     "8,7,0,9,15|A Skeleton Program|" + kAuthor + "|Enter your choice :pppppp"},
    {"background colour", "<Down><Down><Down><Enter><Enter><Alt+N>", 1,
     "0,7,0,9,15|A Skeleton Program|" + kAuthor + "|Enter your choice :"},
    {"border colour", "<Down><Down><Down><Down><Space><Space><Alt+N>", 1,
     "8,0,0,9,15|A Skeleton Program|" + kAuthor + "|Enter your choice :"},
    {"menu colour", "<Up><Up><Enter><Enter><Alt+N>", 1,
     "8,7,0,0,15|A Skeleton Program|" + kAuthor + "|Enter your choice :"},
    {"Up from the first field wraps to the last", "<Up><Enter><Enter><Alt+N>", 1,
     "8,7,0,9,0|A Skeleton Program|" + kAuthor + "|Enter your choice :"},
    {"Down from the last field wraps to the first", "<Up><Down><Enter>!<Enter><Alt+N>", 1,
     "8,7,0,9,15|A Skeleton Program!|" + kAuthor + "|Enter your choice :"},
    {"cancelled colour keeps it", "<Up><Enter><Esc><Alt+N>", 1, kPlain},
    {"chosen then cancelled keeps the chosen", "<Up><Enter><Enter><Enter><Esc><Esc>", 0,
     "8,7,0,9,0|A Skeleton Program|" + kAuthor + "|Enter your choice :"},
    {"background colour from the picker", "<Down><Down><Down><Enter><Right><Right><Down><Space><Alt+N>", 1,
     "6,7,0,9,15|A Skeleton Program|" + kAuthor + "|Enter your choice :"},
    {"border text colour from the picker", "<Down><Down><Down><Down><Down><Enter><Right><Enter><Alt+N>", 1,
     "8,7,1,9,15|A Skeleton Program|" + kAuthor + "|Enter your choice :"},
    {"picker moves then cancelled", "<Up><Enter><Right><Enter><Enter><Down><Right><Esc><Alt+N>", 1,
     "8,7,0,9,1|A Skeleton Program|" + kAuthor + "|Enter your choice :"},
    {"other keys do nothing", "xy<Left><Right><Del><Backspace><Alt+N>", 1, kPlain},
};

class ScrScript : public ScrPhase, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(ScrScript, LeavesTheDesign) { ExpectCase(ScrDesign, GetParam(), Design); }

INSTANTIATE_TEST_SUITE_P(Keys, ScrScript, ::testing::ValuesIn(kCases), CaseName<PhaseCase>);

TEST_F(ScrPhase, PreviewWithTheDefaults) {
  EXPECT_EQ(Run(""), -1);
  EXPECT_EQ(Px(445, 300), 8);  // screen area
  EXPECT_EQ(Px(575, 378), 8);
  EXPECT_EQ(Px(463, 291), 9);  // menu box and its shadow
  EXPECT_EQ(Px(561, 367), 9);
  EXPECT_EQ(Px(566, 372), 0);
  EXPECT_EQ(Px(466, 372), 8);
  EXPECT_EQ(Px(442, 271), 7);  // border bars
  EXPECT_EQ(Px(579, 276), 7);
  EXPECT_EQ(Px(442, 389), 7);
  EXPECT_EQ(Px(439, 300), 0);  // sunken screen bevel
  EXPECT_EQ(Px(500, 269), 0);
  EXPECT_EQ(Px(581, 300), 15);
  EXPECT_EQ(Px(500, 391), 15);
  EXPECT_EQ(Px(420, 300), 15);  // raised monitor body
  EXPECT_EQ(Px(600, 300), 0);
  EXPECT_EQ(Px(425, 260), 7);
  EXPECT_EQ(Px(562, 396), 10);  // power lamp
  EXPECT_EQ(Px(560, 395), 0);
  EXPECT_EQ(Px(65, 115), 5);  // panels
  EXPECT_EQ(Px(60, 110), 15);
  EXPECT_EQ(Px(410, 380), 15);
  // The swatches, each outlined in black.
  const int ys[5] = {214, 232, 253, 271, 289}, colours[5] = {8, 7, 0, 9, 15};
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(AllOf(116, ys[i] + 1, 122, ys[i] + 7, colours[i])) << ys[i];
    EXPECT_EQ(Px(115, ys[i]), 0);
    EXPECT_EQ(Px(123, ys[i] + 8), 0);
  }
  // The text fields.
  EXPECT_EQ(Px(236, 144), 7);
  EXPECT_EQ(Px(508, 155), 7);
  EXPECT_EQ(Px(443, 196), 7);
  EXPECT_EQ(Px(444, 196), 15);
}

TEST_F(ScrPhase, ReenteredPhaseDrawsTheCurrentColours) {
  ScrItem.MenuBKColor = 1;
  ScrItem.BorderColor = 2;
  ScrItem.BorderTxtColor = 3;
  ScrItem.MenuColor = 4;
  ScrItem.TxtColor = 6;
  EXPECT_EQ(Run(""), -1);
  const int ys[5] = {214, 232, 253, 271, 289}, colours[5] = {1, 2, 3, 4, 6};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(AllOf(116, ys[i] + 1, 122, ys[i] + 7, colours[i])) << ys[i];
  EXPECT_EQ(Px(445, 300), 1);
  EXPECT_EQ(Px(442, 271), 2);
  EXPECT_EQ(Px(442, 389), 2);
  EXPECT_EQ(Px(463, 291), 4);
}

TEST_F(ScrPhase, ColourChangesRedrawSwatchAndPreview) {
  EXPECT_EQ(Run("<Down><Down><Down><Enter><Enter><Down><Enter><Enter><Down><Down><Enter><Enter>"), -1);
  EXPECT_TRUE(AllOf(116, 215, 122, 221, 0));  // background swatch
  EXPECT_EQ(Px(445, 300), 0);
  EXPECT_EQ(Px(439, 300), 0);
  EXPECT_EQ(Px(442, 271), 0);  // border bars
  EXPECT_EQ(Px(442, 389), 0);
  EXPECT_TRUE(AllOf(116, 272, 122, 278, 0));  // menu swatch and box
  EXPECT_EQ(Px(463, 291), 0);
}

TEST_F(ScrPhase, CancelledColourRedrawsNothing) {
  EXPECT_EQ(Run("<Down><Down><Down><Enter><Esc>"), -1);
  EXPECT_TRUE(AllOf(116, 215, 122, 221, 8));
  EXPECT_EQ(Px(445, 300), 8);
}
}  // namespace

namespace {
class ScrText : public ScrPhase {
 protected:
  int Count(int x1, int y1, int x2, int y2, int c) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += Px(x, y) == c;
    return n;
  }
  // Leftmost x of colour c in the rows of the top border bar, or -1.
  int LeftmostInTopBar(int c) const {
    for (int x = 440; x <= 580; ++x)
      for (int y = 270; y <= 277; ++y)
        if (Px(x, y) == c) return x;
    return -1;
  }
};

// A pass without keys leaves the marker black (after its yellow 200 ms) on the magenta panel.
TEST_F(ScrText, MarkerSitsAtItsFieldAndWraps) {
  const int ys[8] = {145, 165, 185, 215, 234, 253, 272, 291};
  for (int moves = 0; moves < 8; ++moves) {
    SCOPED_TRACE(moves);
    std::string script;
    for (int i = 0; i < moves; ++i) script += "<Up>";
    EXPECT_EQ(Run(script + "<wait 1>"), -1);
    const int field = (8 - moves) % 8;
    for (int f = 0; f < 8; ++f)
      EXPECT_EQ(Count(95, ys[f], 102, ys[f] + 7, 0) > 0, f == field) << "field " << f;
  }
}

TEST_F(ScrText, EditedTitleMovesThreePixelsLeft) {
  EXPECT_EQ(Run("<wait 1>"), -1);
  const int placed = LeftmostInTopBar(0);
  ASSERT_GT(placed, 440);
  EXPECT_EQ(Run("<Enter><Enter><wait 1>"), -1);
  EXPECT_EQ(LeftmostInTopBar(0), placed - 3);
  // The border text colour redraws title and author at their place, over the old ones, bars kept.
  EXPECT_EQ(Run("<Down><Down><Down><Down><Down><Enter><Right><Enter><wait 1>"), -1);
  EXPECT_EQ(ScrItem.BorderTxtColor, 1);
  EXPECT_EQ(LeftmostInTopBar(1), placed);
  EXPECT_EQ(Px(442, 271), 7);
}

TEST_F(ScrText, EditedTitleIsRedrawnAfterABorderColourChange) {
  EXPECT_EQ(Run("<wait 1>"), -1);
  const int placed = LeftmostInTopBar(0);
  EXPECT_EQ(Run("<Enter><Enter><Down><Down><Down><Down><Enter><Right><Right><Down><Enter><wait 1>"), -1);
  EXPECT_EQ(ScrItem.BorderColor, 6);
  EXPECT_EQ(Px(442, 271), 6);
  EXPECT_EQ(LeftmostInTopBar(0), placed);
}

TEST_F(ScrText, LongPreviewTextsStayOnTheMonitorScreen) {
  // Around the monitor's screen: its body and bevels on both sides and the black beyond, to x 639.
  const auto around = [this] {
    return std::vector<std::vector<std::string>>{Grid(420, 250, 439, 410), Grid(581, 250, 639, 410)};
  };
  struct Long {
    const char* what;
    std::string edit;
  };
  const Long cases[] = {
      {"title", "<Enter>" + Repeat("<Backspace>", 18) + "STUDENT RECORD MANAGEMENT SYSTEM<Enter>"},
      {"author", "<Down><Enter>" + Repeat("<Backspace>", 28) + Repeat("W", 33) + "<Enter>"},
      {"prompt", "<Down><Down><Enter>" + Repeat("<Backspace>", 19) + Repeat("M", 25) + "<Enter>"},
  };
  for (const Long& c : cases) {
    InitDataStruc();
    Fill(0);
    EXPECT_EQ(Run("<wait 1>"), -1);
    const auto before = around();
    EXPECT_EQ(Run(c.edit + "<wait 1>"), -1) << c.what;
    EXPECT_EQ(around(), before) << c.what << " edited";
    // Drawn again from the stored design, then wiped: nothing is left past the work area.
    EXPECT_EQ(Run("<Alt+N>"), 1) << c.what;
    EXPECT_TRUE(AllOf(602, 45, 639, 435, 0)) << c.what;
  }
}

// Each text exactly where and as it is written, in its colour on the plain colour beneath it.
TEST_F(ScrText, PreviewTextsInTheirColours) {
  EXPECT_EQ(Run("<wait 1>"), -1);
  const auto menuLines = Grid(463, 291, 561, 350), prompt = Grid(463, 351, 561, 367);
  const auto author = Grid(441, 383, 579, 390), title = Grid(236, 144, 507, 154);
  settextstyle(SMALL_FONT, HORIZ_DIR, 2);
  // White on the menu box: the heading, its underline and the entries a line of 8 pixels each.
  std::vector<Placed> lines = {{500, 295, "Main Menu"}, {496, 303, "~~~~~~~~~~~"}};
  for (const char* entry : {"1. Add New", "2. Modify", "3. Delete", "4. View", "5. Quit"})
    lines.push_back({495, 310 + 8 * static_cast<int>(lines.size() - 2), entry});
  EXPECT_EQ(menuLines, TextsOn(463, 291, 561, 350, 9, 15, lines));
  EXPECT_EQ(prompt, TextsOn(463, 351, 561, 367, 9, 15, {{477, 355, "Enter your choice :"}}));
  // Black on the grey bottom bar, centred.
  EXPECT_EQ(author, TextsOn(441, 383, 579, 390, 7, 0, {{459, 382, kAuthor}}));
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  // Black in its grey text box.
  EXPECT_EQ(title, TextsOn(236, 144, 507, 154, 7, 0, {{240, 146, "A Skeleton Program"}}));
}
}  // namespace
