// The screen test fixture: the headless backend in-process, a fresh screen and model, pixel and grid checks.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "backends/headless.h"
#include "gui/framebuffer.h"
#include "tests/support/files.h"

// Each test gets a black screen on a headless backend with no keys, a zeroed design model and its
// own empty folder under the build folder as the current folder.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Queues keys in the key script language.
  void Keys(const std::string& script) {
    std::string error;
    if (!backend_.Feed(script, &error)) ADD_FAILURE() << "bad key script: " << error;
  }
  HeadlessBackend& backend() { return backend_; }
  int Px(int x, int y) const { return Screen().px[y][x]; }
  // Fills the whole screen with one colour.
  void Fill(int colour);
  // The rectangle (x1, y1)-(x2, y2) inclusive as rows of hex digits, one character per pixel.
  std::vector<std::string> Grid(int x1, int y1, int x2, int y2) const;
  // True when every pixel of the inclusive rectangle has colour c.
  bool AllOf(int x1, int y1, int x2, int y2, int c) const;
  // True when the one-pixel outline of the inclusive rectangle has colour c on all four sides.
  bool OutlineOf(int x1, int y1, int x2, int y2, int c) const;
  // True when the one-pixel outline of the inclusive rectangle is a bevel as Box3D draws it: the top
  // and left sides light, the bottom and right sides dark, with both corners they share.
  bool BevelOf(int x1, int y1, int x2, int y2, int light, int dark) const;
  // A text at its top-left, for TextsOn.
  struct Placed {
    int x, y;
    std::string text;
  };
  // The inclusive rectangle as Grid gives it once it is filled with bg and holds only the texts in
  // colour, in the current text style: what a screen region must look like. Draws over the screen.
  std::vector<std::string> TextsOn(int x1, int y1, int x2, int y2, int bg, int colour,
                                   const std::vector<Placed>& texts);
  // Writes the screen to NAME.png in the test's output folder (TORVANE_SHOTS, else the test's own folder).
  void Snap(const std::string& name) const;
  // Compares the screen with tests/golden/NAME.png; on a difference writes NAME.actual.png into
  // TORVANE_SHOTS, else into golden-failures/ of the tests' build folder.
  ::testing::AssertionResult MatchesGolden(const std::string& name) const;

  std::string dir_;    // the test's own current folder
  std::string saved_;  // the folder to return to
 private:
  HeadlessBackend backend_;
};

// A key script for a phase, what the phase must give and the state it must leave, as text.
struct PhaseCase {
  const char* what;  // also the test's name
  std::string script;
  int result;
  std::string after;
};
void PrintTo(const PhaseCase& c, std::ostream* os);

// A design phase started on the default design and driven by a key script.
class PhaseTest : public ScreenTest {
 protected:
  void SetUp() override;
  // Runs phase on the script; -1 when it asked for more keys than the script holds.
  int RunPhase(int (*phase)(), const std::string& script);
  // Runs phase on the case's script: its result, the state that State reads after it, every key taken.
  void ExpectCase(int (*phase)(), const PhaseCase& c, std::string (*State)());
};

// Names parameterized cases after their `what` text: letters and digits stay, the rest become '_'.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string n;
  for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}
