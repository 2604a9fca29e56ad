// Entry of one new record element in the entry panel of the record element screen.
#include <cstdlib>
#include <string>
#include <strings.h>

#include "core/struc.h"
#include "gui/comctrl.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "phases/rec.h"
#include "phases/rec_screen.h"

void AddNewItem() {
  TextBox(380, 330, 102, 12, "");
  ComboBox(380, 350, 105, RecType, 0);
  TextBox(380, 370, 40, 12, "");
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);

  RecEle& e = EleLst[LstInd];
  e.No = static_cast<int16_t>(LstInd + 1);

  do {
    TextBox(380, 310, 102, 12, "");
    SetText(e.Name, ReadSTR(384, 313, "", 12).c_str());
  } while (ValNamePass(e.Name) != 1);

  for (;;) {
    TextBox(380, 330, 102, 12, "");
    SetText(e.Desc, ReadSTR(384, 333, "", 12).c_str());
    if (e.Desc[0] != '\0') break;
    ErrMsg("Description Name must NOT", "       be blank !");
  }

  SetText(e.Type, ComboBox(380, 350, 105, RecType, 7).c_str());

  if (strcasecmp(e.Type, "String") == 0) {
    // Blanks, an optional sign, then digits up to the first other character; no digits give 0.
    e.MaxLen = static_cast<int16_t>(std::atoi(ReadSTR(388, 373, "30", 3).c_str()));
  } else {
    TextBox(380, 370, 40, 12, "Auto");
    e.MaxLen = 0;
  }
  ++LstInd;
}
