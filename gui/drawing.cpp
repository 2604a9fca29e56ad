// Stand-in for the icons until they land.
#include "gui/drawing.h"

void WebICO(int, int) {}
void MailICO(int, int) {}
