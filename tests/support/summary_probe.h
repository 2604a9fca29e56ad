// Reading the summary's tab strip and detail page back from the screen, for the summary tests.
#pragma once
#include <string>

#include "gui/framebuffer.h"

// Look of tab k: 'R' raised, 'B' lowered on the block left from an earlier raise, 'N' lowered on black.
inline char TabLook(int k) {
  const auto& p = Screen().px;
  const int x = 40 + 140 * k;
  if (p[145][x + 1] == 15 && p[146][x + 1] == 7 && p[165][x + 1] == 7 && p[164][x] == 15) return 'R';
  if (p[147][x + 1] != 0 || p[150][x + 1] != 15 || p[163][x + 1] != 0 || p[165][x + 1] != 15) return '?';
  if (p[152][x + 1] == 7 && p[152][x] == 15) return 'B';
  if (p[152][x + 1] == 0 && p[152][x] == 0) return 'N';
  return '?';
}

inline std::string TabStripLook() {
  std::string s;
  for (int k = 0; k < 4; ++k) s += TabLook(k);
  return s;
}

// The detail page on the screen: 0 to 3 by the raised tab, 4 for the design sheet, 5 for the
// empty panel, -1 for anything else.
inline int PageShown() {
  const std::string look = TabStripLook();
  const auto raised = look.find('R');
  if (raised != std::string::npos) return look.find('R', raised + 1) == std::string::npos ? int(raised) : -1;
  const auto& p = Screen().px;
  if (p[201][241] == 15 && p[300][335] == 1) return 4;
  for (int y = 166; y <= 414; ++y)
    for (int x = 31; x <= 599; ++x)
      if (p[y][x] != 7) return -1;
  return 5;
}
