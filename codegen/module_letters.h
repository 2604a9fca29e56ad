// The letters by which the templates name the program modules: one table for the three generators.
#pragma once
#include "core/struc.h"

struct ModuleLetters {
  int Module;            // its flag in Opt (ModuleIndex)
  char Section;          // its section in the menu template
  bool InModuleTemplate;  // whether the module template has a section of the same letter for it
  char Condition;        // the template extension's condition that it is selected, or 0
};

constexpr ModuleLetters kModuleLetters[] = {
    {kAddNew, 'A', true, 'a'}, {kView, 'V', true, 'v'},    {kModify, 'M', true, 'm'}, {kPrint, 'P', false, 'p'},
    {kDelete, 'D', true, 'x'}, {kAbout, 'B', false, 'o'}, {kQuit, 'X', false, 0},
};

// The module of a section letter of the menu template (A V M P D B X), or -1.
inline int MenuSectionModule(int Letter) {
  for (const ModuleLetters& L : kModuleLetters)
    if (L.Section == Letter) return L.Module;
  return -1;
}

// The module of a section letter of the module template (A V M D), or -1.
inline int ModuleSectionModule(int Letter) {
  for (const ModuleLetters& L : kModuleLetters)
    if (L.InModuleTemplate && L.Section == Letter) return L.Module;
  return -1;
}

// The module of a condition byte of the template extension (a v m p x o), or -1.
inline int ConditionModule(int Letter) {
  for (const ModuleLetters& L : kModuleLetters)
    if (L.Condition != 0 && L.Condition == Letter) return L.Module;
  return -1;
}
