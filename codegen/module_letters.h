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

// A byte's module, as one of the lookups below gives it: the generators ask at every command.
struct ModuleOfByte {
  signed char Module[256];
  constexpr int operator()(int Byte) const { return static_cast<unsigned>(Byte) < 256 ? Module[Byte] : -1; }
};

// The table of one kind of letter (Section, or Condition) of the modules for which Keep holds.
template <typename Letter, typename Keep>
constexpr ModuleOfByte LetterTable(Letter Of, Keep Holds) {
  ModuleOfByte T{};
  for (signed char& M : T.Module) M = -1;
  for (const ModuleLetters& L : kModuleLetters)
    if (Of(L) != 0 && Holds(L)) T.Module[static_cast<unsigned char>(Of(L))] = static_cast<signed char>(L.Module);
  return T;
}

// The module of a section letter of the menu template (A V M P D B X), or -1.
inline constexpr ModuleOfByte MenuSectionModule =
    LetterTable([](const ModuleLetters& L) { return L.Section; }, [](const ModuleLetters&) { return true; });
// The module of a section letter of the module template (A V M D), or -1.
inline constexpr ModuleOfByte ModuleSectionModule = LetterTable([](const ModuleLetters& L) { return L.Section; },
                                                         [](const ModuleLetters& L) { return L.InModuleTemplate; });
// The module of a condition byte of the template extension (a v m p x o), or -1.
inline constexpr ModuleOfByte ConditionModule =
    LetterTable([](const ModuleLetters& L) { return L.Condition; }, [](const ModuleLetters&) { return true; });
