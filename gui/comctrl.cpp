// Stand-in for the line editor and dialogs until they land.
#include "gui/comctrl.h"

#include "gui/graphics.h"

// Nothing is drawn here; getch blocks for each key, and text is edited only at its end, in a copy
// that Esc discards.
std::string ReadSTR(int, int, const char* str, int MaxCh) {
  std::string s = str;
  for (;;) {
    const int k = getch();
    if (k == 13) return s;
    if (k == 27) return str;
    if (k == 0) {
      // Drops the scan code, which would otherwise be typed as text.
      getch();
    } else if (k == 8) {
      if (!s.empty()) s.pop_back();
    } else if (static_cast<int>(s.size()) < MaxCh) {
      s += static_cast<char>(k);
    }
  }
}
void ErrMsg(const char*, const char*) { getch(); }
int SelectColor(int, int) {
  for (;;) {
    const int k = getch();
    if (k == 13 || k == 32) return 0;
    if (k == 27) return -1;
  }
}
