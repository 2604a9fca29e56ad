// The data structure design phase: linked list or array, and the setting of each.
#include "phases/dat.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/struc.h"
#include "gui/comctrl.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "gui/pc_keys.h"
#include "phases/dat_screen.h"
#include "phases/phase_frame.h"

namespace {
// Runs the data structure screen: Up and Down pick linked list or array, and Enter edits the
// setting of the current kind. DataStrucDesign draws the fixed parts, the option bars and one
// explanation panel, then loops on keys. Changes go straight into DStrucItem, so leaving with Esc
// keeps them; the result only tells Esc (0) from Alt+N (1).
constexpr int Dx = 190, Dy = 120;
const KeyHint kKeys[3] = {{"<Arrow Keys>", 42, 333, "Move Option", 122, 333},
                          {"<ENTER>", 42, 355, "Select Option", 92, 355},
                          {"<Alt>+<N>", 42, 375, "Proceed Next", 100, 375}};

const PanelBox kPanels[3] = {{30, 100, 570, 200}, {30, 310, 180, 100}, {220, 310, 380, 100}};

void DrawFixedScreen() {
  PhaseFrame(kPanels, kDatPanel, kKeys, "Data Structure Design", 170, 50);

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  Shadow("Data Structure", Dx, Dy + 20, LightCyan);
  Shadow(DStrucItem.DStrucType == 1 ? "Array" : "Linked List", Dx + 130, Dy + 20, Yellow);
}

// Switches the shown choice; the other choice's setting stays in the model.
void Choose(int Type) {
  DrawStrucOptions(Type);
  Win(Dx + 125, Dy + 18, 100, 12, kDatPanel);
  Shadow(Type == 1 ? "Array" : "Linked List", Dx + 130, Dy + 20, Yellow);
  DStrucItem.DStrucType = static_cast<int16_t>(Type);
  if (Type == 1)
    ArrayDesign();
  else
    LinkListDesign();
}

void ArraySizeEntry() {
  DrawStrucHint(325, 220, "Enter the MAX of the array.");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  std::string Typed;
  do {
    char Size[8];
    std::snprintf(Size, sizeof Size, "%d", DStrucItem.ArrMax);
    TextBox(325, 248, 42, 14, Size);
    // ArrMax changes only after IsNum accepts the text, so a refused entry starts again from the
    // stored size. An empty entry passes, and atoi makes it 0.
    Typed = ReadSTR(330, 251, Size, 4);
  } while (!IsNum(Typed.c_str()));
  DStrucItem.ArrMax = static_cast<int16_t>(std::atoi(Typed.c_str()));
  DrawStrucHint(325, 210, "Press <ENTER> to Change Array Size");
}

void ListTypeChoice() {
  DrawStrucHint(325, 150, "<Left><Right> to choose Linked List Type, <ENTER> to select.");
  int Key;
  do {
    Key = getch();
    if (Key == kKeyExtended) {
      const int Scan = getch();
      // The arrow stores the type at once and Enter merely ends the loop; Esc just redraws the two
      // boxes.
      if (Scan == kScanLeft) DStrucItem.SingleList = 1;
      if (Scan == kScanRight) DStrucItem.SingleList = 0;
    }
    OptBox(135, 250, DStrucItem.SingleList == 1 ? 1 : 0);
    OptBox(335, 250, DStrucItem.SingleList == 0 ? 1 : 0);
  } while (Key != kKeyEnter);
  DrawStrucHint(350, 210, "Press <ENTER> to Change Linked List Type");
}
}  // namespace

int DataStrucDesign() {
  int K1 = 0, K2 = 0;

  DrawFixedScreen();
  DrawStrucOptions(DStrucItem.DStrucType);
  if (DStrucItem.DStrucType == 1)
    ArrayDesign();
  else
    LinkListDesign();

  for (;;) {
    K1 = getch();
    // A plain key leaves the old value in K2, so K2 is tested only when K1 is the extended mark.
    if (K1 == kKeyExtended) K2 = getch();
    if (K1 == kKeyEsc) break;
    if (K1 == kKeyEnter) {
      if (DStrucItem.DStrucType == 1)
        ArraySizeEntry();
      else
        ListTypeChoice();
    } else if (K1 == kKeyExtended) {
      if (K2 == kScanAltN) break;
      // Acts only on a real change. After Choose(0) the next test finds type 0, but K2 is still
      // Up, so it does not switch back.
      if (K2 == kScanUp && DStrucItem.DStrucType == 1) Choose(0);
      if (K2 == kScanDown && DStrucItem.DStrucType == 0) Choose(1);
    }
  }

  ClrbyLine();
  return K1 == kKeyEsc ? 0 : 1;
}
