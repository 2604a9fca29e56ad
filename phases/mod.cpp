// The program module selection phase: six module tiles toggled with Space or Enter.
#include "phases/mod.h"

#include "core/struc.h"
#include "gui/drawing.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "gui/pc_keys.h"
#include "phases/mod_screen.h"
#include "phases/phase_keys.h"

namespace {
// Runs the module selection: once DrawModuleScreen has painted the screen, PhaseKeys alternates
// Wait, which blinks a frame round the current tile, with Move or Choose. The three lambdas share
// CurB, Lx and Ly by reference, so the frame position has to change together with the index.
// Choose writes straight to Opt, so leaving with Esc keeps the toggles made so far.
const char* const kDesc[6][2] = {
    {"Add New Record Module allow you to add new", "record to your database."},
    {"View Module simplify the process of record", "browsing."},
    {"Modify Module make your record modification", "possible. "},
    {"Print Module help you to generate hardcopy", "printout of your records."},
    {"Delete Module allow you to delete existing", "record through a search key."},
    {"About Module tell user what is the program", "all about. "},
};

void Frame(int Lx, int Ly, int Colour) {
  Box(Lx, Ly, 68, 58, Colour);
  Box(Lx + 1, Ly + 1, 66, 56, Colour);
}
}  // namespace

void ModuleDesc(int ModNum) {
  Win(170, 180, 290, 40, kModPanel);
  if (ModNum < 0 || ModNum > 5) return;
  Shadow(kDesc[ModNum][0], 200, 180, White);
  Shadow(kDesc[ModNum][1], 180, 195, White);
}

int ModuleDesign() {
  int CurB = 0, Lx = 50, Ly = 136;

  DrawModuleScreen();
  const auto Wait = [&] {
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    ModuleDesc(CurB);
    // Each cycle ends with the frame erased, so none is left behind when the tile changes.
    do {
      if (!kbhit()) delay(100);
      Frame(Lx, Ly, Yellow);
      if (!kbhit()) delay(120);
      Frame(Lx, Ly, kModPanel);
    } while (!kbhit());
  };
  const auto Move = [&](int Scan) {
    if (Scan == kScanUp && CurB >= 2) CurB -= 2, Ly -= 90;
    if (Scan == kScanDown && CurB <= 3) CurB += 2, Ly += 90;
    if (Scan == kScanLeft && CurB % 2 == 1) CurB -= 1, Lx = 50;
    if (Scan == kScanRight && CurB % 2 == 0) CurB += 1, Lx = 511;
  };
  const auto Choose = [&] {
    Opt[CurB] = static_cast<int16_t>(!Opt[CurB]);
    Box3D(Lx + 4, Ly + 4, 60, 50, Opt[CurB]);
    Win(MarkerX(CurB), MarkerY(CurB), 9, 7, kModPanel);
    MarkerICO(MarkerX(CurB), MarkerY(CurB), Opt[CurB] == 0 ? 1 : 0);
  };
  return PhaseKeys(Wait, Move, Choose);
}
