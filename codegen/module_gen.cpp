// Module generator: the chosen data structure's section of Module.res, with the selected modules, to ProgMod.tmp.
#include "codegen/code.h"
#include "codegen/module_letters.h"
#include "codegen/template_ext.h"
#include "codegen/template_io.h"
#include "core/struc.h"

namespace {
bool SectionSelected(int Cmd) {
  const bool IsList = DStrucItem.DStrucType == 0;
  switch (Cmd) {
    case '1': return IsList && DStrucItem.SingleList != 0;
    case '2': return IsList && DStrucItem.SingleList == 0;
    case '3': return DStrucItem.DStrucType == 1;
    default: return false;
  }
}

// Looks for the design's section; false when the template ends first.
bool FindSection(TemplateIn& In, int& F_Ch) {
  for (;;) {
    if (F_Ch != kStx) F_Ch = In.Get();
    if (F_Ch == kEnd) return false;
    if (F_Ch != kStx) continue;
    F_Ch = In.Get();
    if (F_Ch == kEnd || F_Ch == '#') return false;
    if (F_Ch == '*') In.DropLine();
    if (SectionSelected(F_Ch)) return true;
  }
}

// Copies the selected section up to the end of the template (or of a block's body).
void CopySection(TemplateIn& In, TmpOut& Out, TemplateExt& X, int& F_Ch) {
  for (;;) {
    F_Ch = F_Ch == kStx ? In.Get() : In.NextCommand(Out);
    if (F_Ch == kEnd) return;
    if (F_Ch == '#') {
      if (!X.InBlock()) return;
      F_Ch = 0;  // a block's body cannot end the template
      continue;
    }
    if (F_Ch == '[' && X.On()) {
      X.Block(In, true, [&] {
        int BodyCh = 0;
        CopySection(In, Out, X, BodyCh);
      });
      F_Ch = 0;
      continue;
    }
    if (X.Act(F_Ch, In, Out, true)) {
      F_Ch = 0;  // the copy goes on as for plain text
      continue;
    }
    const int Flag = ModuleSectionModule(F_Ch);
    const int WorkMode = Flag >= 0 && Opt[Flag] == 0;
    if (WorkMode) {
      F_Ch = 0;  // its text is copied up to the next STX, as the section's own text is
      continue;
    }
    if (F_Ch == '*') In.DropLine();
    // The skip ends only at an STX read by itself: first on a line or right behind the command. One
    // that opens an extension code does not end it: that line is passed over like text.
    while (F_Ch != kStx) {
      F_Ch = In.Get();
      if (F_Ch == kEnd) return;
      if (F_Ch == kStx && X.On() && TemplateExt::IsCode(In.Peek())) {
        In.Get();
        F_Ch = 0;
      }
      if (F_Ch != kStx) In.DropLine();
    }
  }
}

void Module(TemplateIn& In, TmpOut& Out, TemplateExt& X) {
  int F_Ch = 0;
  if (FindSection(In, F_Ch)) CopySection(In, Out, X, F_Ch);
}
}  // namespace

bool ModuleGenerator() { return GenerateFile("Module.res", "ProgMod.tmp", Module); }
std::string ModuleText(const std::string& Template) { return GenerateText(Template, Module); }
