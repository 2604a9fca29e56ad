// The design summary screen and its menu loop, from which the earlier phases can be reopened.
#include "phases/last.h"

#include "gui/drawing.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "gui/pc_keys.h"
#include "phases/dat.h"
#include "phases/last_internal.h"
#include "phases/phase_frame.h"
#include "phases/mod.h"
#include "phases/rec.h"
#include "phases/scr.h"

namespace {
// Option texts by CurPos: column = CurPos / 2, row = CurPos % 2.
const char* const kOptionText[6] = {"Record Element Design", "Program Function Implant",
                                    "Data Structure Design", "Main Menu Layout Design",
                                    "Give me Source Code Now", "Abort and Back to Menu"};

// Runs the phase behind options 0 to 3; note that option 1 is module selection, 2 data structure.
void ReopenPhase(int CurPos) {
  // The results of the phases are dropped: whether one ends by Esc or by going on, the summary
  // comes back.
  switch (CurPos) {
    case 0: RecElementDesign(); break;
    case 1: ModuleDesign(); break;
    case 2: DataStrucDesign(); break;
    case 3: ScrDesign(); break;
    default: break;
  }
}
}  // namespace

void SummaryLayout() {
  Win(29, 45, 572, 390, kScreenBack);
  settextstyle(GOTHIC_FONT, HORIZ_DIR, 4);
  const char* const title = "Program Specification Sumary";
  setcolor(DarkGray);
  outtextxy(109, 39, title);
  outtextxy(111, 41, title);
  setcolor(White);
  outtextxy(110, 40, title);

  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  setcolor(LightGray);
  outtextxy(50, 426, "<Arrow keys> Navigate");
  outtextxy(250, 426, "<Enter> Select Option");
  outtextxy(450, 426, "<Esc> Exit to Main Menu");
  for (int pos = 0; pos < 6; ++pos) outtextxy(80 + 180 * (pos / 2), 100 + 15 * (pos % 2), kOptionText[pos]);

  for (int page = 3; page >= 0; --page) ShowTabDetails(page);
}

int DesignSummary() {
  int CurPos = 0, OldPos = -1;
  int PenX = 60, PenY = 95;
  SummaryLayout();
  for (;;) {
    PenICO(PenX, PenY, 1);
    if (CurPos != OldPos) ShowTabDetails(CurPos);
    OldPos = CurPos;

    const int key = getch();
    PenICO(PenX, PenY, 0);
    if (key == kKeyExtended) {
      const int scan = getch();
      if (scan == kScanUp) {
        PenY = 95;
        if (CurPos % 2 == 1) --CurPos;
      } else if (scan == kScanDown) {
        PenY = 115;
        if (CurPos % 2 == 0) ++CurPos;
      } else if (scan == kScanLeft && CurPos >= 2) {
        CurPos -= 2;
        PenX -= 180;
      } else if (scan == kScanRight && CurPos <= 3) {
        CurPos += 2;
        PenX += 180;
      } else if (scan == kScanAltN) {
        ShowTabDetails(4);
        break;
      }
    } else if (key == kKeyEnter) {
      if (CurPos == 4) break;
      if (CurPos == 5) return 0;
      Win(29, 45, 572, 390, kScreenBack);
      ReopenPhase(CurPos);
      SummaryLayout();
      ShowTabDetails(CurPos);
    } else if (key == kKeyEsc) {
      return 0;
    }
  }
  SlideSpecPicture();
  AskSourceFileName();
  return 1;
}
