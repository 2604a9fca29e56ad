// The two-line error box with its beep; it puts back the screen under it.
#include "gui/comctrl.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "gui/pc_keys.h"
#include "gui/saverect.h"

void ErrMsg(const char* Msg1, const char* Msg2) {
  ScreenSave save = SaveRect(175, 195, 475, 255);
  Win3D(175, 195, 290, 50, Red);
  Box(175, 195, 290, 50, White);
  settextstyle(GOTHIC_FONT, HORIZ_DIR, 5);
  Shadow("!", 192, 192, LightMagenta);
  setcolor(Yellow);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  outtextxy(250, 228, "Press anykey to continue");
  setcolor(White);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  outtextxy(220, 205, Msg1);
  outtextxy(220, 217, Msg2);
  sound(100);
  delay(100);
  nosound();
  // The whole key press: a scan code left behind would reach the next editor as a typed character.
  if (getch() == kKeyExtended) getch();
  RestoreRect(save, 175, 195, 475, 255);
}
