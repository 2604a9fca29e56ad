// Text rendering of the three fonts into the screen; used by outtextxy.
#pragma once

// Draws s with its top-left at (x, y) in the given font and size, painting glyph pixels only in colour.
void DrawText(int font, int size, int x, int y, const char* s, int colour);
