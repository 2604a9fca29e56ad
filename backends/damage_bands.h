// The parts of the screen that changed between two frames, as a few rectangles to redraw.
#pragma once
#include <cstdint>
#include <functional>

#include "gui/framebuffer.h"

// Screen pixels [x0, x1) x [y0, y1).
struct DamageBox {
  int x0, y0, x1, y1;
};

// At most this many boxes per frame: each is one more rectangle for the window system.
constexpr int kMaxDamageBoxes = 8;
// Changed rows with at most this many unchanged rows between them go into one box.
constexpr int kDamageRowGap = 8;

using ScreenRows = uint8_t[kScreenH][kScreenW];

// Fills out with the boxes that cover every pixel where before and after differ and returns how many
// (0 when none does). Each box is a band of rows as wide as its changes. When there are more bands than
// kMaxDamageBoxes, the neighbours whose joined box adds the fewest unchanged pixels are joined first.
// Only rows [y0, y1) are looked at: the caller knows that the others are alike.
int FindDamage(const ScreenRows& before, const ScreenRows& after, DamageBox out[kMaxDamageBoxes], int y0 = 0,
               int y1 = kScreenH);
// The same, with what changed in a row told by Changed(y, &x0, &x1): true when row y differs, with
// [x0, x1) covering its changes.
int FindDamageBy(const std::function<bool(int y, int* x0, int* x1)>& Changed, DamageBox out[kMaxDamageBoxes],
                 int y0 = 0, int y1 = kScreenH);
