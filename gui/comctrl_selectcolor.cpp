// The colour picker: a 4 x 4 grid of the 16 colours walked with the arrow keys.
#include "gui/comctrl.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "gui/pc_keys.h"
#include "gui/saverect.h"

namespace {
int SwatchX(int Cx, int k) { return Cx + 2 + 10 * (k % 4); }
int SwatchY(int Cy, int k) { return Cy + 2 + 10 * (k / 4); }
}  // namespace

int SelectColor(int Cx, int Cy) {
  ScreenSave save = SaveRect(Cx - 1, Cy - 1, Cx + 44, Cy + 44);
  Win(Cx, Cy, 42, 42, DarkGray);
  Box(Cx, Cy, 42, 42, Black);
  Box3D(Cx, Cy, 42, 42, 0);
  Box3D(Cx - 1, Cy - 1, 44, 44, 1);
  for (int k = 0; k < 16; ++k) {
    Win(SwatchX(Cx, k), SwatchY(Cy, k), 8, 8, k);
    Box(SwatchX(Cx, k), SwatchY(Cy, k), 8, 8, Black);
  }
  Box3D(Cx + 2, Cy + 2, 8, 8, 1);
  int CVal = 0, OrgCVal = 0;  // the picker always starts on colour 0
  for (;;) {
    const int key = getch();
    if (key == kKeyEsc) {
      RestoreRect(save, Cx - 1, Cy - 1, Cx + 44, Cy + 44);
      return -1;
    }
    if (key == kKeyEnter || key == kKeySpace) {
      Box3D(SwatchX(Cx, CVal), SwatchY(Cy, CVal), 8, 8, 0);
      delay(200);
      RestoreRect(save, Cx - 1, Cy - 1, Cx + 44, Cy + 44);
      return CVal;
    }
    if (key != kKeyExtended) continue;
    // Moves stop at the edges of the grid; there is no wrap.
    switch (getch()) {
      case kScanUp:
        if (CVal > 3) CVal -= 4;
        break;
      case kScanDown:
        if (CVal < 12) CVal += 4;
        break;
      case kScanLeft:
        if (CVal % 4 != 0) CVal -= 1;
        break;
      case kScanRight:
        if ((CVal + 1) % 4 != 0) CVal += 1;
        break;
      default:
        break;
    }
    if (CVal != OrgCVal) {
      Box(SwatchX(Cx, OrgCVal), SwatchY(Cy, OrgCVal), 8, 8, Black);
      Box3D(SwatchX(Cx, CVal), SwatchY(Cy, CVal), 8, 8, 0);
      OrgCVal = CVal;
    }
  }
}
