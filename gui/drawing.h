// Toolkit unit DRAWING: the icons and the two data structure pictures.
#pragma once

void ArrowICO(int IcoX, int IcoY);
void PenICO(int IcoX, int IcoY, int Clr);
void MarkerICO(int IcoX, int IcoY, int value);
void KeyICO(int IcoX, int IcoY);
void PrintICO(int IcoX, int IcoY);
void ModiICO(int IcoX, int IcoY);
void ViewICO(int IcoX, int IcoY);
void NewICO(int IcoX, int IcoY);
void DelICO(int IcoX, int IcoY);
void WebICO(int IcoX, int IcoY);
void MailICO(int IcoX, int IcoY);
void array(int ax, int ay, int acol, int arow, int ac, int ThriD);
void linklist(int lx, int ly, int lcol, int lc, int ThriD);
