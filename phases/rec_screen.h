// Drawing of the record element screen, shared by its key loop and the element entry.
#pragma once

// The fixed part of the screen: title, list columns, legend and the empty entry panel.
void DrawRecScreen();
// Clears the list columns and draws every used slot; returns the number of rows drawn.
int DrawRecList();
