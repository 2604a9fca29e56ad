// The screen's place and scale in a window, and the window's size limit.
#include "backends/window_view.h"

#include <algorithm>
#include <cmath>

WindowView FitView(int win_w, int win_h) {
  WindowView v;
  win_w = std::max(win_w, 1);
  win_h = std::max(win_h, 1);
  // Compared as win_w / 640 against win_h / 480, in integers.
  if (static_cast<long>(win_w) * kScreenH <= static_cast<long>(win_h) * kScreenW) {
    v.w = win_w;
    v.h = static_cast<int>(static_cast<long>(win_w) * kScreenH / kScreenW);
  } else {
    v.h = win_h;
    v.w = static_cast<int>(static_cast<long>(win_h) * kScreenW / kScreenH);
  }
  v.w = std::max(v.w, 1);
  v.h = std::max(v.h, 1);
  v.x = (win_w - v.w) / 2;
  v.y = (win_h - v.h) / 2;
  return v;
}

namespace {
// The first of n window pixels that shows screen pixel c of size pixels: the least k with
// k * size / n >= c.
int FirstShowing(int c, int size, int n) {
  return static_cast<int>((static_cast<long>(c) * n + size - 1) / size);
}
}  // namespace

void WindowSpan(const WindowView& v, int x0, int y0, int x1, int y1, int* l, int* t, int* r, int* b) {
  *l = v.x + FirstShowing(x0, kScreenW, v.w);
  *r = v.x + FirstShowing(x1, kScreenW, v.w);
  *t = v.y + FirstShowing(y0, kScreenH, v.h);
  *b = v.y + FirstShowing(y1, kScreenH, v.h);
}

bool LimitWindowSize(int* w, int* h) {
  const long area = static_cast<long>(*w) * *h;
  if (area <= kMaxWindowPixels) return false;
  const double f = std::sqrt(static_cast<double>(kMaxWindowPixels) / static_cast<double>(area));
  int nw = std::max(1, static_cast<int>(*w * f)), nh = std::max(1, static_cast<int>(*h * f));
  // Rounding may leave it a row over.
  while (static_cast<long>(nw) * nh > kMaxWindowPixels) {
    if (nw >= nh)
      --nw;
    else
      --nh;
  }
  *w = nw;
  *h = nh;
  return true;
}

int WholeScaleWithin(int w, int h) {
  int k = std::max(1, std::min(w / kScreenW, h / kScreenH));
  while (k > 1 && static_cast<long>(kScreenW * k) * (kScreenH * k) > kMaxWindowPixels) --k;
  return k;
}
