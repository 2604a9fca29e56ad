// The main menu design phase: three texts and five colours with a live preview.
#include "phases/scr.h"

#include "core/struc.h"
#include "gui/comctrl.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "gui/pc_keys.h"
#include "phases/phase_frame.h"
#include "phases/phase_keys.h"
#include "phases/scr_preview.h"

namespace {
// The screen's panels, and what the field marker is erased to.
constexpr Colour kScrPanel = Magenta;

// Runs the main menu design: fields 0 to 2 are the texts and 3 to 7 the colours, and MovPtr
// carries that number through the marker, the editors and the swatches. DrawScreen paints form and
// preview from ScrItem; PhaseKeys then calls Wait, Move and EditField. An edit goes into ScrItem
// at once and is followed by a repaint of the preview parts it touches, so Esc does not take it
// back.
const KeyHint kKeys[3] = {{"<Arrow Keys>", 93, 343, "Move Option", 96, 358},
                          {"<Spacebar>", 203, 343, "Change", 213, 358},
                          {"<Alt>+<N>", 320, 343, "Proceed Next", 306, 358}};

const PanelBox kPanels[2] = {{60, 110, 490, 210}, {60, 330, 350, 50}};

void DrawScreen() {
  PhaseFrame(kPanels, kScrPanel, kKeys, "Main Menu Design", 195, 60);

  Win(420, 250, 180, 160, LightGray);
  Box3D(420, 250, 180, 160, 1);
  Win(439, 278, 141, 104, ScrItem.MenuBKColor);
  Box3D(439, 269, 142, 122, 0);
  Win(560, 395, 6, 3, LightGreen);
  Box(560, 395, 6, 3, Black);
  MenuColor(ScrItem.MenuColor);
  MenuText(420, 250, ScrItem.TxtColor);

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  Shadow("Program Title", 115, 145, LightCyan);
  Shadow("Author Name", 115, 166, LightCyan);
  Shadow("Menu Prompt", 115, 186, LightCyan);
  Shadow("BackGround Color", 135, 214, LightCyan);
  Shadow("Border Color", 135, 232, LightCyan);
  Shadow("Border Text Color", 135, 253, LightCyan);
  Shadow("Menu Color", 135, 271, LightCyan);
  Shadow("Menu Text Color", 135, 289, LightCyan);

  TextBox(235, 143, 273, 12, ScrItem.TitleTxt);
  TextBox(235, 164, 273, 12, ScrItem.AuthorTxt);
  TextBox(235, 184, 208, 12, ScrItem.MenuAskTxt);

  for (int f = 3; f <= 7; ++f) Swatch(f);

  PreviewTitle();
  PreviewAuthor();
  settextstyle(SMALL_FONT, HORIZ_DIR, 2);
  setcolor(ScrItem.TxtColor);
  PreviewPrompt();

  PreviewTopBar();
  PreviewBottomBar();
  PreviewTitle();
  PreviewAuthor();
}

// The text fields stand 20 pixels apart and the colours 19: field 2 gives 185, field 3 gives 158 +
// 57 = 215.
int MarkerY(int MovPtr) { return MovPtr <= 2 ? 145 + 20 * MovPtr : 158 + 19 * MovPtr; }

void Marker(int MovPtr, int Colour) {
  setcolor(Colour);
  outtextxy(95, MarkerY(MovPtr), "\x10");
}

// The colour picker of each colour field opens at a place of its own.
struct ColourField {
  int16_t* member;
  int pickX, pickY;
};

void EditColour(int MovPtr) {
  // The three empty entries let the field number index the table directly; EditField sends only 3
  // to 7 here, so their null member is not written through.
  const ColourField kFields[8] = {{},
                                  {},
                                  {},
                                  {&ScrItem.MenuBKColor, 275, 214},
                                  {&ScrItem.BorderColor, 245, 232},
                                  {&ScrItem.BorderTxtColor, 285, 253},
                                  {&ScrItem.MenuColor, 225, 271},
                                  {&ScrItem.TxtColor, 265, 289}};
  const ColourField& f = kFields[MovPtr];
  const int Chosen = SelectColor(f.pickX, f.pickY);
  if (Chosen < 0) return;  // cancelled: the colour stays and nothing is redrawn
  *f.member = static_cast<int16_t>(Chosen);
  Swatch(MovPtr);
  switch (MovPtr) {
    case 3:
      // The background fill wipes the menu box, lines and prompt, so they are redrawn with it.
      PreviewScreenArea();
      break;
    case 4:
      PreviewTopBar();
      PreviewBottomBar();
      PreviewTitle();
      PreviewAuthor();
      break;
    case 5:
      PreviewTitle();
      PreviewAuthor();
      break;
    case 6:
      // The box fill covers the lines and prompt, and MenuText has to come before PreviewPrompt,
      // which draws in the font and colour it leaves.
      MenuColor(ScrItem.MenuColor);
      MenuText(420, 250, ScrItem.TxtColor);
      PreviewPrompt();
      break;
    default:
      MenuText(420, 250, ScrItem.TxtColor);
      PreviewPrompt();
      break;
  }
}

void EditField(int MovPtr) {
  switch (MovPtr) {
    case 0:
      SetText(ScrItem.TitleTxt, ReadSTR(240, 146, ScrItem.TitleTxt, 33).c_str());
      PreviewTopBar();
      PreviewTitle(3);
      break;
    case 1:
      SetText(ScrItem.AuthorTxt, ReadSTR(240, 167, ScrItem.AuthorTxt, 33).c_str());
      PreviewBottomBar();
      PreviewAuthor();
      break;
    case 2:
      SetText(ScrItem.MenuAskTxt, ReadSTR(240, 187, ScrItem.MenuAskTxt, 25).c_str());
      // The whole area is repainted because a shorter prompt would leave the ends of the old one.
      PreviewScreenArea();
      break;
    default:
      EditColour(MovPtr);
      break;
  }
}
}  // namespace

int ScrDesign() {
  int MovPtr = 0;

  DrawScreen();
  const auto Wait = [&] {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
    while (!kbhit()) {
      Marker(MovPtr, Yellow);
      if (!kbhit()) delay(200);
      Marker(MovPtr, Black);
      if (!kbhit()) delay(150);
    }
    Marker(MovPtr, kScrPanel);
  };
  const auto Move = [&](int Scan) {
    if (Scan == kScanUp) MovPtr = MovPtr == 0 ? 7 : MovPtr - 1;
    if (Scan == kScanDown) MovPtr = MovPtr == 7 ? 0 : MovPtr + 1;
  };
  return PhaseKeys(Wait, Move, [&] { EditField(MovPtr); });
}
