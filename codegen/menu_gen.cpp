// Menu generator: Menus.res to Menus.tmp (colours, texts, per-element lines, module sections).
#include "codegen/code.h"
#include "codegen/module_letters.h"
#include "codegen/template_ext.h"
#include "codegen/template_io.h"
#include "core/struc.h"

namespace {
struct MenuState {
  TemplateIn& In;
  TmpOut& Out;
  TemplateExt& X;
  int tmpcnt = -1;
  // Set while the rest of the line on which '+' wrapped from slot 9 is read: '!' there still means
  // slot 9, whose description would else be lost.
  bool Wrapped9 = false;
  // The typed texts as literal bodies, made once: the design does not change while it is written.
  // Each as the templates' own commands write it, and (at 1) as the extension's programs do.
  std::string Desc[2][kMaxElements];
  std::string Title[2], Author[2], Prompt[2];
};

// A typed text's literal body: without the extension exactly as made, with it without empty pieces.
void WriteText(MenuState& S, const std::string& Body) {
  if (S.X.On())
    WriteLiteralBody(S.Out, S.In, Body);
  else
    S.Out.Write(Body);
}

// Copies the plain text up to the next command and returns its command byte, or kEnd.
int NextCommand(MenuState& S) {
  if (!S.Wrapped9) return S.In.NextCommand(S.Out);
  if (S.In.CopyRun(S.Out, true)) S.Wrapped9 = false;
  return S.In.Get() == kEnd ? kEnd : S.In.Get();
}

// The commands that act alike at top level and inside a section; false for any other byte.
bool ElementCommand(MenuState& S, int Cmd) {
  switch (Cmd) {
    case '!':
      // No current element writes nothing.
      if (S.tmpcnt >= 0) {
        WriteText(S, S.Desc[S.X.On()][S.tmpcnt]);
      } else if (S.Wrapped9) {
        WriteText(S, S.Desc[S.X.On()][kMaxElements - 1]);
      }
      return true;
    case '%':
      S.Out.Write("10");
      return true;
    case '*':
      S.In.DropLine();
      S.Wrapped9 = false;
      return true;
    case '+':
      S.Wrapped9 = false;
      ++S.tmpcnt;
      if (EleLst[S.tmpcnt].No == 0) S.In.DropLine();
      if (S.tmpcnt == kMaxElements - 1) {
        S.Wrapped9 = EleLst[S.tmpcnt].No != 0;
        S.tmpcnt = -1;
      }
      return true;
    default:
      return false;
  }
}

void TopLevel(MenuState& S);

// Copies a selected module section up to its '/'; false when the template (or the block's body in
// which the section began) ends inside it. InBody: the rest of a block's body that stands inside a
// section, which cannot end that section.
bool CopySection(MenuState& S, bool InBody) {
  if (!InBody) {
    S.tmpcnt = -1;
    S.Wrapped9 = false;
  }
  for (;;) {
    const int Cmd = NextCommand(S);
    if (Cmd == kEnd) return false;
    if (Cmd == '/') {
      if (InBody) continue;
      return true;
    }
    if (Cmd == '[' && S.X.On()) {
      S.Wrapped9 = false;
      S.X.Block(S.In, false, [&S] { CopySection(S, true); });
      continue;
    }
    if (S.X.Act(Cmd, S.In, S.Out, false)) {
      if (Cmd == '(' && S.X.SkippedLast()) S.Wrapped9 = false;  // the skip may have passed a line end
    } else {
      ElementCommand(S, Cmd);
    }
  }
}

// Skips a module section; its '/' counts only where a byte is read by itself.
bool SkipSection(MenuState& S) {
  for (;;) {
    const int F_Ch = S.In.Get();
    if (F_Ch == kEnd) return false;
    if (F_Ch != kStx) {
      S.In.DropLine();
      S.Wrapped9 = false;
      continue;
    }
    const int Cmd = S.In.Get();
    if (Cmd == kEnd) return false;
    if (Cmd == '/') return true;
  }
}

// Reads the template, or a block's body, up to the end command or its end.
void TopLevel(MenuState& S) {
  TmpOut& Out = S.Out;
  for (;;) {
    const int Cmd = NextCommand(S);
    if (Cmd == kEnd) return;
    if (Cmd == '#') {
      if (S.X.InBlock()) continue;  // a block's body cannot end the template
      return;
    }
    if (ElementCommand(S, Cmd)) continue;
    const int Flag = MenuSectionModule(Cmd);
    if (Flag >= 0) {
      if (!(Opt[Flag] == 0 ? CopySection(S, false) : SkipSection(S))) return;
      continue;
    }
    switch (Cmd) {
      case '1': Out.WriteNumber(ScrItem.MenuBKColor); break;
      case '2': Out.WriteNumber(ScrItem.BorderColor); break;
      case '3': Out.WriteNumber(ScrItem.MenuColor); break;
      case '4': Out.WriteNumber(ScrItem.BorderTxtColor); break;
      case '5': WriteText(S, S.Title[S.X.On()]); break;
      case '6': WriteText(S, S.Author[S.X.On()]); break;
      case '7': Out.WriteNumber(ScrItem.TxtColor); break;
      case '8': WriteText(S, S.Prompt[S.X.On()]); break;
      case '[':
        if (S.X.On()) {
          S.Wrapped9 = false;
          S.X.Block(S.In, false, [&S] { TopLevel(S); });
        }
        break;
      default:
        // Else a byte without meaning: nothing. A skipped conditional may have passed a line end.
        if (S.X.Act(Cmd, S.In, Out, false) && Cmd == '(' && S.X.SkippedLast()) S.Wrapped9 = false;
        break;
    }
  }
}

void Menus(TemplateIn& In, TmpOut& Out, TemplateExt& X) {
  MenuState S{In, Out, X, -1, false, {}, {}, {}, {}};
  for (bool Ascii : {false, true}) {
    for (int i = 0; i < kMaxElements; ++i) S.Desc[Ascii][i] = LiteralBody(EleLst[i].Desc, Ascii);
    S.Title[Ascii] = LiteralBody(ScrItem.TitleTxt, Ascii);
    S.Author[Ascii] = LiteralBody(ScrItem.AuthorTxt, Ascii);
    S.Prompt[Ascii] = LiteralBody(ScrItem.MenuAskTxt, Ascii);
  }
  TopLevel(S);
}
}  // namespace

bool MenuGenerator() { return GenerateFile("Menus.res", "Menus.tmp", Menus); }
std::string MenusText(const std::string& Template) { return GenerateText(Template, Menus); }
