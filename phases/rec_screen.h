// Drawing of the record element screen, shared by its key loop and the element entry.
#pragma once
#include "gui/graphics.h"

// The screen's panels and column headings, and what the list columns are erased to.
constexpr Colour kRecPanel = Brown;


// The fixed part of the screen: title, list columns, legend and the empty entry panel.
void DrawRecScreen();
// Clears the list columns and draws every used slot; returns the number of rows drawn.
int DrawRecList();
