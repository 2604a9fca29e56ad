// Text rendering: placeholder until the font tables land; draws nothing.
#include "gui/text.h"

void DrawText(int, int, int, int, const char*, int) {}
