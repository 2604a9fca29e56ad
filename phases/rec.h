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
// While one lives, the reserved-word dictionary is the one read as it began: a check of many names
// at one moment (a design file's) reads the file once. Else every check reads it afresh.
class ReservedWordsHeld {
 public:
  ReservedWordsHeld();
  ~ReservedWordsHeld();
  ReservedWordsHeld(const ReservedWordsHeld&) = delete;
  ReservedWordsHeld& operator=(const ReservedWordsHeld&) = delete;

 private:
  bool outermost_;
};
int RecElementDesign();
void AddNewItem();
