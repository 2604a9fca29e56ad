// Pieces of the design summary shared between its files: the detail pages and the way to generation.
#pragma once
#include "gui/graphics.h"

// The card under the tab strip and its open tab, which is one with it.
constexpr Colour kCardFace = LightGray;
// The panels of the detail pages and of the file-name box.
constexpr Colour kPagePanel = DarkGray;

// Detail pages drawn below the tab strip; each starts in the current text style and colour 0.
void RecordPage();
void FunctionPage();
void StructurePage();
void MenuPage();
void SpecPicturePage();

// Slides the sheet picture of page 4 140 pixels to the left; skipped when no buffer can be had.
void SlideSpecPicture();
// The warning box and the file-name field; stores the typed name with ".Pas" in PasFName, or "".
void AskSourceFileName();
