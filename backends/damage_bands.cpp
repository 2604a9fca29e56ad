// Changed bands between two frames.
#include "backends/damage_bands.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
long Area(const DamageBox& b) { return static_cast<long>(b.x1 - b.x0) * (b.y1 - b.y0); }

DamageBox Join(const DamageBox& a, const DamageBox& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
}  // namespace

int FindDamage(const ScreenRows& before, const ScreenRows& after, DamageBox out[kMaxDamageBoxes], int y0, int y1) {
  return FindDamageBy(
      [&before, &after](int y, int* x0, int* x1) {
        if (std::memcmp(before[y], after[y], kScreenW) == 0) return false;
        *x0 = 0;
        *x1 = kScreenW;
        while (before[y][*x0] == after[y][*x0]) ++*x0;
        while (before[y][*x1 - 1] == after[y][*x1 - 1]) --*x1;
        return true;
      },
      out, y0, y1);
}

int FindDamageBy(const std::function<bool(int y, int* x0, int* x1)>& Changed, DamageBox out[kMaxDamageBoxes],
                 int y0, int y1) {
  std::vector<DamageBox> bands;
  bool open = false;
  DamageBox band{};
  for (int y = std::max(y0, 0); y < std::min(y1, kScreenH); ++y) {
    int x0 = 0, x1 = 0;
    if (!Changed(y, &x0, &x1)) {
      if (open && y - band.y1 >= kDamageRowGap) {
        bands.push_back(band);
        open = false;
      }
      continue;
    }
    if (!open) {
      band = {x0, y, x1, y + 1};
      open = true;
    } else {
      band.x0 = std::min(band.x0, x0);
      band.x1 = std::max(band.x1, x1);
      band.y1 = y + 1;
    }
  }
  if (open) bands.push_back(band);
  // Bands run top to bottom, so only neighbours can join without covering a third band.
  while (bands.size() > static_cast<size_t>(kMaxDamageBoxes)) {
    size_t best = 0;
    long best_cost = -1;
    for (size_t i = 0; i + 1 < bands.size(); ++i) {
      const long cost = Area(Join(bands[i], bands[i + 1])) - Area(bands[i]) - Area(bands[i + 1]);
      if (best_cost < 0 || cost < best_cost) {
        best = i;
        best_cost = cost;
      }
    }
    bands[best] = Join(bands[best], bands[best + 1]);
    bands.erase(bands.begin() + static_cast<long>(best) + 1);
  }
  std::copy(bands.begin(), bands.end(), out);
  return static_cast<int>(bands.size());
}
