// Unit DAT: the data structure design phase.
#pragma once

int DataStrucDesign();
void LinkListDesign();
void ArrayDesign();
// 1 when every character is a decimal digit (empty passes); else shows the error box and gives 0.
int IsNum(const char* ChkStr);
