// Drawing shapes the design screens share: outlined panels, the key legend and the screen's title.
#pragma once
#include <cstddef>

#include "gui/graphics.h"

// Behind every screen's panels: what a mark or a panel outside them is erased to.
constexpr Colour kScreenBack = Black;

// A panel of colour Col inside a white outline.
void Panel(int X, int Y, int W, int H, int Col);

// One entry of a key legend: the key in light cyan and what it does in white, each at its place.
struct KeyHint {
  const char* Key;
  int KeyX, KeyY;
  const char* Does;
  int DoesX, DoesY;
};
// Draws the Count entries at Hints in order, in the small font.
void KeyLegend(const KeyHint* Hints, std::size_t Count);
template <std::size_t N>
void KeyLegend(const KeyHint (&Hints)[N]) {
  KeyLegend(Hints, N);
}

// The screen's title in white, in the gothic font.
void PhaseTitle(const char* Title, int X, int Y);

// Where a panel stands.
struct PanelBox {
  int X, Y, W, H;
};
// A design screen's frame, drawn in this order: its panels in colour Col, its key legend, its title.
template <std::size_t P, std::size_t K>
void PhaseFrame(const PanelBox (&Panels)[P], int Col, const KeyHint (&Keys)[K], const char* Title, int TitleX,
                int TitleY) {
  for (const PanelBox& B : Panels) Panel(B.X, B.Y, B.W, B.H, Col);
  KeyLegend(Keys);
  PhaseTitle(Title, TitleX, TitleY);
}
