// The start-up panel that tells which data files are in the current folder (or the fallback folder).
#include "phases/chk.h"

#include "core/datafile.h"
#include "gui/drawing.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "phases/phase_frame.h"

int NotFound(const char* FileName) { return LocateDataFile(FileName).empty() ? 1 : 0; }

namespace {
// The check's panel.
constexpr Colour kCheckPanel = LightBlue;

struct CheckLine {
  int y;
  const char* label;
  const char* file;
};

// The fifth line names a file nobody reads and tests the dictionary again, so it always repeats the first.
const CheckLine kLines[] = {
    {195, "\xFE RWord.Dic .....", "RWord.Dic"},   {210, "\xFE Declare.res ...", "Declare.Res"},
    {225, "\xFE Module.res ....", "Module.Res"},  {240, "\xFE Menus.res .....", "Menus.Res"},
    {255, "\xFE RWord.res .....", "RWord.Dic"},
};
}  // namespace

void ChkFiles() {
  Win(160, 150, 325, 160, kCheckPanel);
  Box(161, 151, 323, 158, Black);
  Box(160, 150, 325, 160, White);
  settextstyle(GOTHIC_FONT, HORIZ_DIR, 2);
  Shadow("Checking for dependency files", 200, 155, LightCyan);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  setcolor(White);
  bool all = true;
  for (const CheckLine& l : kLines) {
    const bool found = NotFound(l.file) == 0;
    all = all && found;
    setcolor(White);
    outtextxy(240, l.y, l.label);
    MarkerICO(385, l.y, found ? 1 : 0);
  }
  if (all)
    Shadow("All dependency file found.", 220, 276, LightCyan);
  else
    Shadow("Insufficient dependency files !", 200, 276, LightCyan);
  Shadow("Press any key to continue", 220, 290, LightCyan);
  getch();  // one byte: of an extended key only the first
  Win(160, 150, 325, 160, kScreenBack);
}
