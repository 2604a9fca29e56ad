// The design screens' shared drawing shapes.
#include "phases/phase_frame.h"

#include "gui/graphics.h"
#include "gui/gui12h.h"

void Panel(int X, int Y, int W, int H, int Col) {
  Win(X, Y, W, H, Col);
  Box(X, Y, W, H, 15);
}

void KeyLegend(std::initializer_list<KeyHint> Hints) {
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  for (const KeyHint& H : Hints) {
    Shadow(H.Key, H.KeyX, H.KeyY, 11);
    Shadow(H.Does, H.DoesX, H.DoesY, 15);
  }
}

void PhaseTitle(const char* Title, int X, int Y) {
  settextstyle(GOTHIC_FONT, HORIZ_DIR, 0);
  Shadow(Title, X, Y, 15);
}
