// Text rendering of the three fonts into the screen; used by outtextxy.
#pragma once

// Draws s with its top-left at (x, y) in the given font and size, painting glyph pixels only in colour;
// *Top and *Bottom (when given) get the first and last rows painted in (*Top > *Bottom when none was).
void DrawText(int font, int size, int x, int y, const char* s, int colour, int* Top = nullptr, int* Bottom = nullptr);
// Keeps the glyph pixels of every later text inside the inclusive rectangle (x1, y1)-(x2, y2), for
// texts that must not run out of a picture; UnclipText gives them the whole screen again.
void ClipText(int x1, int y1, int x2, int y2);
void UnclipText();
