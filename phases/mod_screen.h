// Drawing of the module selection screen: tiles and check list, placed by module index.
#pragma once
#include "gui/graphics.h"

// The screen's panels, and what a description, a tile's frame or a mark is erased to.
constexpr Colour kModPanel = LightBlue;


// Top-left of the check list marker of module Index (0 to 5).
int MarkerX(int Index);
int MarkerY(int Index);
// The panels, key help, titles, the six tiles and the check list, from the current flags.
void DrawModuleScreen();
