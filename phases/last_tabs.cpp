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
  setcolor(LightGray);
  for (int k = 0; k < 4; ++k) outtextxy(kTabLabelX[k], 150, kTabLabel[k]);
  setcolor(Black);
  for (int k = 0; k < 4; ++k) outtextxy(kTabLabelX[k], 155, kTabLabel[k]);
  Win(40, 145, 570, 5, Black);
  Win(39, 163, 570, 1, Black);
  setcolor(White);
  for (int k = 0; k < 4; ++k) line(TabX(k), 150, TabX(k) + 130, 150);
  Win(31, 166, 568, 248, kCardFace);
  Box(30, 165, 570, 250, White);
  if (what >= 0 && what <= 3) {
    Win(TabX(what), 145, 130, 20, kCardFace);
    Box(TabX(what), 145, 130, 20, White);
    setcolor(kCardFace);
    line(TabX(what) + 1, 165, TabX(what) + 129, 165);
  }
  setcolor(Black);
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
