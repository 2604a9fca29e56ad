// The design model's globals and their defaults.
#include "core/struc.h"

#include <cstring>

// The match is exact, so "integer" gives -1 where "Integer" gives 2.
int RecTypeOf(const char* Type) {
  for (int i = 0; i < kRecTypeCount; ++i)
    if (std::strcmp(Type, RecType[i]) == 0) return i;
  return -1;
}

bool IsWholeType(const char* Type) {
  return std::strcmp(Type, RecType[kInteger]) == 0 || std::strcmp(Type, RecType[kLongint]) == 0 ||
         std::strcmp(Type, RecType[kWord]) == 0;
}

bool IsNumericType(const char* Type) { return IsWholeType(Type) || std::strcmp(Type, RecType[kReal]) == 0; }

std::string RecTypeList() {
  std::string List;
  for (int i = 0; i < kRecTypeCount; ++i) List += (i ? ", " : "") + std::string(RecType[i]);
  return List;
}

RecEle EleLst[kMaxElements];
int16_t LstInd;
int16_t DBKey;
DataScr DStrucItem;
int16_t Opt[kModuleCount];
ScrClass ScrItem;
char PasFName[18];

const char kDefaultAuthor[] = "(c) The Torvane Project 2026";
static_assert(sizeof kDefaultAuthor - 1 == 28, "the default credit line is 28 characters");

// Out of line: inlined into callers with a short literal, GCC's -O3 warns of reads past it that the
// terminator check rules out.
void CopyText(char* dst, std::size_t size, const char* src) {
  std::size_t i = 0;
  // The i + 1 < size test keeps a byte for the terminator: a 13-byte Name takes the 12 characters
  // of "VariableName" whole. size must be at least 1, since the terminator is written even when
  // src is null.
  for (; src != nullptr && i + 1 < size && src[i] != '\0'; ++i) dst[i] = src[i];
  dst[i] = '\0';
}

// PasFName is not set here; while it is empty, GenerateSourceFiles gives false.
void InitDataStruc() {
  ScrItem.MenuColor = 9;
  ScrItem.TxtColor = 15;
  ScrItem.MenuBKColor = 8;
  ScrItem.BorderColor = 7;
  ScrItem.BorderTxtColor = 0;
  SetText(ScrItem.TitleTxt, "A Skeleton Program");
  SetText(ScrItem.AuthorTxt, kDefaultAuthor);
  SetText(ScrItem.MenuAskTxt, "Enter your choice :");

  DStrucItem.DStrucType = 0;
  DStrucItem.ArrMax = 100;
  DStrucItem.SingleList = 1;

  // 0 means selected, so these select kAddNew, kView and kDelete and leave out kModify, kPrint and
  // kAbout.
  const int16_t defaults[6] = {0, 0, 1, 1, 0, 1};
  for (int i = 0; i < 6; ++i) Opt[i] = defaults[i];  // flag 6 keeps its 0

  // Every slot is emptied first, so that no earlier element survives; slot 0 then becomes the one
  // in use, its No being index + 1.
  for (RecEle& e : EleLst) {
    e.No = 0;
    e.Name[0] = e.Desc[0] = e.Type[0] = '\0';
    e.MaxLen = 0;
  }
  EleLst[0].No = 1;
  SetText(EleLst[0].Name, "VariableName");
  SetText(EleLst[0].Desc, "VariableDesc");
  SetText(EleLst[0].Type, RecType[kBoolean]);
  DBKey = 0;
  LstInd = 1;
}
