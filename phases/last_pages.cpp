// The summary's detail pages that show the design: record elements, modules, data structure, menu.
#include <cstdio>
#include <cstring>

#include "core/struc.h"
#include "gui/drawing.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "phases/last_internal.h"

namespace {
// Draws four detail pages of the summary from the shared design: EleLst and DBKey for the record,
// Opt for the modules, DStrucItem for the data structure and ScrItem for the menu. The pages only
// read these, so they can be redrawn at will and show the current state. Each one paints its own
// panel before the contents and sets the font it writes in. Numbers go through Decimal, where
// snprintf cuts a text that would not fit the eight bytes.
void Decimal(char (&Buf)[8], int Value) { std::snprintf(Buf, sizeof Buf, "%d", Value); }

// Stroked small text is centred on a fixed 5 pixels per character.
int CentredX(int Centre, const char* Txt) { return Centre - static_cast<int>(std::strlen(Txt)) * 5 / 2; }

// Index selects the module's entry in Opt; the two coordinate pairs place its name and its mark,
// which share a table cell with an icon drawn separately by FunctionPage.
struct ModuleLine {
  const char* Name;
  int Index, NameX, NameY, MarkX, MarkY;
};
const ModuleLine kModules[6] = {
    {"Add New", kAddNew, 225, 245, 285, 250}, {"Modify", kModify, 225, 285, 285, 290},
    {"Delete", kDelete, 225, 330, 285, 335},  {"View", kView, 370, 245, 420, 250},
    {"Print", kPrint, 370, 285, 420, 290},    {"About", kAbout, 370, 330, 420, 335},
};
}  // namespace

void RecordPage() {
  Box3D(68, 198, 484, 184, 1);
  Box3D(69, 199, 482, 182, 0);
  Win(70, 200, 480, 180, kPagePanel);
  Box(70, 200, 480, 180, LightGray);

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  Shadow("NO", 85, 207, White);
  Shadow("NAME", 165, 207, White);
  Shadow("DESC", 325, 207, White);
  Shadow("TYPE", 430, 207, White);
  Shadow("RANGE", 498, 207, White);

  setcolor(LightGray);
  for (int x : {110, 260, 410, 480}) line(x, 200, x, 380);
  line(70, 220, 550, 220);

  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  int Rows = 0;
  for (int i = 0; i < kMaxElements && EleLst[i].No != 0; ++i, ++Rows) {
    const RecEle& E = EleLst[i];
    const int y = 225 + 15 * i;
    char Num[8];
    Decimal(Num, E.No);
    Shadow(Num, 90, y, White);
    Shadow(E.Name, 125, y, White);
    Shadow(E.Desc, 275, y, White);
    Shadow(E.Type, 425, y, White);
    if (E.MaxLen >= 1) {
      Decimal(Num, E.MaxLen);
      Shadow(Num, 500, y, White);
    } else {
      Shadow("Auto", 500, y, White);
    }
  }
  if (Rows > 0) KeyICO(78, 224 + 15 * DBKey);
}

void FunctionPage() {
  Win(171, 206, 278, 23, Blue);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  Shadow("Module Check List", 240, 215, White);
  Win(170, 230, 280, 135, kPagePanel);
  Box3D(170, 205, 280, 160, 0);
  Box3D(168, 203, 284, 164, 1);

  setcolor(White);
  line(170, 230, 448, 230);
  line(170, 232, 448, 232);
  line(170, 275, 448, 275);
  line(170, 310, 448, 310);
  line(310, 230, 310, 363);

  NewICO(190, 245);
  ModiICO(195, 275);
  DelICO(193, 330);
  ViewICO(330, 242);
  PrintICO(330, 288);
  settextstyle(GOTHIC_FONT, HORIZ_DIR, 4);
  Shadow("?", 333, 318, LightRed);

  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  for (const ModuleLine& M : kModules) {
    setcolor(White);
    outtextxy(M.NameX, M.NameY, M.Name);
    MarkerICO(M.MarkX, M.MarkY, Opt[M.Index] == 0 ? 1 : 0);
  }
}

void StructurePage() {
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  Box3D(158, 223, 304, 104, 1);
  Box3D(159, 224, 302, 102, 0);
  Win(160, 225, 300, 100, kPagePanel);
  if (DStrucItem.DStrucType == 0) {
    linklist(180, 255, 5, LightMagenta, 1);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
    Shadow(DStrucItem.SingleList != 0 ? "Single Linked-List" : "Double Linked-List", 230, 295, White);
  } else {
    array(160, 245, 18, 1, LightRed, 1);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
    Shadow("Maximum Size : ", 230, 295, White);
    char Num[8];
    Decimal(Num, DStrucItem.ArrMax);
    Shadow(Num, 345, 295, White);
  }
}

void MenuPage() {
  const ScrClass& S = ScrItem;
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  Box3D(157, 182, 306, 216, 1);
  Box3D(159, 184, 302, 212, 0);
  Win(160, 185, 300, 210, S.MenuBKColor);
  Win3D(240, 225, 150, 130, S.MenuColor);
  // The two border bars lie over the first and last ten rows of the background, y 185 and y 385,
  // so they must be painted after it.
  Win(160, 185, 300, 10, S.BorderColor);
  Win(160, 385, 300, 10, S.BorderColor);

  setcolor(S.BorderTxtColor);
  // A title of 7 characters counts as 35 pixels; half of that, cut to 17, puts its start at x 283.
  outtextxy(CentredX(300, S.TitleTxt), 183, S.TitleTxt);
  outtextxy(CentredX(300, S.AuthorTxt), 383, S.AuthorTxt);

  setcolor(S.TxtColor);
  outtextxy(CentredX(304, S.MenuAskTxt), 325, S.MenuAskTxt);
  outtextxy(285, 235, "Main Menu");
  outtextxy(278, 248, "~~~~~~~~~~~");
  const char* const Lines[5] = {"1. Add New", "2. Modify", "3. Delete", "4. View", "5. About"};
  for (int i = 0; i < 5; ++i) outtextxy(285, 260 + 12 * i, Lines[i]);
}
