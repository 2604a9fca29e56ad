// Toolkit unit COMCTRL: the line editor and the two modal dialogs.
#pragma once
#include <string>

// Edits a line of at most MaxCh characters at (strX, strY); the initial text on Esc.
std::string ReadSTR(int strX, int strY, const char* str, int MaxCh);
// Two-line error box with a beep, until a key is pressed; the screen under it is put back.
void ErrMsg(const char* Msg1, const char* Msg2);
// 4 x 4 colour picker with its panel at (Cx, Cy); the chosen colour, or -1 on Esc.
int SelectColor(int Cx, int Cy);
