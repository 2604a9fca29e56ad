// The opt-in extension of the template languages: element values, per-element blocks and conditionals.
#pragma once
#include <string>
#include <string_view>

#include "codegen/template_io.h"
#include "core/struc.h"

// What a template carries on its first line to switch the extension on.
constexpr char kExtendedMarker[] = "torvane-extended";

// The Pascal unit that programs of the shipped templates use: its name (what code 'u' writes), the data
// file that holds its text, found as the templates are, and the file that generation writes beside the
// source when a template of that generation wrote the name.
constexpr char kUnitName[] = "TorvaneRecords";
constexpr char kUnitData[] = "TorvaneRecords.res";
constexpr char kUnitFile[] = "TorvaneRecords.pas";
// Whether a template wrote the unit's name since ForgetUnitRequest, which each generation calls first.
bool UnitRequested();
void ForgetUnitRequest();
// What code 'u' notes when it writes the unit's name.
void NoteUnitRequest();

// Whether a declare name is a word that Free Pascal's default mode keeps for itself, in any letter case:
// such a name is written with '&' in front to be an identifier.
bool IsPascalWord(const char* Name);

// The extension's state during one generator run.
class TemplateExt {
 public:
  // Looks for the marker; call before the template's first byte is read.
  explicit TemplateExt(TemplateIn& In);
  bool On() const { return on_; }
  // Whether the last conditional that Act met did not hold, so that its text was skipped.
  bool SkippedLast() const { return skippedLast_; }
  bool InBlock() const { return inBlock_; }

  // Whether Cmd is one of the extension's codes (for the module template's skip).
  static bool IsCode(int Cmd);

  // Acts on an extension code read after STX: writes a value, skips a conditional that does not hold,
  // or (with ',') passes over the rest of a block's body for the last element. A block ('[') is not
  // handled here: see Block. False when Cmd is no extension code or the extension is off.
  // StxStartsCommand: in this context the byte after STX may itself be an STX that opens the next
  // command (the module template's section context).
  // Inline, so that in a generator's loop the dispatch on the code joins the generator's own.
  bool Act(int Cmd, TemplateIn& In, TmpOut& Out, bool StxStartsCommand) {
    if (!on_) return false;
    switch (Cmd) {
      case '(':
        return Conditional(In, StxStartsCommand);
      case ',':
        if (inBlock_ && cur_ == used_ - 1) In.SkipRest();
        return true;
      case ']':
      case ')':
        return true;  // without its opening code: nothing
      case 'n': return WriteValue(kName, Out);
      case 'd': {
        const std::string& Text = ValuesOf(cur_).Text[kDesc];
        WriteLiteralBody(Out, In, std::string_view(Text.data(), Text.size() - kPad));
        return true;
      }
      case 't': return WriteValue(kDeclared, Out);
      case 'y': return WriteValue(kType, Out);
      case 'l': return WriteValue(kLength, Out);
      case 'i': return WriteValue(kIndex, Out);
      case 'k': return WriteValue(kKey, Out);
      case 'c': return WriteValue(kCount, Out);
      case 'z': return WriteValue(kArrMax, Out);
      case 'u':
        NoteUnitRequest();
        return WriteValue(kUnit, Out);
      default:
        return false;  // '[' is no code here: see Block
    }
  }

  // Reads a block's body up to its ']' and has Body run it once for each used element, reading the
  // body in place of the template. A '[' inside a body does nothing.
  template <typename Fn>
  void Block(TemplateIn& In, bool StxStartsCommand, Fn Body) {
    RunBlock(In, StxStartsCommand, [](void* F) { (*static_cast<Fn*>(F))(); }, &Body);
  }

 private:
  // The value codes, in the order of ValueTexts::Text.
  enum Value { kName, kDesc, kDeclared, kType, kLength, kIndex, kKey, kCount, kArrMax, kUnit, kValues };
  // What the value codes write while one element is current (or none), made at the first of them.
  // Each text is kept with kPad bytes behind it, so that a short one goes out in one move.
  struct ValueTexts {
    bool Made = false;
    std::string Text[kValues];
  };
  static constexpr std::size_t kPad = 16;

  // Block's work, out of line: the generators' loops stay small.
  void RunBlock(TemplateIn& In, bool StxStartsCommand, void (*Run)(void*), void* Body);
  // The body where it stands in the template's read block when it ends there, else copied into body_.
  // Behind: how far the read position is to pass over the body and its end once the body has run (0
  // when it was copied); passing over them only then spares ReadFrom a wait for the store of the
  // position just moved.
  std::string_view ReadBody(TemplateIn& In, bool StxStartsCommand, std::size_t& Behind);
  static void SkipConditional(TemplateIn& In, bool StxStartsCommand);
  // Holds asks HoldsFor once for each condition byte and element and keeps the answer: the design
  // does not change while a template is read.
  bool Holds(int Cond);
  bool HoldsFor(int Cond) const;
  // What Act does for a value code and for '(' (their result, true, is Act's).
  bool WriteValue(Value V, TmpOut& Out) {
    const std::string& Text = ValuesOf(cur_).Text[V];
    Out.WriteRun(reinterpret_cast<const unsigned char*>(Text.data()), Text.size() - kPad, Text.size());
    return true;
  }
  bool Conditional(TemplateIn& In, bool StxStartsCommand);
  // The value texts for an element (or for none, -1); MakeValues makes them, out of line, so that
  // looking them up stays cheap.
  const ValueTexts& ValuesOf(int Slot) {
    ValueTexts& T = values_[Slot + 1];
    if (!T.Made) MakeValues(Slot, T);
    return T;
  }
  void MakeValues(int Slot, ValueTexts& T) const;

  bool on_;
  bool inBlock_ = false;
  bool skippedLast_ = false;
  int used_;  // used elements: the slots from 0 on while their No is above 0
  int key_;   // the search key's slot, or -1 when there is no element
  int cur_;   // the current element's slot, or -1
  signed char holds_[kMaxElements + 1][256];  // by cur_ + 1 and condition byte: 1, 0, or -1 not yet asked
  ValueTexts values_[kMaxElements + 1];  // by cur_ + 1
  std::string body_;  // a body that does not end in the read block where it begins
};

// The frame of every generator: a missing template writes nothing and counts as success; else Write
// turns the template into the intermediate file Output, which counts only when it was written whole
// and the template read to its end without a failure (a failed read gave only part of its text).
template <typename Fn>
bool GenerateFile(const char* Template, const char* Output, Fn&& Write) {
  TemplateIn In(Template);
  if (!In.IsOpen()) return true;
  TmpOut Out(Output);
  if (!Out.IsOpen()) {
    NoteGenerationFailure(Out.Name(), Out.Error());
    return false;
  }
  TemplateExt X(In);
  Write(In, Out, X);
  if (In.Failed()) {
    NoteGenerationFailure(Template, "could not be read to its end: " + PlainError(In.Error()));
    return false;  // the intermediate file is left as it was
  }
  if (!Out.Close()) {
    NoteGenerationFailure(Out.Name(), Out.Error());
    return false;
  }
  return true;
}

// The same generator as a function of the template's text: what it would write to its intermediate file.
template <typename Fn>
std::string GenerateText(const std::string& Template, Fn&& Write) {
  TemplateIn In(Template.data(), Template.size());
  std::string Text;
  TmpOut Out(&Text);
  TemplateExt X(In);
  Write(In, Out, X);
  Out.Close();
  return Text;
}
