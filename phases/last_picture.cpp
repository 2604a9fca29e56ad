// Detail page 4: the fixed picture of a design sheet turning into source code.
#include "gui/drawing.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "phases/last_internal.h"

namespace {
// Draws a fixed picture of a specification sheet that turns into program source; nothing in it
// comes from the user's design. SpecPicturePage paints from back to front, as later parts cover
// earlier ones. SlideSpecPicture later copies the screen from (240, 200) to (445, 395), so a part
// moved outside that rectangle would be left behind by the slide.
struct Line {
  int y;
  const char* Txt;
};
// Each y places a line under its heading in the sheet: the lines at 285 and 290 belong to "Data
// Structure" at 275.
const Line kSamples[10] = {
    {250, "student id    string   08"}, {255, "student name  string   30"}, {260, "student age   integer  02"},
    {285, "Double Linked List"},        {290, "Array"},                     {315, "Add Module   Delete Module"},
    {320, "View Module  Modify Module"}, {325, "Print Module"},             {350, "Red Menu Color   White Border"},
    {355, "Blue Text  Grey Background"},
};
}  // namespace

void SpecPicturePage() {
  // The black sheet, 5 pixels right and down, shows as a shadow only because the white one is
  // painted over it.
  Win(245, 205, 140, 180, Black);
  Win(240, 200, 140, 180, White);

  setcolor(DarkGray);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  outtextxy(250, 210, "Program Specification");
  settextstyle(SMALL_FONT, HORIZ_DIR, 3);
  outtextxy(250, 240, "Record Field");
  outtextxy(250, 275, "Data Structure");
  outtextxy(250, 305, "Program Function");
  outtextxy(250, 340, "Main Menu Design");
  settextstyle(SMALL_FONT, HORIZ_DIR, 1);
  for (const Line& L : kSamples) outtextxy(260, L.y, L.Txt);

  // This box overlaps the sheet's lower right corner, so it must follow the sheet and its text.
  Win(335, 295, 100, 100, Black);
  Win(330, 290, 100, 100, Blue);
  Box3D(329, 289, 102, 102, 1);
  Win(340, 325, 80, 50, White);
  Win(355, 287, 50, 25, LightGray);
  Box3D(355, 287, 50, 25, 1);
  Win(332, 382, 4, 4, Black);
  Box3D(332, 382, 4, 4, 0);
  Win(424, 382, 4, 4, Black);
  Box3D(424, 382, 4, 4, 0);

  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  setcolor(Black);
  outtextxy(360, 335, "Program");
  outtextxy(350, 350, "Source Code");

  ArrowICO(387, 265);
  ArrowICO(395, 255);
}
