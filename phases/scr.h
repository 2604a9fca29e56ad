// Unit SCR: the main menu design phase.
#pragma once

int ScrDesign();
void MenuColor(int MenuC);
void MenuText(int TxtX, int TxtY, int TxtC);
