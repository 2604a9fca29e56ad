// Unit REC: declare-name validation and the record element design phase.
#pragma once

// 1 when VarName is a valid new declare name; otherwise shows the matching error box and returns
// 0, -1, -2, -3 or -4.
int ValNamePass(const char* VarName);
int RecElementDesign();
void AddNewItem();
