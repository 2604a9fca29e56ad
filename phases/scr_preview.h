// The monitor preview of the main menu design screen, redrawn piece by piece after each change.
#pragma once

// Text centred on the monitor by its length: at 515 - 2 x length (Shift moves it further left).
void PreviewTitle(int Shift = 0);
void PreviewAuthor();
void PreviewPrompt();
// The top and bottom border bars.
void PreviewTopBar();
void PreviewBottomBar();
// The monitor's screen area with the menu box, menu lines and prompt on it.
void PreviewScreenArea();
// The colour swatch of field MovPtr (3 to 7).
void Swatch(int MovPtr);
