// The design model's invariants as one check, shared by the soak and the fault tests.
#pragma once
#include <strings.h>

#include <cstring>
#include <string>

#include "core/struc.h"

namespace model_check {

// Checks the global design model in one pass and describes the first rule it finds broken, so a
// test can compare the result with "" and print it on failure. Violation does the pass, with the
// small predicates here judging single texts. Its order matters: LstInd is checked before it
// splits the slots into used and free, and each text is checked for its terminator before it is
// compared or put into a message.
template <std::size_t N>
bool Terminated(const char (&s)[N]) {
  return std::memchr(s, '\0', N) != nullptr;
}

// The comparison is exact, case included: "String" passes and "string" does not.
inline bool IsTypeName(const char* t) {
  static const char* const kTypes[] = {"Boolean", "Char", "Integer", "Longint", "Real", "String", "Word"};
  for (const char* k : kTypes)
    if (std::strcmp(t, k) == 0) return true;
  return false;
}

// Plain ASCII ranges are used, so the locale has no influence. "Age_1" and "_x" pass; "1Age", "My
// Age" and the empty name do not.
inline bool IsDeclareName(const char* n) {
  if (n[0] == '\0' || (n[0] >= '0' && n[0] <= '9')) return false;
  for (const char* p = n; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// The first broken invariant, or "" when the model is sound. Between keys the element being entered
// (slot LstInd, numbered LstInd + 1 before it is complete) is allowed; with `settled` it is not.
inline std::string Violation(bool settled) {
  auto num = [](long v) { return std::to_string(v); };
  if (LstInd < 0 || LstInd > kMaxElements) return "LstInd " + num(LstInd) + " outside 0..10";
  for (int i = 0; i < kMaxElements; ++i) {
    const RecEle& e = EleLst[i];
    const std::string at = "slot " + num(i) + ": ";
    // Free slots are checked too, since a text without its end is dangerous to read wherever it
    // lies.
    if (!Terminated(e.Name) || !Terminated(e.Desc) || !Terminated(e.Type)) return at + "text not terminated";
    if (i < LstInd) {
      if (e.No != i + 1) return at + "in use but No " + num(e.No);
      if (!IsDeclareName(e.Name)) return at + "declare name \"" + e.Name + "\" is not an identifier";
      // Looking back at earlier slots is enough to compare each pair once. The comparison respects
      // case, so "Age" and "AGE" count as two names.
      for (int j = 0; j < i; ++j)
        if (std::strcmp(EleLst[j].Name, e.Name) == 0) return at + "declare name repeats slot " + num(j);
      if (e.Desc[0] == '\0') return at + "empty description";
      if (!IsTypeName(e.Type)) return at + "type \"" + e.Type + "\" not in the type list";
      const bool isString = strcasecmp(e.Type, "String") == 0;
      if (!isString && e.MaxLen != 0) return at + "MaxLen " + num(e.MaxLen) + " for a non-string";
      // The bounds are the widest numbers that three characters can write, the minus sign
      // included.
      if (isString && (e.MaxLen < -99 || e.MaxLen > 999)) return at + "MaxLen " + num(e.MaxLen) + " beyond 3 digits";
    } else if (e.No != 0 && !(!settled && i == LstInd && e.No == i + 1)) {
      return at + "free (LstInd " + num(LstInd) + ") but No " + num(e.No);
    }
  }
  // An empty list requires DBKey 0. Otherwise it is a slot index, so LstInd 3 allows 0 to 2.
  if (LstInd == 0 ? DBKey != 0 : (DBKey < 0 || DBKey >= LstInd))
    return "DBKey " + num(DBKey) + " names no used slot (LstInd " + num(LstInd) + ")";
  for (int i = 0; i < 6; ++i)
    if (Opt[i] != 0 && Opt[i] != 1) return "Opt[" + num(i) + "] is " + num(Opt[i]);
  if (Opt[6] != 0) return "Opt[6] is " + num(Opt[6]);
  if (DStrucItem.DStrucType != 0 && DStrucItem.DStrucType != 1) return "DStrucType " + num(DStrucItem.DStrucType);
  if (DStrucItem.SingleList != 0 && DStrucItem.SingleList != 1) return "SingleList " + num(DStrucItem.SingleList);
  if (DStrucItem.ArrMax < 0 || DStrucItem.ArrMax > 9999) return "ArrMax " + num(DStrucItem.ArrMax);
  const int16_t colours[] = {ScrItem.MenuColor, ScrItem.TxtColor, ScrItem.BorderColor, ScrItem.BorderTxtColor,
                             ScrItem.MenuBKColor};
  for (int16_t c : colours)
    if (c < 0 || c > 15) return "colour " + num(c) + " outside 0..15";
  if (!Terminated(ScrItem.MenuAskTxt) || !Terminated(ScrItem.AuthorTxt) || !Terminated(ScrItem.TitleTxt))
    return "menu text not terminated";
  if (!Terminated(PasFName)) return "PasFName not terminated";
  const std::size_t n = std::strlen(PasFName);
  // ".Pas" adds four characters to a name of 1 to 13, hence 5 to 17. The length is tested first,
  // so that PasFName + n - 4 cannot point before the array.
  if (n != 0 && (n < 5 || n > 17 || std::strcmp(PasFName + n - 4, ".Pas") != 0))
    return "PasFName \"" + std::string(PasFName) + "\" is not a name of 1 to 13 characters and \".Pas\"";
  return "";
}

}  // namespace model_check
