// Declare-name validation: the rules for a new field name and the reserved-word dictionary.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/datafile.h"
#include "core/struc.h"
#include "gui/comctrl.h"
#include "phases/rec.h"

namespace {
constexpr int kStx = 0x02;      // opens a comment line of the dictionary
constexpr int kTokenChars = 13;  // the reader's longest word; longer ones fall into pieces

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(unsigned char c) {
  return IsDigit(c) || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The dictionary's bytes while a ReservedWordsHeld lives (nullptr when no file was there).
bool g_holding = false;
std::unique_ptr<std::string> g_held;

// The dictionary to read words from: the file, or the bytes held from it; nullptr for none.
std::FILE* OpenDictionary() {
  if (!g_holding) return OpenDataFile("RWord.dic", "r");
  if (!g_held || g_held->empty()) return nullptr;  // an empty dictionary lists no word
  return fmemopen(g_held->data(), g_held->size(), "r");
}

// True when the dictionary lists the name. The dictionary is read from its start at every call, so
// a file changed while the program runs counts at once; a missing one lists nothing, and a read error
// ends the reading as the end of the file does.
bool IsReservedWord(const char* VarName) {
  std::FILE* dic = OpenDictionary();
  if (dic == nullptr) return false;
  bool match = false;
  char token[kTokenChars + 1];
  while (!match && !std::feof(dic) && !std::ferror(dic)) {
    const int first = std::fgetc(dic);
    if (first == kStx) {
      int c;
      do c = std::fgetc(dic);
      while (c != '\n' && c != EOF);
      continue;
    }
    // The byte goes back, so a word at the very start of the file or after a comment stays whole.
    if (first != EOF) std::ungetc(first, dic);
    if (std::fscanf(dic, "%13s", token) == 1 && strcasecmp(token, VarName) == 0) match = true;
  }
  std::fclose(dic);
  return match;
}

struct Message {
  NameCode code;
  const char* upper;
  const char* lower;
};

const Message kMessages[] = {
    {kNameEmpty, "Declare Name must at least", "   have one character."},
    {kNameLeadingDigit, "First Character must NOT be", "        NUMERIC !"},
    {kNameBadCharacter, "Invalid Character Appear in", "      Declare Name !"},
    {kNameReserved, " Declare Name must NOT same ", "as any PASCAL Reserved Word !"},
    {kNameRepeated, " Duplication of declaration  ", "    name is NOT allowed !"},
};
}  // namespace

ReservedWordsHeld::ReservedWordsHeld() : outermost_(!g_holding) {
  if (!outermost_) return;
  g_holding = true;
  std::FILE* dic = OpenDataFile("RWord.dic", "r");
  if (dic == nullptr) return;
  g_held = std::make_unique<std::string>();
  char buf[4096];
  // A read error ends the dictionary there, as it ends the reading of the file.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, dic)) > 0;) g_held->append(buf, n);
  std::fclose(dic);
}

ReservedWordsHeld::~ReservedWordsHeld() {
  if (!outermost_) return;
  g_holding = false;
  g_held.reset();
}

int DeclareNameCode(const char* VarName, const RecEle* Used, int UsedCount) {
  int OK = kNameValid;
  if (VarName[0] == '\0')
    OK = kNameEmpty;
  else if (IsDigit(static_cast<unsigned char>(VarName[0])))
    OK = kNameLeadingDigit;
  if (OK != kNameEmpty)
    for (const char* p = VarName; *p != '\0'; ++p)
      if (!IsNameChar(static_cast<unsigned char>(*p))) OK = kNameBadCharacter;
  if (OK == kNameValid && IsReservedWord(VarName)) OK = kNameReserved;
  // Pascal identifiers ignore letter case: a name that differs only in case would declare the same
  // field twice in the generated record.
  if (OK != kNameEmpty)
    for (int i = 0; i < UsedCount && i < kMaxElements; ++i)
      if (strcasecmp(VarName, Used[i].Name) == 0) OK = kNameRepeated;
  return OK;
}

int ValNamePass(const char* VarName) {
  const int OK = DeclareNameCode(VarName, EleLst, LstInd);
  if (OK != kNameValid)
    for (const Message& m : kMessages)
      if (m.code == OK) ErrMsg(m.upper, m.lower);
  return OK;
}
