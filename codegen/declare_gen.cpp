// Declaration generator: Declare.res to Declare.tmp (field list, array size, lines by data structure).
#include "codegen/code.h"
#include "codegen/template_ext.h"
#include "codegen/template_io.h"
#include "core/struc.h"

namespace {
constexpr int kSeqMax = 10;

struct DeclareRun {
  TemplateIn& In;
  TmpOut& Out;
  TemplateExt& X;
  bool IsArray;
  bool IsDouble;
};

// Reads the pattern of a field-list command and writes it once per used slot. False when the template
// ends inside the pattern: the generator then stops.
bool FieldList(TemplateIn& In, TmpOut& Out) {
  unsigned char SyntaxSeq[kSeqMax];
  int SeqLen = 0;
  while (SeqLen < kSeqMax) {
    const int F_Ch = In.Get();
    if (F_Ch == kEnd) return false;
    if (F_Ch == kStx) break;
    SyntaxSeq[SeqLen++] = static_cast<unsigned char>(F_Ch);
  }
  for (int TmpCnt = 0; TmpCnt < kMaxElements && EleLst[TmpCnt].No > 0; ++TmpCnt) {
    for (int SeqCnt = 0; SeqCnt < SeqLen; ++SeqCnt) {
      switch (SyntaxSeq[SeqCnt]) {
        case '0':
          if (TmpCnt > 0) Out.Put('\n');
          Out.Put('\t');
          break;
        case '1':
          Out.Write(EleLst[TmpCnt].Name);
          break;
        case '2':
          Out.Write(EleLst[TmpCnt].Type);
          break;
        default:
          Out.Put(SyntaxSeq[SeqCnt]);
      }
    }
  }
  return true;
}

// Reads the template, or a block's body, up to the end command or its end.
void Run(DeclareRun& G) {
  TemplateIn& In = G.In;
  for (;;) {
    const int Cmd = In.NextCommand(G.Out);
    switch (Cmd) {
      case kEnd:
        return;
      case '#':
        if (G.X.InBlock()) break;  // a block's body cannot end the template
        return;
      case '$':
        if (!FieldList(In, G.Out)) return;
        break;
      case '*':
        In.DropLine();
        break;
      case '>':
        if (G.IsArray) In.DropLine();
        break;
      case '?':
        if (G.IsArray) G.Out.WriteNumber(DStrucItem.ArrMax);
        break;
      case '@':
        if (!G.IsArray) In.DropLine();
        break;
      case 0x1D:
        if (!G.IsDouble) In.DropLine();
        break;
      case '[':
        if (G.X.On()) G.X.Block(In, false, [&G] { Run(G); });
        break;
      default:
        G.X.Act(Cmd, In, G.Out, false);  // else a byte without meaning: nothing
        break;
    }
  }
}

void Declare(TemplateIn& In, TmpOut& Out, TemplateExt& X) {
  DeclareRun G{In, Out, X, DStrucItem.DStrucType == 1, DStrucItem.DStrucType == 0 && DStrucItem.SingleList == 0};
  Run(G);
}
}  // namespace

bool DeclareGenerator() { return GenerateFile("Declare.res", "Declare.tmp", Declare); }
std::string DeclareText(const std::string& Template) { return GenerateText(Template, Declare); }
