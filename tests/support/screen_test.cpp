// The screen test fixture.
#include "tests/support/screen_test.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/struc.h"
#include "gui/graphics.h"
#include "backends/png_io.h"
#include "tests/support/model.h"

namespace {
std::string ShotDir() {
  const char* env = std::getenv("TORVANE_SHOTS");
  // A variable that is set but empty counts as unset, so callers need only one check.
  return env && *env ? env : "";
}

// Tests never reach a sound server: SDL's dummy audio driver plays and writes nothing. The programs
// that tests start keep their scratch files under the build folder too.
const int kQuietAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);
// The last argument 1 replaces a TMPDIR that is already set, while the 0 above leaves a caller's
// own SDL_AUDIODRIVER alone.
const int kScratchHere = setenv("TMPDIR", TestOutDir("tmp").c_str(), 1);
}  // namespace

void ScreenTest::SetUp() {
  // Must be read before the chdir below, since TearDown returns to it.
  saved_ = Cwd();
  dir_ = MakeTestDir("test");
  ASSERT_FALSE(dir_.empty());
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  ClearModel();
  // The backend goes in before initgraph and comes out after closegraph, so the graphics calls
  // between them find it in place.
  SetBackend(&backend_);
  int gd = DETECT, gm = 0;
  initgraph(&gd, &gm, "");
  ASSERT_EQ(graphresult(), grOk);
}

void ScreenTest::TearDown() {
  closegraph();
  // backend_ dies with the fixture, so the global pointer to it must be cleared here.
  SetBackend(nullptr);
  // The test's folder is left before it is removed, so the process does not stay in a deleted
  // folder.
  if (chdir(saved_.c_str()) != 0) std::perror("chdir");
  RemoveTree(dir_);
}

void PhaseTest::SetUp() {
  ScreenTest::SetUp();
  // Comes after the base SetUp, whose ClearModel would otherwise wipe the default design.
  InitDataStruc();
}

int PhaseTest::RunPhase(int (*phase)(), const std::string& script) {
  Keys(script);
  // ProgramEnd unwinds out of the phase, so a script that runs short ends in a failed comparison
  // and not in the end of the test program.
  try {
    return phase();
  } catch (const ProgramEnd&) {
    return -1;
  }
}

// GoogleTest finds this by argument type and prints a failing case by its text instead of its raw
// bytes.
void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.what; }

void PhaseTest::ExpectCase(int (*phase)(), const PhaseCase& c, std::string (*State)()) {
  // The phase has to run first: the state and the used-up script are both its after-effects. Keys
  // left over fail the case even when result and state are right.
  EXPECT_EQ(RunPhase(phase, c.script), c.result);
  EXPECT_EQ(State(), c.after);
  EXPECT_TRUE(backend().ScriptUsedUp());
}

void ScreenTest::Fill(int colour) {
  setfillstyle(SOLID_FILL, colour);
  bar(0, 0, kScreenW - 1, kScreenH - 1);
}

std::vector<std::string> ScreenTest::Grid(int x1, int y1, int x2, int y2) const {
  std::vector<std::string> rows;
  for (int y = y1; y <= y2; ++y) {
    std::string r;
    // The mask keeps the index inside the 16 digits; colour 10 shows as 'A'.
    for (int x = x1; x <= x2; ++x) r += "0123456789ABCDEF"[Screen().px[y][x] & 15];
    rows.push_back(r);
  }
  return rows;
}

bool ScreenTest::AllOf(int x1, int y1, int x2, int y2, int c) const {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (Screen().px[y][x] != c) return false;
  return true;
}

bool ScreenTest::OutlineOf(int x1, int y1, int x2, int y2, int c) const {
  return AllOf(x1, y1, x2, y1, c) && AllOf(x1, y2, x2, y2, c) && AllOf(x1, y1, x1, y2, c) && AllOf(x2, y1, x2, y2, c);
}

bool ScreenTest::BevelOf(int x1, int y1, int x2, int y2, int light, int dark) const {
  // The light sides stop one pixel short, so the top-right and bottom-left corners count as dark.
  // For (0, 0)-(9, 5) the top is checked light over x 0 to 8 and the right side dark over y 0 to
  // 5.
  return AllOf(x1, y1, x2 - 1, y1, light) && AllOf(x1, y1, x1, y2 - 1, light) && AllOf(x1, y2, x2, y2, dark) &&
         AllOf(x2, y1, x2, y2, dark);
}

std::vector<std::string> ScreenTest::TextsOn(int x1, int y1, int x2, int y2, int bg, int colour,
                                             const std::vector<Placed>& texts) {
  // The expected picture is made with the same drawing calls, so it follows the current font. Take
  // the Grid of the real screen first, because this overwrites the region and leaves the fill
  // style and colour changed.
  setfillstyle(SOLID_FILL, bg);
  bar(x1, y1, x2, y2);
  setcolor(colour);
  for (const Placed& t : texts) outtextxy(t.x, t.y, t.text.c_str());
  return Grid(x1, y1, x2, y2);
}

void ScreenTest::Snap(const std::string& name) const {
  const std::string dir = ShotDir();
  WritePng(Screen(), (dir.empty() ? dir_ : dir) + "/" + name + ".png");
}

::testing::AssertionResult ScreenTest::MatchesGolden(const std::string& name) const {
  const std::string golden = std::string(TORVANE_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  // In update mode the screen becomes the golden picture and nothing is compared.
  if (const char* up = std::getenv("TORVANE_UPDATE_GOLDEN"); up && *up == '1') {
    WritePng(Screen(), golden);
    return ::testing::AssertionSuccess();
  }
  static Framebuffer expected;
  if (!ReadPng(golden, &expected)) return ::testing::AssertionFailure() << "cannot read " << golden;
  int diffs = 0, fx = -1, fy = -1;
  // diffs++ runs only for a differing pixel, so fx and fy keep the first one in row order while
  // the count goes on.
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x)
      if (expected.px[y][x] != Screen().px[y][x] && diffs++ == 0) fx = x, fy = y;
  const std::string shots = ShotDir();
  const std::string actual = (shots.empty() ? TestOutDir("golden-failures") : shots) + "/" + name + ".actual.png";
  if (diffs == 0) {
    std::remove(actual.c_str());  // a picture of an earlier failure would only mislead
    return ::testing::AssertionSuccess();
  }
  WritePng(Screen(), actual);
  return ::testing::AssertionFailure() << diffs << " pixels differ from " << golden << ", first at (" << fx << ", "
                                       << fy << "); actual picture written to " << actual;
}
