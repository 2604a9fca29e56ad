// Menu generator: Menus.res to Menus.tmp (colours, texts, per-element lines, module sections).
#include "codegen/code.h"
#include "codegen/template_io.h"
#include "core/struc.h"

namespace {
struct MenuState {
  TemplateIn& In;
  TmpOut& Out;
  int tmpcnt = -1;
  // The typed texts as literal bodies, made once: the design does not change while it is written.
  std::string Desc[kMaxElements];
};

int SectionFlag(int Cmd) {
  switch (Cmd) {
    case 'A': return kAddNew;
    case 'B': return kAbout;
    case 'D': return kDelete;
    case 'M': return kModify;
    case 'P': return kPrint;
    case 'V': return kView;
    case 'X': return kQuit;
    default: return -1;
  }
}

// The commands that act alike at top level and inside a section; false for any other byte.
bool ElementCommand(MenuState& S, int Cmd) {
  switch (Cmd) {
    case '!':
      // No current element writes nothing.
      if (S.tmpcnt >= 0) S.Out.Write(S.Desc[S.tmpcnt]);
      return true;
    case '%':
      S.Out.Write("10");
      return true;
    case '*':
      S.In.DropLine();
      return true;
    case '+':
      ++S.tmpcnt;
      if (EleLst[S.tmpcnt].No == 0) S.In.DropLine();
      if (S.tmpcnt == kMaxElements - 1) S.tmpcnt = -1;
      return true;
    default:
      return false;
  }
}

// Copies a selected module section up to its '/'; false when the template ends inside it.
bool CopySection(MenuState& S) {
  S.tmpcnt = -1;
  for (;;) {
    S.In.CopyRun(S.Out);
    if (S.In.Get() == kEnd) return false;  // else the STX of a command
    const int Cmd = S.In.Get();
    if (Cmd == kEnd) return false;
    if (Cmd == '/') return true;
    ElementCommand(S, Cmd);
  }
}

// Skips a module section; its '/' counts only where a byte is read by itself.
bool SkipSection(MenuState& S) {
  for (;;) {
    const int F_Ch = S.In.Get();
    if (F_Ch == kEnd) return false;
    if (F_Ch != kStx) {
      S.In.DropLine();
      continue;
    }
    const int Cmd = S.In.Get();
    if (Cmd == kEnd) return false;
    if (Cmd == '/') return true;
  }
}
}  // namespace

bool MenuGenerator() {
  TemplateIn In("Menus.res");
  if (!In.IsOpen()) return true;
  TmpOut Out("Menus.tmp");
  if (!Out.IsOpen()) return false;
  MenuState S{In, Out, -1, {}};
  for (int i = 0; i < kMaxElements; ++i) S.Desc[i] = LiteralBody(EleLst[i].Desc);
  const std::string Title = LiteralBody(ScrItem.TitleTxt), Author = LiteralBody(ScrItem.AuthorTxt),
                    Prompt = LiteralBody(ScrItem.MenuAskTxt);
  for (bool EOS = false; !EOS;) {
    In.CopyRun(Out);
    if (In.Get() == kEnd) break;  // else the STX of a command
    const int Cmd = In.Get();
    if (Cmd == kEnd || Cmd == '#') break;
    if (ElementCommand(S, Cmd)) continue;
    const int Flag = SectionFlag(Cmd);
    if (Flag >= 0) {
      EOS = Opt[Flag] == 0 ? !CopySection(S) : !SkipSection(S);
      continue;
    }
    switch (Cmd) {
      case '1': Out.WriteNumber(ScrItem.MenuBKColor); break;
      case '2': Out.WriteNumber(ScrItem.BorderColor); break;
      case '3': Out.WriteNumber(ScrItem.MenuColor); break;
      case '4': Out.WriteNumber(ScrItem.BorderTxtColor); break;
      case '5': Out.Write(Title); break;
      case '6': Out.Write(Author); break;
      case '7': Out.WriteNumber(ScrItem.TxtColor); break;
      case '8': Out.Write(Prompt); break;
      default: break;
    }
  }
  // A template that failed while read gave only part of its text: that is no success.
  return Out.Close() && !In.Failed();
}
