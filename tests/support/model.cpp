// Setting the design model from the tests.
#include "tests/support/model.h"

#include <cstring>

#include "codegen/module_letters.h"
#include "core/merge_base.h"
#include "core/model_json.h"
#include "core/struc.h"

void ClearModel() {
  std::memset(EleLst, 0, sizeof EleLst);
  LstInd = DBKey = 0;
  std::memset(&DStrucItem, 0, sizeof DStrucItem);
  std::memset(Opt, 0, sizeof Opt);
  std::memset(&ScrItem, 0, sizeof ScrItem);
  std::memset(PasFName, 0, sizeof PasFName);
  MergeBases.clear();
  DesignNote.clear();
  DesignFileInUse = false;
}

std::string DefaultJson() {
  InitDataStruc();
  return ModelToJson();
}

std::string TypicalDesign() {
  InitDataStruc();
  EleLst[1] = {2, "Age", "Student Age", "Integer", 0};
  LstInd = 2;
  DStrucItem.DStrucType = 1;
  DStrucItem.ArrMax = 50;
  SetText(PasFName, "STUDENT.Pas");
  return ModelToJson();
}

void SelectModules(const std::string& letters) {
  // In Opt 0 means selected and 1 unselected, so all six start at 1 and each letter found clears
  // its flag.
  for (int i = 0; i < 6; ++i) Opt[i] = 1;
  for (const char c : letters)
    if (const int m = MenuSectionModule(c); m >= 0 && m != kQuit) Opt[m] = 0;
}

void SetMenuColours(const int colours[5]) {
  ScrItem.MenuColor = static_cast<int16_t>(colours[0]);
  ScrItem.TxtColor = static_cast<int16_t>(colours[1]);
  ScrItem.BorderColor = static_cast<int16_t>(colours[2]);
  ScrItem.BorderTxtColor = static_cast<int16_t>(colours[3]);
  ScrItem.MenuBKColor = static_cast<int16_t>(colours[4]);
}

void ClearElements() {
  for (RecEle& e : EleLst) e = RecEle{};
  LstInd = 0;
}

void AddElement(const std::string& name, const std::string& type, const std::string& desc, int maxLen) {
  RecEle& e = EleLst[LstInd];
  // No is one more than the slot: the first element goes into slot 0 with No 1. The caller must
  // leave LstInd below the size of EleLst.
  e.No = static_cast<int16_t>(++LstInd);
  SetText(e.Name, name.c_str());
  SetText(e.Type, type.c_str());
  SetText(e.Desc, desc.c_str());
  e.MaxLen = static_cast<int16_t>(maxLen);
}
