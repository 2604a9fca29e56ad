// Drawing of the data structure screen, shared by its key loop and its explanation panels.
#pragma once
#include "gui/graphics.h"

// The screen's panels, and what their texts are erased to.
constexpr Colour kDatPanel = Cyan;


// The two option bars with their pictures; the bar of the given choice (0 list, 1 array) sunken.
void DrawStrucOptions(int DStrucType);
// Clears the hint line under the explanation and writes Hint there, plainly in black, small font.
void DrawStrucHint(int ClearW, int HintX, const char* Hint);
