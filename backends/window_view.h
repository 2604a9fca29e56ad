// Where the 640 x 480 screen sits in a window of any size, which screen pixel each window pixel shows,
// and how large a window may grow.
#pragma once
#include "gui/framebuffer.h"

// The screen's place in a window, in window pixels: as large as the window allows with its
// proportion kept, centred; whole blocks when the window is a whole multiple, else a fractional scale.
struct WindowView {
  int x = 0, y = 0;
  int w = kScreenW, h = kScreenH;  // at least 1 x 1
};

WindowView FitView(int win_w, int win_h);

// The screen column or row that window column wx or row wy shows (nearest neighbour); wx and wy lie
// inside the view.
inline int ScreenColumnAt(const WindowView& v, int wx) { return (wx - v.x) * kScreenW / v.w; }
inline int ScreenRowAt(const WindowView& v, int wy) { return (wy - v.y) * kScreenH / v.h; }

// The window columns [*l, *r) and rows [*t, *b) that screen pixels [x0, x1) x [y0, y1) cover; empty
// when the view is smaller than the screen and skips them all.
void WindowSpan(const WindowView& v, int x0, int y0, int x1, int y1, int* l, int* t, int* r, int* b);

// A window holds at most as many pixels as a 3840 x 2160 one.
constexpr long kMaxWindowPixels = 3840L * 2160;
// Shrinks *w x *h, keeping its proportion, until it holds at most kMaxWindowPixels; true when it changed.
bool LimitWindowSize(int* w, int* h);
// The largest whole factor by which the screen fits a w x h area and the pixel limit, at least 1.
int WholeScaleWithin(int w, int h);
