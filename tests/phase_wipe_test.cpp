// The four design phases end with the wipe, whichever way they are left, and draw only in the work area.
#include <string>

#include "gui/graphics.h"
#include "phases/dat.h"
#include "phases/mod.h"
#include "phases/rec.h"
#include "phases/scr.h"
#include "tests/support/screen_test.h"

namespace {
struct Leave {
  const char* what;
  int (*phase)();
  const char* keys;
  int result;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Leave; a
// failing case then shows its name, not raw bytes.
void PrintTo(const Leave& c, std::ostream* os) { *os << c.what; }

// Each phase appears once per way out: Alt+N must return 1, Esc 0.
const Leave kLeaves[] = {
    {"rec by Alt+N", RecElementDesign, "<Alt+N>", 1},
    {"rec by Esc", RecElementDesign, "<Esc>", 0},
    {"dat by Alt+N after a switch", DataStrucDesign, "<Down><Alt+N>", 1},
    {"dat by Esc", DataStrucDesign, "<Esc>", 0},
    {"mod by Alt+N", ModuleDesign, "<Alt+N>", 1},
    {"mod by Esc", ModuleDesign, "<Esc>", 0},
    {"scr by Alt+N", ScrDesign, "<Alt+N>", 1},
    {"scr by Esc", ScrDesign, "<Esc>", 0},
};

class PhaseWipe : public PhaseTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(PhaseWipe, BlanksTheWorkAreaAndNothingElse) {
  const Leave& c = GetParam();
  // Colour 15 differs from the wipe's 0, so a pixel missed inside the area and one drawn outside
  // it both show.
  Fill(15);
  EXPECT_EQ(RunPhase(c.phase, c.keys), c.result);
  EXPECT_TRUE(AllOf(29, 45, 601, 434, 0));
  // The surrounding frame must still hold the fill; row 435 between x 29 and 601 is in neither
  // check.
  EXPECT_TRUE(AllOf(0, 0, 639, 44, 15));
  EXPECT_TRUE(AllOf(0, 436, 639, 479, 15));
  EXPECT_TRUE(AllOf(0, 45, 28, 435, 15));
  EXPECT_TRUE(AllOf(602, 45, 639, 435, 15));
}
INSTANTIATE_TEST_SUITE_P(EveryPhase, PhaseWipe, ::testing::ValuesIn(kLeaves), CaseName<Leave>);
}  // namespace
