// The module selection phase driven by key scripts: the flags it leaves and what it draws.
#include <array>
#include <cctype>
#include <string>

#include "core/struc.h"
#include "gui/graphics.h"
#include "phases/mod.h"
#include "tests/support/screen_test.h"

namespace {
class ModPhase : public PhaseTest {
 protected:
  int Run(const std::string& script) { return RunPhase(ModuleDesign, script); }
  // Flags 0 to 6 as digits.
  static std::string Flags() {
    std::string s;
    for (int16_t f : Opt) s += std::to_string(f);
    return s;
  }
};

// Each case leaves Opt 0 to 6 as digits.
const PhaseCase kCases[] = {
    {"defaults, Alt+N", "<Alt+N>", 1, "0011010"},
    {"defaults, Esc", "<Esc>", 0, "0011010"},
    {"toggle kept after Esc", "<Space><Esc>", 0, "1011010"},
    {"Enter toggles too", "<Enter><Alt+N>", 1, "1011010"},
    {"toggling twice restores", "<Space><Enter><Alt+N>", 1, "0011010"},
    {"Right is View", "<Right><Space><Alt+N>", 1, "0111010"},
    {"Down is Modify", "<Down><Space><Alt+N>", 1, "0001010"},
    {"Print", "<Down><Right><Space><Alt+N>", 1, "0010010"},
    {"Delete at the bottom left", "<Down><Down><Down><Space><Alt+N>", 1, "0011110"},
    {"About at the bottom right", "<Down><Down><Right><Right><Space><Alt+N>", 1, "0011000"},
    {"Left from About is Delete", "<Down><Down><Right><Left><Space><Alt+N>", 1, "0011110"},
    {"Up from About is Print", "<Down><Down><Right><Up><Space><Alt+N>", 1, "0010010"},
    {"Up and Left at the top left stay", "<Up><Left><Space><Alt+N>", 1, "1011010"},
    {"Up at the top right stays", "<Right><Up><Right><Space><Alt+N>", 1, "0111010"},
    {"all unselected still proceeds", "<Space><Right><Space><Down><Down><Left><Space><Alt+N>", 1, "1111110"},
    {"all selected", "<Down><Space><Right><Space><Down><Space><Alt+N>", 1, "0000000"},
    {"other keys do nothing", "ax<Backspace><Del><Alt+I><Alt+N>", 1, "0011010"},
};

class ModScript : public ModPhase, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(ModScript, LeavesTheFlags) { ExpectCase(ModuleDesign, GetParam(), Flags); }

INSTANTIATE_TEST_SUITE_P(Keys, ModScript, ::testing::ValuesIn(kCases), CaseName<PhaseCase>);

TEST_F(ModPhase, FlagSixIsNeverTouched) {
  Opt[6] = 1;
  EXPECT_EQ(Run("<Space><Right><Space><Alt+N>"), 1);
  EXPECT_EQ(Opt[6], 1);
}

// Raised bevels are light at top and left, sunken ones dark.
struct Bevel {
  int index, x, y;
};
const Bevel kBevels[6] = {{0, 54, 140}, {2, 54, 230}, {4, 54, 320}, {1, 515, 140}, {3, 515, 230}, {5, 515, 320}};

TEST_F(ModPhase, TileBevelsShowTheFlags) {
  const int16_t reentered[6] = {1, 1, 0, 0, 1, 0};  // as a second run from the summary may find them
  for (const char* script : {"", "<Space><Right><Space><Down><Space>", "re-entered"}) {
    SCOPED_TRACE(script);
    InitDataStruc();
    if (std::string(script) == "re-entered") {
      for (int i = 0; i < 6; ++i) Opt[i] = reentered[i];
      script = "";
    }
    EXPECT_EQ(Run(script), -1);
    for (const Bevel& b : kBevels) {
      const int lit = Opt[b.index] == 1 ? 15 : 0;
      EXPECT_TRUE(BevelOf(b.x, b.y, b.x + 60, b.y + 50, lit, 15 - lit)) << "tile " << b.index;
    }
  }
}

TEST_F(ModPhase, PanelsAndBlinkingFrame) {
  EXPECT_EQ(Run("<wait 100>"), -1);  // the frame is shown after the first 100 ms
  // The four panels, white outlines round blue.
  for (const auto& [x1, y1, x2, y2] : {std::array<int, 4>{34, 110, 134, 400}, {154, 110, 474, 335},
                                       {494, 110, 594, 400}, {154, 360, 474, 400}})
    EXPECT_TRUE(OutlineOf(x1, y1, x2, y2, 15)) << x1 << "," << y1;
  EXPECT_EQ(Px(40, 120), 9);
  EXPECT_EQ(Px(144, 200), 0);  // between the panels
  for (int d : {0, 1}) {
    EXPECT_EQ(Px(50 + d, 160), 14);
    EXPECT_EQ(Px(118 - d, 160), 14);
    EXPECT_EQ(Px(80, 136 + d), 14);
    EXPECT_EQ(Px(80, 194 - d), 14);
  }
  EXPECT_EQ(Px(49, 160), 9);
  EXPECT_EQ(Px(52, 160), 9);
  EXPECT_EQ(backend().NowMs(), 100u);

  EXPECT_EQ(Run("<Right><wait 100>"), -1);  // erased at the old tile, shown at the new one
  EXPECT_EQ(Px(50, 160), 9);
  EXPECT_EQ(Px(511, 160), 14);
  EXPECT_EQ(Px(579, 194), 14);
}
}  // namespace

namespace {
// The tick's top row is light green at columns 6 and 7; the cross's is light red at 0, 1, 5 and 6.
TEST_F(ModPhase, CheckListMarkersShowTheFlags) {
  const int xs[6] = {220, 350, 220, 350, 220, 350}, ys[6] = {265, 265, 285, 285, 305, 305};
  for (const char* script : {"", "<Space><Down><Space><Right><Space>"}) {
    SCOPED_TRACE(script);
    InitDataStruc();
    EXPECT_EQ(Run(script), -1);
    for (int i = 0; i < 6; ++i) {
      const bool selected = Opt[i] == 0;
      EXPECT_EQ(Px(xs[i] + 7, ys[i]), selected ? 10 : 9) << "module " << i;
      EXPECT_EQ(Px(xs[i], ys[i]), selected ? 9 : 12) << "module " << i;
      EXPECT_EQ(Px(xs[i] + 5, ys[i]), selected ? 9 : 12) << "module " << i;
    }
  }
}
}  // namespace

namespace {
TEST_F(ModPhase, DescriptionPanelOnlyForTheSixModules) {
  for (int m : {-1, 0, 3, 5, 6}) {
    SCOPED_TRACE(m);
    Fill(2);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    ModuleDesc(m);
    int white = 0;
    for (int y = 180; y <= 220; ++y)
      for (int x = 170; x <= 460; ++x) white += Px(x, y) == 15;
    EXPECT_EQ(white > 0, m >= 0 && m <= 5);
    if (m < 0 || m > 5) {
      EXPECT_TRUE(AllOf(170, 180, 460, 220, 9));
    }
    EXPECT_EQ(Px(169, 180), 2);
    EXPECT_EQ(Px(461, 221), 2);
  }
}

// Each toggle redraws the tile's bevel and its marker; twice gives the first drawing back.
TEST_F(ModPhase, ToggleTwiceRestoresTileAndMarker) {
  EXPECT_EQ(Run("<Down><wait 1>"), -1);
  const auto tile = Grid(50, 226, 130, 290), marks = Grid(200, 255, 460, 320);
  EXPECT_EQ(Run("<Down><Space><wait 1>"), -1);
  EXPECT_NE(Grid(50, 226, 130, 290), tile);
  EXPECT_NE(Grid(200, 255, 460, 320), marks);
  EXPECT_EQ(Run("<Down><Space><wait 1>"), -1);
  EXPECT_EQ(Grid(50, 226, 130, 290), tile);
  EXPECT_EQ(Grid(200, 255, 460, 320), marks);
}
}  // namespace
