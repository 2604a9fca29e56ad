// The design screens' shared drawing shapes.
#include "phases/phase_frame.h"

#include "gui/graphics.h"
#include "gui/gui12h.h"

// Draws the design screens' common shapes from basic rectangle and text calls; a panel is filled
// before it is outlined so the border stays visible.
void Panel(int X, int Y, int W, int H, int Col) {
  Win(X, Y, W, H, Col);
  Box(X, Y, W, H, White);
}

void KeyLegend(const KeyHint* Hints, std::size_t Count) {
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  for (std::size_t i = 0; i < Count; ++i) {
    Shadow(Hints[i].Key, Hints[i].KeyX, Hints[i].KeyY, LightCyan);
    Shadow(Hints[i].Does, Hints[i].DoesX, Hints[i].DoesY, White);
  }
}

void PhaseTitle(const char* Title, int X, int Y) {
  // This font stays set, so callers choose their own before further text.
  settextstyle(GOTHIC_FONT, HORIZ_DIR, 0);
  Shadow(Title, X, Y, White);
}
