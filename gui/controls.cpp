// Stand-in for the selector, radio button and check box until they land.
#include "gui/graphics.h"
#include "gui/gui12h.h"

std::string ComboBox(int, int, int, const char* const* Opt, int OptCnt) {
  if (OptCnt <= 0) return "";
  while (getch() != 13) {
  }
  return Opt[0];
}
void OptBox(int, int, int) {}
void CheckBox(int, int, int) {}
