// Declaration generator: Declare.res to Declare.tmp (field list, array size, lines by data structure).
#include "codegen/code.h"
#include "codegen/template_io.h"
#include "core/struc.h"

namespace {
constexpr int kSeqMax = 10;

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
}  // namespace

bool DeclareGenerator() {
  TemplateIn In("Declare.res");
  if (!In.IsOpen()) return true;
  TmpOut Out("Declare.tmp");
  if (!Out.IsOpen()) return false;
  const bool IsArray = DStrucItem.DStrucType == 1;
  const bool IsDouble = DStrucItem.DStrucType == 0 && DStrucItem.SingleList == 0;
  for (bool EOS = false; !EOS;) {
    In.CopyRun(Out);
    if (In.Get() == kEnd) break;  // else the STX of a command
    switch (In.Get()) {
      case kEnd:
      case '#':
        EOS = true;
        break;
      case '$':
        EOS = !FieldList(In, Out);
        break;
      case '*':
        In.DropLine();
        break;
      case '>':
        if (IsArray) In.DropLine();
        break;
      case '?':
        if (IsArray) Out.WriteNumber(DStrucItem.ArrMax);
        break;
      case '@':
        if (!IsArray) In.DropLine();
        break;
      case 0x1D:
        if (!IsDouble) In.DropLine();
        break;
      default:
        break;
    }
  }
  // A template that failed while read gave only part of its text: that is no success.
  return Out.Close() && !In.Failed();
}
