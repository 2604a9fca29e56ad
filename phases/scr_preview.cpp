// The main menu preview: menu box, menu lines, texts and border bars on the monitor picture.
#include "phases/scr_preview.h"

#include <cstring>

#include "core/struc.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "gui/text.h"
#include "phases/scr.h"

namespace {
// A typed text can be wider than the monitor's screen: what would run past it is left out, so that
// nothing lands on the monitor's body or outside the work area that the wipe clears.
void OnPreviewScreen(int X, int Y, const char* Txt) {
  ClipText(440, 269, 580, 390);
  outtextxy(X, Y, Txt);
  UnclipText();
}

void Centred(const char* Txt, int Y, int Colour, int Shift) {
  settextstyle(SMALL_FONT, HORIZ_DIR, 2);
  setcolor(Colour);
  OnPreviewScreen(515 - Shift - 2 * static_cast<int>(std::strlen(Txt)), Y, Txt);
}
}  // namespace

void MenuColor(int MenuC) {
  Win(467, 295, 100, 78, Black);
  Win(462, 290, 100, 78, MenuC);
}

void MenuText(int TxtX, int TxtY, int TxtC) {
  setcolor(TxtC);
  settextstyle(SMALL_FONT, HORIZ_DIR, 2);
  outtextxy(TxtX + 80, TxtY + 45, "Main Menu");
  outtextxy(TxtX + 76, TxtY + 53, "~~~~~~~~~~~");
  outtextxy(TxtX + 75, TxtY + 60, "1. Add New");
  outtextxy(TxtX + 75, TxtY + 68, "2. Modify");
  outtextxy(TxtX + 75, TxtY + 76, "3. Delete");
  outtextxy(TxtX + 75, TxtY + 84, "4. View");
  outtextxy(TxtX + 75, TxtY + 92, "5. Quit");
}

void PreviewTitle(int Shift) { Centred(ScrItem.TitleTxt, 269, ScrItem.BorderTxtColor, Shift); }
void PreviewAuthor() { Centred(ScrItem.AuthorTxt, 382, ScrItem.BorderTxtColor, 0); }

// In the colour and font that MenuText leaves set.
void PreviewPrompt() {
  OnPreviewScreen(515 - 2 * static_cast<int>(std::strlen(ScrItem.MenuAskTxt)), 355, ScrItem.MenuAskTxt);
}

void PreviewTopBar() { Win(440, 270, 140, 7, ScrItem.BorderColor); }
void PreviewBottomBar() { Win(440, 383, 140, 7, ScrItem.BorderColor); }

void PreviewScreenArea() {
  Win(440, 278, 140, 104, ScrItem.MenuBKColor);
  MenuColor(ScrItem.MenuColor);
  MenuText(420, 250, ScrItem.TxtColor);
  PreviewPrompt();
}

void Swatch(int MovPtr) {
  static const int kY[8] = {0, 0, 0, 214, 232, 253, 271, 289};
  const int16_t* const kColour[8] = {nullptr,
                                     nullptr,
                                     nullptr,
                                     &ScrItem.MenuBKColor,
                                     &ScrItem.BorderColor,
                                     &ScrItem.BorderTxtColor,
                                     &ScrItem.MenuColor,
                                     &ScrItem.TxtColor};
  if (MovPtr < 3 || MovPtr > 7) return;
  Win(115, kY[MovPtr], 8, 8, *kColour[MovPtr]);
  Box(115, kY[MovPtr], 8, 8, Black);
}
