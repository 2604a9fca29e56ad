// The opt-in extension of the template languages: element values, per-element blocks and conditionals.
#include "codegen/template_ext.h"

#include <strings.h>

#include <cstring>

#include "codegen/module_letters.h"
#include "core/struc.h"

namespace {
bool g_unitRequested = false;

// The words of Free Pascal 3.2's default mode that cannot be identifiers without '&' (its modifiers,
// such as absolute or forward, can).
const char* const kPascalWords[] = {
    "and",       "array",     "asm",       "begin",     "bitpacked", "case",           "const",
    "constructor", "cppclass", "destructor", "div",     "do",        "downto",         "else",
    "end",       "exports",   "file",      "finalization", "for",   "function",       "goto",
    "if",        "implementation", "in",   "inherited", "initialization", "interface", "label",
    "library",   "mod",       "nil",       "not",       "object",    "of",             "operator",
    "or",        "otherwise", "packed",    "procedure", "program",   "property",       "record",
    "repeat",    "resourcestring", "set",  "shl",       "shr",       "string",         "then",
    "threadvar", "to",        "type",      "unit",      "until",     "uses",           "var",
    "while",     "with",      "xor"};

// The types that the condition bytes name by their initials (their upper-case forms).
struct TypeOfByte {
  const char* Type[128];
};
constexpr TypeOfByte ConditionTypes() {
  TypeOfByte T{};
  for (const char* Type : RecType) T.Type[static_cast<unsigned char>(Type[0])] = Type;
  return T;
}
constexpr TypeOfByte kConditionTypes = ConditionTypes();

// The type a condition byte names (its upper-case form), or nullptr.
const char* ConditionType(int Cond) { return Cond >= 0 && Cond < 128 ? kConditionTypes.Type[Cond] : nullptr; }

// The length a String element is declared with.
int StringLength(const RecEle& E) {
  if (std::strcmp(E.Type, "String") != 0) return 0;
  if (E.MaxLen <= 0) return 30;
  return E.MaxLen > 255 ? 255 : E.MaxLen;
}
}  // namespace

bool UnitRequested() { return g_unitRequested; }
void ForgetUnitRequest() { g_unitRequested = false; }
void NoteUnitRequest() { g_unitRequested = true; }

bool IsPascalWord(const char* Name) {
  for (const char* Word : kPascalWords)
    if (strcasecmp(Name, Word) == 0) return true;
  return false;
}

TemplateExt::TemplateExt(TemplateIn& In) : on_(In.FirstCommentHolds(kExtendedMarker)) {
  used_ = 0;
  while (used_ < kMaxElements && EleLst[used_].No > 0) ++used_;
  key_ = DBKey >= 0 && DBKey < used_ ? DBKey : -1;
  cur_ = key_;
  if (on_) std::memset(holds_, -1, sizeof holds_[0] * static_cast<std::size_t>(used_ + 1));
}

bool TemplateExt::IsCode(int Cmd) {
  switch (Cmd) {
    case 'n': case 'd': case 't': case 'y': case 'l': case 'i': case 'k': case 'c': case 'z': case 'u':
    case '[': case ']': case ',': case '(': case ')':
      return true;
    default:
      return false;
  }
}

void TemplateExt::MakeValues(int Slot, ValueTexts& T) const {
  T.Text[kKey] = std::to_string(key_ + 1);
  T.Text[kCount] = std::to_string(used_);
  T.Text[kArrMax] = std::to_string(DStrucItem.ArrMax);
  T.Text[kUnit] = kUnitName;
  if (Slot >= 0) {  // else no element: its codes write nothing
    const RecEle& E = EleLst[Slot];
    T.Text[kName] = E.Name;
    T.Text[kDesc] = LiteralBody(E.Desc, true);
    T.Text[kDeclared] = std::strcmp(E.Type, "String") != 0 ? E.Type : "String[" + std::to_string(StringLength(E)) + "]";
    T.Text[kType] = E.Type;
    T.Text[kLength] = std::to_string(StringLength(E));
    T.Text[kIndex] = std::to_string(Slot + 1);
  }
  for (std::string& Text : T.Text) Text.append(kPad, '\0');
  T.Made = true;
}

bool TemplateExt::Conditional(TemplateIn& In, bool StxStartsCommand) {
  const int Cond = In.Get();
  skippedLast_ = Cond != kEnd && !Holds(Cond);
  if (skippedLast_) SkipConditional(In, StxStartsCommand);
  return true;
}

bool TemplateExt::Holds(int Cond) {
  signed char& Known = holds_[cur_ + 1][Cond];
  if (Known < 0) Known = HoldsFor(Cond) ? 1 : 0;
  return Known != 0;
}

bool TemplateExt::HoldsFor(int Cond) const {
  if (const char* Type = ConditionType(Cond)) {
    for (int i = 0; i < used_; ++i)
      if (std::strcmp(EleLst[i].Type, Type) == 0) return true;
    return false;
  }
  if (Cond >= 'a' && Cond <= 'z' && ConditionType(Cond - 'a' + 'A') != nullptr)
    return cur_ >= 0 && std::strcmp(EleLst[cur_].Type, ConditionType(Cond - 'a' + 'A')) == 0;
  const bool IsList = DStrucItem.DStrucType == 0;
  switch (Cond) {
    case 'N':
      for (int i = 0; i < used_; ++i)
        if (IsNumericType(EleLst[i].Type)) return true;
      return false;
    case 'n': return cur_ >= 0 && IsNumericType(EleLst[cur_].Type);
    case 'H':
      for (int i = 0; i < used_; ++i)
        if (IsWholeType(EleLst[i].Type)) return true;
      return false;
    case 'h': return cur_ >= 0 && IsWholeType(EleLst[cur_].Type);
    case 'K': return cur_ >= 0 && cur_ == key_;
    case 'k': return cur_ >= 0 && cur_ != key_;
    case '&': return cur_ >= 0 && IsPascalWord(EleLst[cur_].Name);
    case 'F': return cur_ == 0;
    case 'f': return cur_ > 0;
    case 'E': return used_ > 0;
    case '0': return !IsList;
    case '1': return IsList && DStrucItem.SingleList != 0;
    case '2': return IsList && DStrucItem.SingleList == 0;
    default: {
      const int Module = ConditionModule(Cond);
      return Module >= 0 && Opt[Module] == 0;
    }
  }
}

void TemplateExt::SkipConditional(TemplateIn& In, bool StxStartsCommand) {
  for (int Depth = 1; Depth > 0;) {
    int Cmd = In.SkipToCommand();
    while (StxStartsCommand && Cmd == kStx) Cmd = In.Get();
    if (Cmd == kEnd) return;
    if (Cmd == '(') {
      if (In.Get() == kEnd) return;  // its condition byte
      ++Depth;
    } else if (Cmd == ')') {
      --Depth;
    }
  }
}

namespace {
// Looks for the end of a block's body in the n bytes at p (read as ReadBody reads them): the body's
// length and the bytes up to and including its ']'. False when the n bytes end first.
// Rather than passing from command to command, it looks for each ']' behind an STX and asks whether
// that STX opens a command. An STX behind a byte that is no STX always does; in a run of STXs, with
// StxStartsCommand the run opens one command (its byte the first that is no STX), else they pair up
// from the run's start, the first of each pair opening a command whose byte is the second.
bool BodyEnd(const unsigned char* p, std::size_t n, bool StxStartsCommand, std::size_t& Length, std::size_t& Read) {
  for (std::size_t From = 1; From < n;) {
    const void* Found = std::memchr(p + From, ']', n - From);
    if (Found == nullptr) return false;
    const std::size_t At = static_cast<std::size_t>(static_cast<const unsigned char*>(Found) - p);
    From = At + 1;
    if (p[At - 1] != kStx) continue;
    std::size_t Run = At - 1;  // where the run of STXs before the ']' begins
    while (Run > 0 && p[Run - 1] == kStx) --Run;
    if (StxStartsCommand || (At - 1 - Run) % 2 == 0) {
      Length = StxStartsCommand ? Run : At - 1;
      Read = At + 1;
      return true;
    }
  }
  return false;
}
}  // namespace

void TemplateExt::RunBlock(TemplateIn& In, bool StxStartsCommand, void (*Run)(void*), void* Body) {
  if (inBlock_) return;
  std::size_t Behind = 0;
  const std::string_view Text = ReadBody(In, StxStartsCommand, Behind);
  inBlock_ = true;
  const TemplateIn::Place Was = In.ReadFrom(Text);
  for (cur_ = 0; cur_ < used_; ++cur_) {
    In.Rewind();
    Run(Body);
  }
  In.Resume(Was);
  In.Pass(Behind);
  inBlock_ = false;
  cur_ = key_;
}

std::string_view TemplateExt::ReadBody(TemplateIn& In, bool StxStartsCommand, std::size_t& Behind) {
  // Mostly the body ends in the block that is read: it is read there, in place.
  const std::string_view Ahead = In.Ahead();
  std::size_t Length;
  if (BodyEnd(reinterpret_cast<const unsigned char*>(Ahead.data()), Ahead.size(), StxStartsCommand, Length, Behind))
    return Ahead.substr(0, Length);
  Behind = 0;
  std::string& Text = body_;
  Text.clear();
  for (;;) {
    int Cmd = In.SkipToCommand(&Text);
    if (Cmd == kEnd) return Text;
    const std::size_t Stx = Text.size();  // where the command's STX goes
    Text += static_cast<char>(kStx);
    while (StxStartsCommand && Cmd == kStx) {
      Text += static_cast<char>(Cmd);
      Cmd = In.Get();
    }
    if (Cmd == kEnd) return Text;
    if (Cmd == ']') {
      Text.resize(Stx);
      return Text;
    }
    Text += static_cast<char>(Cmd);
  }
}
