// The opt-in extension of the template languages: element values, per-element blocks and conditionals.
#pragma once
#include <string>

#include "codegen/template_io.h"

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
  bool Act(int Cmd, TemplateIn& In, TmpOut& Out, bool StxStartsCommand);

  // Reads a block's body up to its ']' and has Body run it once for each used element, reading the
  // body in place of the template. A '[' inside a body does nothing.
  template <typename Fn>
  void Block(TemplateIn& In, bool StxStartsCommand, Fn Body) {
    if (inBlock_) return;
    const std::string Text = ReadBody(In, StxStartsCommand);
    inBlock_ = true;
    for (cur_ = 0; cur_ < used_; ++cur_) {
      const TemplateIn::Place Was = In.ReadFrom(Text);
      Body();
      In.Resume(Was);
    }
    inBlock_ = false;
    cur_ = key_;
  }

 private:
  static std::string ReadBody(TemplateIn& In, bool StxStartsCommand);
  static void SkipConditional(TemplateIn& In, bool StxStartsCommand);
  bool Holds(int Cond) const;
  void WriteValue(int Cmd, TmpOut& Out) const;

  bool on_;
  bool inBlock_ = false;
  bool skippedLast_ = false;
  int used_;  // used elements: the slots from 0 on while their No is above 0
  int key_;   // the search key's slot, or -1 when there is no element
  int cur_;   // the current element's slot, or -1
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
