// The design model: every choice the user makes about the program to be generated.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct RecEle {
  int16_t No;      // slot index + 1 while in use, 0 when free
  char Name[13];   // declare name
  char Desc[13];   // description
  char Type[8];    // Pascal type name
  int16_t MaxLen;  // typed length for String, else 0
};

struct DataScr {
  int16_t DStrucType;  // 0 linked list, 1 array
  int16_t SingleList;  // 1 single, 0 double linked list
  int16_t ArrMax;      // array size
};

struct ScrClass {
  int16_t MenuColor;
  int16_t TxtColor;
  int16_t BorderColor;
  int16_t BorderTxtColor;
  int16_t MenuBKColor;
  char MenuAskTxt[26];
  char AuthorTxt[34];
  char TitleTxt[34];
};

constexpr int kMaxElements = 10;
constexpr int kModuleCount = 7;
// Module flags: 0 selected, 1 not selected.
enum ModuleIndex { kAddNew = 0, kView = 1, kModify = 2, kPrint = 3, kDelete = 4, kAbout = 5, kQuit = 6 };

// The Pascal types an element may have (its Type), in the order the type selector steps through them.
constexpr int kRecTypeCount = 7;
enum RecTypeIndex { kBoolean, kChar, kInteger, kLongint, kReal, kString, kWord };
inline constexpr const char* RecType[kRecTypeCount] = {"Boolean", "Char",   "Integer", "Longint",
                                                       "Real",    "String", "Word"};
// The index of Type in RecType, or -1 for a text that is none of them.
int RecTypeOf(const char* Type);
// Whether Type is a whole number (Integer, Longint, Word) / a number (those and Real).
bool IsWholeType(const char* Type);
bool IsNumericType(const char* Type);
// The types as a list for a message: "Boolean, Char, ..., Word".
std::string RecTypeList();

extern RecEle EleLst[kMaxElements];
extern int16_t LstInd;
extern int16_t DBKey;
extern DataScr DStrucItem;
extern int16_t Opt[kModuleCount];
extern ScrClass ScrItem;
extern char PasFName[18];

// Copies src (nullptr: none) into the size bytes at dst, cut to size - 1 characters and terminated.
void CopyText(char* dst, std::size_t size, const char* src);
// Copies src into a fixed text of the model, cut to its width less one and always terminated.
template <std::size_t N>
void SetText(char (&dst)[N], const char* src) {
  CopyText(dst, N, src);
}

// The default design; called once per run by the driver.
void InitDataStruc();

// The author credit line of the default design (28 characters).
extern const char kDefaultAuthor[];
