// The letters by which the templates name the program modules: one table for the three generators.
#pragma once
#include "core/struc.h"

struct ModuleLetters {
  int Module;             // its flag in Opt (ModuleIndex)
  char Section;           // its section in the menu template
  bool InModuleTemplate;  // whether the module template has a section of the same letter for it
  char Condition;         // the template extension's condition that it is selected, or 0
};

constexpr ModuleLetters kModuleLetters[] = {
    {kAddNew, 'A', true, 'a'}, {kView, 'V', true, 'v'},    {kModify, 'M', true, 'm'}, {kPrint, 'P', false, 'p'},
    {kDelete, 'D', true, 'x'}, {kAbout, 'B', false, 'o'}, {kQuit, 'X', false, 0},
};

// A byte's module, as one of the lookups below gives it (-1 for none): the generators ask at every
// command, so each lookup is a table made at compile time.
struct ModuleOfByte {
  signed char Module[256];
  constexpr int operator()(int Byte) const { return static_cast<unsigned>(Byte) < 256 ? Module[Byte] : -1; }
};

// The table from the letters that LetterOf gives the modules (0: none for that module).
template <typename Fn>
constexpr ModuleOfByte LetterTable(Fn LetterOf) {
  ModuleOfByte T{};
  for (signed char& M : T.Module) M = -1;
  for (const ModuleLetters& L : kModuleLetters)
    if (LetterOf(L) != 0) T.Module[static_cast<unsigned char>(LetterOf(L))] = static_cast<signed char>(L.Module);
  return T;
}

// The module of a section letter of the menu template (A V M P D B X).
inline constexpr ModuleOfByte MenuSectionModule = LetterTable([](const ModuleLetters& L) { return L.Section; });
// The module of a section letter of the module template (A V M D).
inline constexpr ModuleOfByte ModuleSectionModule =
    LetterTable([](const ModuleLetters& L) { return L.InModuleTemplate ? L.Section : '\0'; });
// The module of a condition byte of the template extension (a v m p x o).
inline constexpr ModuleOfByte ConditionModule = LetterTable([](const ModuleLetters& L) { return L.Condition; });
