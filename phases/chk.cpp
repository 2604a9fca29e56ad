// Stand-in for the start-up check until it lands: waits for one key.
#include "phases/chk.h"

#include "gui/graphics.h"

void ChkFiles() { getch(); }
