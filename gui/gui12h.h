// Toolkit unit GUI12H: graphics start-up, drawing primitives, the selector, radio button and check box.
#pragma once
#include <string>

// Starts graphics; on failure prints "Graphics error: ..." on standard output and gives false, and the
// entry point ends the program.
bool GDrv();

void Shadow(const char* Txt, int TxtX, int TxtY, int TxtCol);
void Box(int BoxX, int BoxY, int BoxW, int BoxH, int BoxCol);
void Box3D(int BoxX, int BoxY, int BoxW, int BoxH, int BoxFloat);
void Win(int Winx, int Winy, int Winw, int Winh, int WinCol);
void Win3D(int Winx, int Winy, int Winw, int Winh, int WinCol);
void TextBox(int Tx, int Ty, int Tw, int Th, const char* Txt);
void Button(const char* Btxt, int Bx, int By, int BFloat);
void ClrbyLine();

// Modal selector over OptCnt texts; returns the text shown when Enter is pressed ("" when OptCnt is 0).
std::string ComboBox(int Tx, int Ty, int Tw, const char* const* Opt, int OptCnt);
void OptBox(int IcoX, int IcoY, int Checked);
void CheckBox(int IcoX, int IcoY, int Checked);
