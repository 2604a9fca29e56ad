// The data structure screen's pictures, its two explanation panels and the array size check.
#include <cstdio>

#include "core/struc.h"
#include "gui/comctrl.h"
#include "gui/drawing.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "phases/dat.h"
#include "phases/dat_screen.h"

namespace {
// Paints the changing parts of the data structure screen from DStrucItem: the two option bars, and
// above them the explanation of the chosen kind with its setting and a hint line. The painters
// clear their area before drawing, because the key loop calls them again when the kind changes.
// Font and colour carry over from one call to the next, so the order of calls matters.
constexpr int BarX = 285, BarY = 275, BarW = 340, BarH = 30;

void Lines(const char* L1, const char* L2, const char* L3) {
  Win(90, 170, 450, 120, kDatPanel);
  Shadow(L1, 140, 185, White);
  Shadow(L2, 105, 200, White);
  Shadow(L3, 105, 215, White);
}
}  // namespace

void DrawStrucOptions(int DStrucType) {
  const bool IsArr = DStrucType == 1;
  const int TopX = BarX - 45, TopY = BarY + 50, BotY = BarY + 90;
  Win(TopX, TopY, BarW - 1, BarH - 1, IsArr ? LightGray : DarkGray);
  Win(TopX, BotY, BarW - 1, BarH - 1, IsArr ? DarkGray : LightGray);
  Box(TopX, TopY, BarW - 1, BarH - 1, Black);
  Box(TopX, BotY, BarW - 1, BarH - 1, Black);
  // The chosen picture sits a little lower and further right, as if pressed in: the array is at
  // (251, 358) when chosen and at (250, 357) otherwise.
  if (IsArr) {
    linklist(BarX - 11, BarY + 60, 5, LightMagenta, 1);
    array(BarX - 34, BarY + 83, 19, 1, Red, 0);
  } else {
    linklist(BarX - 8, BarY + 61, 5, Magenta, 0);
    array(BarX - 35, BarY + 82, 19, 1, LightRed, 1);
  }
  Box3D(TopX, TopY, BarW, BarH, IsArr ? 1 : 0);
  Box3D(TopX, BotY, BarW, BarH, IsArr ? 0 : 1);
}

void DrawStrucHint(int ClearW, int HintX, const char* Hint) {
  Win(150, 275, ClearW, 12, kDatPanel);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  setcolor(Black);
  outtextxy(HintX, 275, Hint);
}

void LinkListDesign() {
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  Lines("Linked List is a dynamic data structure that", "allow data structure size to be changed during the",
        "runtime.");
  OptBox(135, 250, DStrucItem.SingleList);
  Shadow("Single Linked List", 150, 250, LightCyan);
  OptBox(335, 250, DStrucItem.SingleList == 0 ? 1 : 0);
  Shadow("Double Linked List", 350, 250, LightCyan);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  setcolor(Black);
  outtextxy(210, 275, "Press <ENTER> to Change Linked List Type");
}

// Draws in the font that is set: the pictures before it leave the default font.
void ArrayDesign() {
  Lines("Array is a prefixed data structure that allow", "direct access of any element in it. The size of the",
        "array cannot change during the runtime.");
  Shadow("Array Size :", 220, 250, LightCyan);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  char Size[8];
  std::snprintf(Size, sizeof Size, "%d", DStrucItem.ArrMax);
  TextBox(325, 248, 42, 14, Size);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  setcolor(Black);
  outtextxy(220, 275, "Press <ENTER> to Change Array Size");
}

int IsNum(const char* ChkStr) {
  for (const char* p = ChkStr; *p != '\0'; ++p) {
    // A minus sign is refused too: "-5" fails at its first character, shows the box and gives 0.
    if (*p < '0' || *p > '9') {
      ErrMsg("Invalid entry ! Array size", " must be in NUMERIC form.");
      return 0;
    }
  }
  return 1;
}
