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

bool TemplateExt::Act(int Cmd, TemplateIn& In, TmpOut& Out, bool StxStartsCommand) {
  if (!on_ || Cmd == '[' || !IsCode(Cmd)) return false;
  switch (Cmd) {
    case '(': {
      const int Cond = In.Get();
      skippedLast_ = Cond != kEnd && !Holds(Cond);
      if (skippedLast_) SkipConditional(In, StxStartsCommand);
      break;
    }
    case ',':
      if (inBlock_ && cur_ == used_ - 1) In.SkipRest();
      break;
    case ']':
    case ')':
      break;  // without its opening code: nothing
    default:
      WriteValue(Cmd, Out);
  }
  return true;
}

void TemplateExt::WriteValue(int Cmd, TmpOut& Out) const {
  switch (Cmd) {
    case 'k': return Out.WriteNumber(key_ + 1);
    case 'c': return Out.WriteNumber(used_);
    case 'z': return Out.WriteNumber(DStrucItem.ArrMax);
    case 'u':
      g_unitRequested = true;
      return Out.Write(kUnitName);
    default: break;
  }
  if (cur_ < 0) return;
  const RecEle& E = EleLst[cur_];
  switch (Cmd) {
    case 'n': return Out.Write(E.Name);
    case 'd': return Out.Write(LiteralBody(E.Desc, true));
    case 't':
      if (std::strcmp(E.Type, "String") != 0) return Out.Write(E.Type);
      Out.Write("String[");
      Out.WriteNumber(StringLength(E));
      return Out.Put(']');
    case 'y': return Out.Write(E.Type);
    case 'l': return Out.WriteNumber(StringLength(E));
    case 'i': return Out.WriteNumber(cur_ + 1);
    default: return;
  }
}

bool TemplateExt::Holds(int Cond) const {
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

std::string TemplateExt::ReadBody(TemplateIn& In, bool StxStartsCommand) {
  std::string Text;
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
