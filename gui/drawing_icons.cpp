// The icons of the screens: drawn from their colour maps, the new-record sheet from panels and text.
#include "gui/drawing.h"

#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "gui/pixelmap.h"

void ArrowICO(int IcoX, int IcoY) { DrawPixelMap(kArrowMap, IcoX, IcoY); }

// Clr 0 paints the pen's shape black, which erases it from the summary screen's black background.
void PenICO(int IcoX, int IcoY, int Clr) { DrawPixelMap(kPenMap, IcoX, IcoY, Clr == 0 ? 0 : -1); }

void MarkerICO(int IcoX, int IcoY, int value) { DrawPixelMap(value != 0 ? kTickMap : kCrossMap, IcoX, IcoY); }

void KeyICO(int IcoX, int IcoY) { DrawPixelMap(kKeyMap, IcoX, IcoY); }

void PrintICO(int IcoX, int IcoY) { DrawPixelMap(kPrintMap, IcoX, IcoY); }

void ModiICO(int IcoX, int IcoY) { DrawPixelMap(kModiMap, IcoX, IcoY); }

void ViewICO(int IcoX, int IcoY) {
  Win(IcoX + 2, IcoY + 2, 18, 23, Black);
  Win(IcoX, IcoY, 18, 23, White);
  DrawPixelMap(kViewMap, IcoX + 2, IcoY + 2);
}

void NewICO(int IcoX, int IcoY) {
  Win(IcoX + 8, IcoY + 2, 14, 17, Black);
  Win(IcoX + 6, IcoY, 14, 17, White);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  Shadow("+", IcoX - 8, IcoY - 2, LightMagenta);
  setcolor(Black);
  settextstyle(SMALL_FONT, HORIZ_DIR, 1);
  for (int dy = 0; dy <= 8; dy += 4) outtextxy(IcoX + 8, IcoY + dy, "......");
}

void DelICO(int IcoX, int IcoY) { DrawPixelMap(kDelMap, IcoX, IcoY); }

void WebICO(int IcoX, int IcoY) { DrawPixelMap(kWebMap, IcoX, IcoY); }

void MailICO(int IcoX, int IcoY) { DrawPixelMap(kMailMap, IcoX, IcoY); }
