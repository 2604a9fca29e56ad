// Graphics start-up and the drawing primitives of the toolkit.
#include "gui/gui12h.h"

#include <cstdio>
#include <cstring>

#include "gui/graphics.h"

// Builds the toolkit's frames, panels, buttons and texts out of the graphics calls, after GDrv has
// started graphics. Sizes are added to the origin and both ends are drawn, so a width of 15 covers
// 16 pixels. The routines leave their last colour or fill set and write in whatever font was
// chosen before, so callers set these themselves before drawing on.
bool GDrv() {
  int gd = DETECT, gm = 0;
  initgraph(&gd, &gm, "");
  // Read once and kept, because graphresult clears the code.
  const int err = graphresult();
  if (err == grOk) return true;
  std::printf("Graphics error: %s\n", grapherrormsg(err));
  std::fflush(stdout);
  if (const char* why = GraphicsFailureDetail()) std::fprintf(stderr, "torvane: %s\n", why);
  return false;
}

void Shadow(const char* Txt, int TxtX, int TxtY, int TxtCol) {
  setcolor(Black);
  outtextxy(TxtX + 1, TxtY + 1, Txt);
  setcolor(TxtCol);
  outtextxy(TxtX, TxtY, Txt);
}

void Box(int BoxX, int BoxY, int BoxW, int BoxH, int BoxCol) {
  setcolor(BoxCol);
  line(BoxX, BoxY, BoxX, BoxY + BoxH);
  line(BoxX + BoxW, BoxY, BoxX + BoxW, BoxY + BoxH);
  line(BoxX, BoxY, BoxX + BoxW, BoxY);
  line(BoxX, BoxY + BoxH, BoxX + BoxW, BoxY + BoxH);
}

void Box3D(int BoxX, int BoxY, int BoxW, int BoxH, int BoxFloat) {
  // White on the left and top looks raised; any BoxFloat other than 1 swaps the colours and looks
  // sunken. The second pair is drawn last and takes the two corners it shares with the first.
  const int first = BoxFloat == 1 ? White : Black;
  const int second = BoxFloat == 1 ? Black : White;
  setcolor(first);
  line(BoxX, BoxY, BoxX, BoxY + BoxH);
  line(BoxX, BoxY, BoxX + BoxW, BoxY);
  setcolor(second);
  line(BoxX, BoxY + BoxH, BoxX + BoxW, BoxY + BoxH);
  line(BoxX + BoxW, BoxY, BoxX + BoxW, BoxY + BoxH);
}

void Win(int Winx, int Winy, int Winw, int Winh, int WinCol) {
  setfillstyle(SOLID_FILL, WinCol);
  bar(Winx, Winy, Winx + Winw, Winy + Winh);
}

void Win3D(int Winx, int Winy, int Winw, int Winh, int WinCol) {
  // One less each way, because bar includes its far edge: the panel ends just before the shadow
  // strips begin.
  Win(Winx, Winy, Winw - 1, Winh - 1, WinCol);
  setfillstyle(SOLID_FILL, Black);
  bar(Winx + 10, Winy + Winh, Winx + Winw + 10, Winy + Winh + 10);
  bar(Winx + Winw, Winy + 10, Winx + Winw + 10, Winy + Winh + 10);
}

void TextBox(int Tx, int Ty, int Tw, int Th, const char* Txt) {
  Win(Tx, Ty, Tw, Th, LightGray);
  Box3D(Tx - 1, Ty - 1, Tw + 2, Th + 2, 0);
  setcolor(Black);
  outtextxy(Tx + 5, Ty + 3, Txt);
}

void Button(const char* Btxt, int Bx, int By, int BFloat) {
  // Eight pixels per character and eight on each side: "OK" gives 32.
  const int Bw = 8 * static_cast<int>(std::strlen(Btxt)) + 16;
  setfillstyle(SOLID_FILL, LightGray);
  bar(Bx, By, Bx + Bw, By + 15);
  setcolor(Black);
  outtextxy(Bx + 8, By + 4, Btxt);
  Box3D(Bx, By, Bw, 15, BFloat);
}

void ClrbyLine() {
  setcolor(Black);
  // Odd rows go black downwards, then the even rows upwards, so both passes together cover 45 to
  // 434. The 195 rows of each pass add up to about 585 ms of delays.
  for (int y = 45; y <= 433; y += 2) {
    line(29, y, 601, y);
    delay(2);
  }
  for (int y = 434; y >= 46; y -= 2) {
    line(29, y, 601, y);
    delay(1);
  }
}
