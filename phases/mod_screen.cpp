// The module selection screen: panels, the six module tiles and the check list.
#include "phases/mod_screen.h"

#include "core/struc.h"
#include "gui/drawing.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "phases/phase_frame.h"

namespace {
// Paints the module selection screen and tells where the check list markers stand.
// DrawModuleScreen lays the panels first, since texts, icons and tiles go on top of them, then
// walks the tile table and the check list. Both take their on or off state from Opt by module
// index, the same flags ModuleDesign toggles, so an index has to mean the same module in kTiles,
// TileIcon and kCheckNames.
struct Tile {
  int index;
  int labelX, labelY;
  const char* label;
  int bevelX, bevelY;
};
// In drawing order: left column top to bottom, then the right column.
const Tile kTiles[6] = {
    {0, 64, 173, "Add New", 54, 140}, {2, 66, 262, "Modify", 54, 230}, {4, 66, 352, "Delete", 54, 320},
    {1, 533, 173, "View", 515, 140},  {3, 533, 262, "Print", 515, 230}, {5, 533, 352, "About", 515, 320},
};

void TileIcon(int Index) {
  switch (Index) {
    case 0: NewICO(76, 150); break;
    case 2: ModiICO(77, 238); break;
    case 4: DelICO(76, 328); break;
    case 1: ViewICO(535, 147); break;
    case 3: PrintICO(536, 242); break;
    // Index 5 lands here. Its gothic font stays set, so the caller has to choose the label font
    // again.
    default:
      settextstyle(GOTHIC_FONT, HORIZ_DIR, 4);
      Shadow("?", 538, 318, LightRed);
      break;
  }
}

const KeyHint kKeys[3] = {{"<Arrow Keys>", 173, 368, "Move Option", 176, 380},
                          {"<Spacebar>", 278, 368, "Select/Unselect", 268, 380},
                          {"<Alt>+<N>", 385, 368, "Proceed Next", 376, 380}};
const PanelBox kPanels[4] = {{34, 110, 100, 290}, {154, 110, 320, 225}, {494, 110, 100, 290}, {154, 360, 320, 40}};

const char* const kCheckNames[6] = {"Add New", "View", "Modify", "Print", "Delete", "About"};
}  // namespace

int MarkerX(int Index) { return Index % 2 == 0 ? 220 : 350; }
// Two modules share a row: index 3 gives x 350 and y 265 + 20 * 1 = 285.
int MarkerY(int Index) { return 265 + 20 * (Index / 2); }

void DrawModuleScreen() {
  PhaseFrame(kPanels, kModPanel, kKeys, "Program Module Option", 150, 50);
  settextstyle(GOTHIC_FONT, HORIZ_DIR, 2);
  Shadow("Module Description", 230, 140, LightGreen);

  for (const Tile& t : kTiles) {
    TileIcon(t.index);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    Shadow(t.label, t.labelX, t.labelY, LightCyan);
    Box3D(t.bevelX, t.bevelY, 60, 50, Opt[t.index]);
  }

  settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  Shadow("Modules Selection Check List", 200, 235, LightCyan);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  setcolor(White);
  for (int i : {0, 2, 4, 1, 3, 5}) {
    outtextxy(MarkerX(i) + 15, MarkerY(i) - 5, kCheckNames[i]);
    MarkerICO(MarkerX(i), MarkerY(i), Opt[i] == 0 ? 1 : 0);
  }
}
