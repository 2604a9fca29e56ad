// The way from the summary to generation: the sliding picture, the warning and the file-name field.
#include <cstdlib>
#include <string>

#include "core/program_name.h"
#include "core/struc.h"
#include "gui/comctrl.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "phases/last_internal.h"

void SlideSpecPicture() {
  // The slide is decoration: without a buffer the dialog simply follows at once.
  const unsigned Size = imagesize(0, 0, 205, 195);
  void* Buf = Size ? std::malloc(Size) : nullptr;
  if (Buf == nullptr) return;
  for (int x = 240; x > 100;) {
    getimage(x, 200, x + 205, 395, Buf);
    x -= 10;
    putimage(x, 200, Buf, COPY_PUT);
    delay(20);
  }
  std::free(Buf);
}

void AskSourceFileName() {
  Win(315, 280, 265, 110, kPagePanel);
  Box(315, 280, 265, 110, White);
  Box(317, 282, 261, 106, White);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  setcolor(White);
  const char* const Warning[6] = {"Warning ! You are just one filename away",
                                  "from getting your specification being ",
                                  "transform into Pascal Source Code. Giving",
                                  "a Blank filename will cause the program",
                                  "ended without produce any program source",
                                  "code."};
  for (int i = 0; i < 6; ++i) outtextxy(330, 290 + 15 * i, Warning[i]);

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  Shadow("Source Code File Name", 350, 225, LightGreen);
  std::string Name;
  // A name that the compiler or Windows could not use is refused with its reason, and asked again.
  for (;;) {
    TextBox(360, 244, 110, 12, "");
    setcolor(Black);
    outtextxy(477, 247, ".PAS");
    Name = ReadSTR(363, 247, "", 13);
    if (Name.size() > 13) Name.resize(13);  // the field's limit, whatever the editor hands back
    const NameFault Fault = ProgramNameFault(Name);
    if (Fault.Why.empty()) break;
    ErrMsg(Fault.Upper, Fault.Lower);
  }
  if (!Name.empty()) Name += ".Pas";
  SetText(PasFName, Name.c_str());
}
