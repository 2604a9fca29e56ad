// Stand-in for the phase until its screen lands: Alt+N goes on, Esc stops.
#include "phases/last.h"

#include "gui/graphics.h"

int DesignSummary() {
  for (;;) {
    const int k = getch();
    if (k == 27) return 0;
    if (k == 0 && getch() == 49) return 1;
  }
}
void SummaryLayout() {}
void ShowTabDetails(int) {}
