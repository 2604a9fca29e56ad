// The summary's tabbed card: the tab strip and panel under every detail page, and the page dispatch.
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "phases/last.h"
#include "phases/last_internal.h"

namespace {
const char* const kTabLabel[4] = {"Record Element Design", "Function Implant", "Data Structure Design",
                                  "Main Menu Design"};
const int kTabLabelX[4] = {44, 205, 325, 480};

int TabX(int k) { return 40 + 140 * k; }

// Lowered tabs keep the grey block left from the time they were raised; the strip never clears it.
void TabStrip(int what) {
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  setcolor(7);
  for (int k = 0; k < 4; ++k) outtextxy(kTabLabelX[k], 150, kTabLabel[k]);
  setcolor(0);
  for (int k = 0; k < 4; ++k) outtextxy(kTabLabelX[k], 155, kTabLabel[k]);
  Win(40, 145, 570, 5, 0);
  Win(39, 163, 570, 1, 0);
  setcolor(15);
  for (int k = 0; k < 4; ++k) line(TabX(k), 150, TabX(k) + 130, 150);
  Win(31, 166, 568, 248, 7);
  Box(30, 165, 570, 250, 15);
  if (what >= 0 && what <= 3) {
    Win(TabX(what), 145, 130, 20, 7);
    Box(TabX(what), 145, 130, 20, 15);
    setcolor(7);
    line(TabX(what) + 1, 165, TabX(what) + 129, 165);
  }
  setcolor(0);
  if (what >= 0 && what <= 3) outtextxy(kTabLabelX[what], 150, kTabLabel[what]);
}
}  // namespace

void ShowTabDetails(int what) {
  TabStrip(what);
  switch (what) {
    case 0: RecordPage(); break;
    case 1: FunctionPage(); break;
    case 2: StructurePage(); break;
    case 3: MenuPage(); break;
    case 4: SpecPicturePage(); break;
    default: break;
  }
}
