// The selector stepped with Up and Down, the radio button and the check box.
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "gui/pc_keys.h"
#include "gui/pixelmap.h"

namespace {
void Arrow(int x, int y, const char* glyph, int colour) {
  setcolor(colour);
  outtextxy(x, y, glyph);
}

// A press on one of the selector's buttons: sunken for 100 ms, then raised again.
void PressButton(int x, int y) {
  Box3D(x, y, 15, 12, 0);
  delay(100);
  Box3D(x, y, 15, 12, 1);
}
}  // namespace

std::string ComboBox(int Tx, int Ty, int Tw, const char* const* Opt, int OptCnt) {
  const int upX = Tx + Tw - 31, downX = Tx + Tw - 15;
  Win(Tx, Ty, Tw, 12, LightGray);
  Box3D(Tx - 1, Ty - 1, Tw + 2, 14, 0);
  Box3D(upX, Ty, 15, 12, 1);
  Box3D(downX, Ty, 15, 12, 1);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  Arrow(Tx + Tw - 27, Ty + 3, "\x1E", DarkGray);
  Arrow(Tx + Tw - 11, Ty + 3, "\x1F", OptCnt != 0 ? Black : DarkGray);
  std::string result;
  if (OptCnt == 0) return result;
  int ComboCnt = 0;
  for (;;) {
    Win(Tx + 5, Ty + 2, Tw - 40, 8, LightGray);
    setcolor(Black);
    outtextxy(Tx + 5, Ty + 3, Opt[ComboCnt]);
    const int key = getch();
    if (key == kKeyEnter) return Opt[ComboCnt];
    if (key != kKeyExtended) continue;  // Esc and every other plain key mean nothing here
    const int scan = getch();
    if (scan == kScanUp && ComboCnt > 0) {
      PressButton(upX, Ty);
      --ComboCnt;
    } else if (scan == kScanDown && ComboCnt < OptCnt - 1) {
      PressButton(downX, Ty);
      ++ComboCnt;
    }
    Arrow(Tx + Tw - 27, Ty + 3, "\x1E", ComboCnt == 0 ? DarkGray : Black);
    Arrow(Tx + Tw - 11, Ty + 3, "\x1F", ComboCnt == OptCnt - 1 ? DarkGray : Black);
  }
}

// The map's grey inside covers the dot, so drawing an unselected button over a selected one clears it.
void OptBox(int IcoX, int IcoY, int Checked) {
  DrawPixelMap(kOptMap, IcoX, IcoY);
  if (Checked != 1) return;
  const int x = IcoX, y = IcoY;
  setcolor(Black);
  line(x + 2, y + 3, x + 5, y + 3);
  line(x + 2, y + 4, x + 5, y + 4);
  line(x + 3, y + 2, x + 4, y + 2);
  line(x + 3, y + 5, x + 4, y + 5);
}

void CheckBox(int IcoX, int IcoY, int Checked) {
  Win(IcoX, IcoY, 9, 9, LightGray);
  Box3D(IcoX, IcoY, 9, 9, 0);
  if (Checked != 1) return;
  const int x = IcoX, y = IcoY;
  setcolor(Black);
  line(x + 7, y + 2, x + 2, y + 7);
  line(x + 2, y + 2, x + 7, y + 7);
}
