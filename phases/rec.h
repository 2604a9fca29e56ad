// Unit REC: declare-name validation and the record element design phase.
#pragma once

struct RecEle;

// 1 when VarName is a valid new declare name; otherwise shows the matching error box and returns
// 0, -1, -2, -3 or -4.
int ValNamePass(const char* VarName);
// The same rules without the error box: the code for VarName as a new name after the UsedCount
// elements of Used.
int DeclareNameCode(const char* VarName, const RecEle* Used, int UsedCount);
int RecElementDesign();
void AddNewItem();
