// The record element screen: its fixed frame and the element list.
#include "phases/rec_screen.h"

#include <cstdio>

#include "core/struc.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "phases/phase_frame.h"

namespace {
// Paints the record element screen in two parts: DrawRecScreen lays out the fixed frame, and
// DrawRecList refills the column interiors from EleLst. The row count it returns is what the key
// loop uses as its list length. Row and entry box positions are repeated as plain numbers in the
// key loop's markers and in AddNewItem, so they have to be moved together.
struct Column {
  int x, w;
  const char* title;
  int titleX;
};
const Column kColumns[5] = {
    {65, 57, "No", 85},
    {125, 130, "Declare Name", 145},
    {258, 130, "Description", 275},
    {391, 95, "Data Type", 400},
    {489, 60, "Length", 495},
};

const KeyHint kKeys[5] = {
    {"<Alt>+<I>", 65, 290, "Insert New Element", 130, 290},
    {"<Alt>+<K>", 65, 305, "Set as search key.", 130, 305},
    {"<Up><Down>", 65, 320, "Navigate Elements", 130, 320},
    {"<Del> ", 65, 335, "Delete selected Element", 130, 335},
    {"<Alt>+<N>", 65, 350, "Proceed to Next Phase", 130, 350},
};

void Text(int x, int y, const char* s) { outtextxy(x, y, s); }
}  // namespace

void DrawRecScreen() {
  PhaseTitle("Record Element", 220, 50);

  for (const Column& c : kColumns) Win(c.x, 110, c.w, 20, kRecPanel);
  for (const Column& c : kColumns) Box(c.x, 110, c.w, 20, White);
  for (const Column& c : kColumns) Box(c.x, 133, c.w, 130, White);

  Panel(50, 275, 220, 100, kRecPanel);
  Panel(280, 275, 285, 145, kRecPanel);

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  for (const Column& c : kColumns) Shadow(c.title, c.titleX, 116, LightCyan);
  Shadow("Record Element", 365, 290, LightCyan);

  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  Shadow("Declare Name ", 300, 310, White);
  Shadow("Description", 300, 330, White);
  Shadow("Data Type ", 310, 350, White);
  Shadow("Max Length", 310, 370, White);

  KeyLegend(kKeys);
  Shadow("Up & Down arrow keys to select data types", 300, 397, LightGray);

  TextBox(380, 310, 102, 12, "");
  TextBox(380, 330, 102, 12, "");
  ComboBox(380, 350, 105, RecType, 0);
  TextBox(380, 370, 40, 12, "");
}

int DrawRecList() {
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  Win(66, 134, 55, 128, kRecPanel);
  Win(126, 134, 128, 128, kRecPanel);
  Win(259, 134, 128, 128, kRecPanel);
  Win(392, 134, 93, 128, kRecPanel);
  Win(490, 134, 58, 128, kRecPanel);

  setcolor(White);
  int i = 0;
  for (; i < kMaxElements && EleLst[i].No > 0; ++i) {
    const RecEle& e = EleLst[i];
    const int y = 140 + 12 * i;
    char num[8];
    if (i + 1 < 10) {
      Text(92, y, "0");
      std::snprintf(num, sizeof num, "%d", i + 1);
      Text(100, y, num);
    } else {
      Text(92, y, "10");
    }
    Text(131, y, e.Name);
    Text(264, y, e.Desc);
    Text(408, y, e.Type);
    if (e.MaxLen == 0) {
      Text(500, y, "Auto");
    } else {
      std::snprintf(num, sizeof num, "%d", e.MaxLen);
      Text(508, y, num);
    }
  }
  return i;
}
