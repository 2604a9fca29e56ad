// Unit REC: declare-name validation and the record element design phase.
#pragma once

struct RecEle;

// What the declare-name rules say of a name: valid, or the rule it breaks (the box's message, and a
// design file's refusal, are chosen by it).
enum NameCode {
  kNameValid = 1,
  kNameEmpty = 0,
  kNameLeadingDigit = -1,
  kNameBadCharacter = -2,
  kNameReserved = -3,
  kNameRepeated = -4,
};

// kNameValid when VarName is a valid new declare name; otherwise shows the matching error box and
// returns the code of the rule it breaks.
int ValNamePass(const char* VarName);
// The same rules without the error box: the code for VarName as a new name after the UsedCount
// elements of Used.
int DeclareNameCode(const char* VarName, const RecEle* Used, int UsedCount);
int RecElementDesign();
void AddNewItem();
