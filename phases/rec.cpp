// The record element design phase: the element list and its keys.
#include "phases/rec.h"

#include "core/struc.h"
#include "gui/drawing.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "gui/pc_keys.h"
#include "phases/phase_frame.h"
#include "phases/rec_screen.h"

namespace {
// Runs the element list as one polling loop: a pass redraws what changed, blinks the pointer,
// reads at most one key and acts on it. EleLst is a gapless list ended by a slot whose No is 0,
// and LstInd, DBKey and LstPtr have to stay in step with it.
constexpr int CurY = 140;

void DrawMarkers(int LstPtr, int Colour) {
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  setcolor(Colour);
  outtextxy(55, CurY + 12 * LstPtr, "\x10");
  outtextxy(552, CurY + 12 * LstPtr, "\x11");
}

// Removes slot LstPtr, moving the later elements up one slot.
void DeleteElement(int LstPtr) {
  // The key stays on the element the user marked; only losing that element moves it to the top.
  if (DBKey == LstPtr)
    DBKey = 0;
  else if (DBKey > LstPtr)
    --DBKey;
  int i = LstPtr;
  // Deleting slot 1 of slots 0 to 3 copies slots 2 and 3 down and clears No in slot 3; a DBKey of
  // 3 has become 2.
  while (i < kMaxElements - 1 && EleLst[i + 1].No > 0) {
    RecEle& to = EleLst[i];
    const RecEle& from = EleLst[i + 1];
    SetText(to.Name, from.Name);
    SetText(to.Desc, from.Desc);
    SetText(to.Type, from.Type);
    to.MaxLen = from.MaxLen;
    to.No = static_cast<int16_t>(i + 1);
    ++i;
  }
  EleLst[i].No = 0;
  --LstInd;
}
}  // namespace

int RecElementDesign() {
  int LstPtr = 0, LstCnt = 0, K1 = 0, K2 = 0, CurC = Yellow;

  DrawRecScreen();
  do {
    if (K2 != 1) LstCnt = DrawRecList();
    if (LstCnt > 0) KeyICO(78, 136 + 12 * DBKey);
    K1 = 1;
    K2 = 1;
    if (LstCnt > 0) {
      CurC = CurC != kScreenBack ? kScreenBack : Yellow;
      DrawMarkers(LstPtr, CurC);
    }
    if (kbhit()) {
      K1 = getch();
      DrawMarkers(LstPtr, kScreenBack);
    } else {
      delay(120);
    }
    if (K1 == kKeyExtended) K2 = getch();

    switch (K2) {
      case kScanAltI:
        if (LstCnt < kMaxElements) AddNewItem();
        break;
      case kScanAltK:
        if (LstCnt > 0) DBKey = static_cast<int16_t>(LstPtr);
        break;
      case kScanUp:
        if (LstPtr > 0 && LstCnt > 0) --LstPtr;
        K2 = 1;
        break;
      case kScanDown:
        if (LstPtr < LstCnt - 1) ++LstPtr;
        K2 = 1;
        break;
      case kScanDel:
        if (LstCnt > 0) {
          DeleteElement(LstPtr);
          LstPtr = 0;
        }
        break;
      default:
        break;
    }
  } while (K1 != kKeyEsc && K2 != kScanAltN);

  ClrbyLine();
  return K2 == kScanAltN ? 1 : 0;
}
