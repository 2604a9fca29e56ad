// The program driver: start the screen, check the data files, draw the frame, run the phases.
#include "driver/main.h"

#include "codegen/code.h"
#include "core/model_json.h"
#include "core/struc.h"
#include "gui/backend.h"
#include "gui/drawing.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "phases/chk.h"
#include "phases/dat.h"
#include "phases/last.h"
#include "phases/mod.h"
#include "phases/rec.h"
#include "phases/scr.h"

const char kMakerWeb[] = "http://www.torvane.example";
const char kMakerMail[] = "team@torvane.example";

namespace {
bool Ready = false;
int Phase = 0;
}  // namespace

bool ModelReady() { return Ready; }
int CurrentPhase() { return Phase; }

int TorvaneMain(const Design* Start, int FirstPhase) {
  Ready = false;
  Phase = 0;
  registerbgifont(gothic_font);
  registerbgifont(small_font);
  registerbgidriver(EGAVGA_driver);
  if (!GDrv()) return 1;
  ChkFiles();

  settextstyle(SMALL_FONT, HORIZ_DIR, 0);
  WebICO(100, 450);
  Shadow(kMakerWeb, 130, 450, LightGreen);
  MailICO(400, 452);
  Shadow(kMakerMail, 430, 450, LightGreen);

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  Shadow("Torvane for Pascal", 20, 20, LightGreen);

  if (Start)
    PutDesign(*Start);
  else
    InitDataStruc();
  Ready = true;

  int16_t NextPhase = 1;
  int (*const phases[])() = {RecElementDesign, DataStrucDesign, ModuleDesign, ScrDesign, DesignSummary};
  for (int i = 0; i < 5; ++i) {
    if (!NextPhase || i + 1 < FirstPhase) continue;
    Phase = i + 1;
    NextPhase = static_cast<int16_t>(phases[i]());
  }
  if (NextPhase) {
    Phase = 6;
    GenerateCode();
  }

  closegraph();
  return 0;
}

int RunTorvane(const Design* Start, bool* Ended) {
  *Ended = false;
  try {
    return TorvaneMain(Start);
  } catch (const ProgramEnd&) {
    closegraph();
    *Ended = true;
    return 0;
  }
}
