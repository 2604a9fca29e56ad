// Stand-in for the icons and pictures until they land.
#include "gui/drawing.h"

void ArrowICO(int, int) {}
void PenICO(int, int, int) {}
void MarkerICO(int, int, int) {}
void KeyICO(int, int) {}
void PrintICO(int, int) {}
void ModiICO(int, int) {}
void ViewICO(int, int) {}
void NewICO(int, int) {}
void DelICO(int, int) {}
void WebICO(int, int) {}
void MailICO(int, int) {}
void array(int, int, int, int, int, int) {}
void linklist(int, int, int, int, int) {}
