// Design files: JSON read with nlohmann-json, checked by the screens' own rules, written whole.
#include "core/design_file.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "core/safe_file.h"
#include "gui/pc_keys.h"
#include "phases/rec.h"
#include "phases/rec_screen.h"

namespace {
using nlohmann::json;

// Far beyond any design (about 2 KB): a larger file is not read.
constexpr off_t kMaxDesignBytes = 1 << 20;

// Thrown by the readers below; caught by ParseDesign.
struct Refusal {
  // The whole message, field first, as it ends up in the caller's error text.
  std::string what;
};

// Being noreturn, it lets the readers check and carry on without an else branch. Refuse("Opt[2]",
// "missing") yields "Opt[2]: missing".
[[noreturn]] void Refuse(const std::string& field, const std::string& rule) { throw Refusal{field + ": " + rule}; }

std::string Num(long v) { return std::to_string(v); }

// A text for a message: printable ASCII as it is, every other byte as \xNN.
std::string Shown(const char* s) {
  std::string out = "\"";
  // The bytes are read as unsigned so that those from 0x80 up compare and print as 128 to 255:
  // byte 0xE9 comes out as \xE9, not as a sign-extended value.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
    if (*p >= 0x20 && *p < 0x7F) {
      out += static_cast<char>(*p);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", *p);
      out += buf;
    }
  }
  return out + "\"";
}

// The keys of an object, exactly: none missing, none more.
const json& Object(const json& j, const std::string& field, std::initializer_list<const char*> keys) {
  // An empty field name stands for the root object, which has no key of its own to show and puts
  // no "field." prefix before its members' names.
  if (!j.is_object()) Refuse(field.empty() ? "the design" : field, "must be a JSON object");
  const std::string at = field.empty() ? "" : field + ".";
  // Missing keys are reported before unknown ones, so a misspelt key is first reported as the
  // absence of the right one. FromJson relies on this check: it indexes const objects, where
  // nlohmann requires the key to exist.
  for (const char* k : keys)
    if (!j.contains(k)) Refuse(at + k, "missing");
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) Refuse(at + it.key(), "not a key of a design");
  }
  return j;
}

int16_t Int(const json& j, const std::string& field) {
  // A number written with a fraction or an exponent is a float to the parser and is refused, even
  // 3.0.
  if (!j.is_number_integer()) Refuse(field, "must be a whole number");
  // An unsigned value is capped at 1048576 before the cast, because one above the signed 64-bit
  // range would turn negative and might pass the check below. The cap itself lies far above 32767,
  // so a capped value is still refused.
  const long long v = j.is_number_unsigned() ? static_cast<long long>(std::min<uint64_t>(j.get<uint64_t>(), 1u << 20))
                                             : j.get<long long>();
  if (v < -32768 || v > 32767) Refuse(field, Num(static_cast<long>(v)) + " does not fit a 16-bit number");
  return static_cast<int16_t>(v);
}

// The bytes that the line editor puts into a text: all but the keys it answers or ignores.
bool EditorTakes(unsigned char c) {
  return c != kKeyExtended && c != CtrlLetterByte('a') && c != kKeyBackspace && c != kKeyTab && c != kKeyEnter &&
         c != kKeyEsc;
}

// A JSON string back to the bytes it stands for: each character U+0000 to U+00FF is one byte.
template <std::size_t N>
void Text(const json& j, const std::string& field, char (&dst)[N]) {
  // N is the size of the destination including its terminator, deduced from the array, so each
  // field enforces its own limit without a separate constant.
  if (!j.is_string()) Refuse(field, "must be a string");
  const std::string& utf8 = j.get_ref<const std::string&>();
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      // U+0080 to U+00FF take two bytes in UTF-8, with C2 or C3 as the lead. For "é", C3 A9, the
      // lead gives 3 << 6 = 0xC0 and the second byte 0x29, together the single byte 0xE9. The ++i
      // steps over the second byte.
      bytes += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      Refuse(field, "holds a character beyond U+00FF, which no key types");
    }
  }
  // The length is checked after decoding, so an accented letter counts as one character although
  // the file holds two bytes for it.
  if (bytes.size() > N - 1) Refuse(field, Num(static_cast<long>(bytes.size())) + " characters, more than the field's " + Num(N - 1));
  for (unsigned char c : bytes)
    if (!EditorTakes(c)) Refuse(field, "holds the byte " + Num(c) + ", which the line editor does not take");
  // Clearing the whole field first supplies the terminator, as at most N - 1 bytes are copied, and
  // leaves no old bytes behind the text.
  std::memset(dst, 0, N);
  std::memcpy(dst, bytes.data(), bytes.size());
}

void FromJson(const json& root, Design* d) {
  // Only shape and width are checked here: keys, JSON types, 16-bit range and text length. Whether
  // the values make sense together is left to DesignViolation, which needs the complete design.
  Object(root, "", {"Format", "LstInd", "DBKey", "EleLst", "DStrucItem", "Opt", "ScrItem", "PasFName"});
  // The format is compared before any value is read, so a file of another format is refused for
  // that reason and not for some odd field.
  if (root["Format"] != kDesignFormat) Refuse("Format", std::string("must be \"") + kDesignFormat + "\"");
  *d = Design{};
  d->LstInd = Int(root["LstInd"], "LstInd");
  d->DBKey = Int(root["DBKey"], "DBKey");
  const json& list = root["EleLst"];
  // All the slots are present in the file, used or free; LstInd says how many of them count.
  if (!list.is_array() || list.size() != kMaxElements) Refuse("EleLst", "must be an array of 10 element slots");
  for (int i = 0; i < kMaxElements; ++i) {
    const std::string at = "EleLst[" + Num(i) + "]";
    const json& e = Object(list[static_cast<std::size_t>(i)], at, {"No", "Name", "Desc", "Type", "MaxLen"});
    RecEle& r = d->EleLst[i];
    r.No = Int(e["No"], at + ".No");
    Text(e["Name"], at + ".Name", r.Name);
    Text(e["Desc"], at + ".Desc", r.Desc);
    Text(e["Type"], at + ".Type", r.Type);
    r.MaxLen = Int(e["MaxLen"], at + ".MaxLen");
  }
  const json& ds = Object(root["DStrucItem"], "DStrucItem", {"DStrucType", "SingleList", "ArrMax"});
  d->DStrucItem.DStrucType = Int(ds["DStrucType"], "DStrucItem.DStrucType");
  d->DStrucItem.SingleList = Int(ds["SingleList"], "DStrucItem.SingleList");
  d->DStrucItem.ArrMax = Int(ds["ArrMax"], "DStrucItem.ArrMax");
  const json& opt = root["Opt"];
  if (!opt.is_array() || opt.size() != kModuleCount) Refuse("Opt", "must be an array of 7 module flags");
  for (int i = 0; i < kModuleCount; ++i) d->Opt[i] = Int(opt[static_cast<std::size_t>(i)], "Opt[" + Num(i) + "]");
  const json& s = Object(root["ScrItem"], "ScrItem",
                         {"MenuColor", "TxtColor", "BorderColor", "BorderTxtColor", "MenuBKColor", "MenuAskTxt",
                          "AuthorTxt", "TitleTxt"});
  d->ScrItem.MenuColor = Int(s["MenuColor"], "ScrItem.MenuColor");
  d->ScrItem.TxtColor = Int(s["TxtColor"], "ScrItem.TxtColor");
  d->ScrItem.BorderColor = Int(s["BorderColor"], "ScrItem.BorderColor");
  d->ScrItem.BorderTxtColor = Int(s["BorderTxtColor"], "ScrItem.BorderTxtColor");
  d->ScrItem.MenuBKColor = Int(s["MenuBKColor"], "ScrItem.MenuBKColor");
  Text(s["MenuAskTxt"], "ScrItem.MenuAskTxt", d->ScrItem.MenuAskTxt);
  Text(s["AuthorTxt"], "ScrItem.AuthorTxt", d->ScrItem.AuthorTxt);
  Text(s["TitleTxt"], "ScrItem.TitleTxt", d->ScrItem.TitleTxt);
  Text(root["PasFName"], "PasFName", d->PasFName);
}

// "line L, column C: what the parser says", from nlohmann's message and byte position.
std::string JsonErrorAt(const std::string& text, const json::parse_error& e) {
  std::size_t line = 1, column = 0;
  for (std::size_t i = 0; i < text.size() && i < e.byte; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  std::string what = e.what();
  // The parser's own text after its "[json.exception...] parse error at line L, column C: " prefix.
  const std::size_t col = what.find("column ");
  // When the message does not have the expected prefix, it is kept whole.
  const std::size_t colon = col == std::string::npos ? std::string::npos : what.find(": ", col);
  if (colon != std::string::npos) what = what.substr(colon + 2);
  return "not valid JSON: line " + Num(static_cast<long>(line)) + ", column " + Num(static_cast<long>(column)) +
         ": " + what;
}

// Words for the results of DeclareNameCode. The code 1 means an acceptable name and must not be
// passed here, as it would fall into the default text.
const char* NameRule(int code) {
  switch (code) {
    case 0: return "empty; a declare name has at least one character";
    case -1: return "begins with a digit";
    case -2: return "holds a character other than a letter, a digit or '_'";
    case -3: return "is a Pascal reserved word (RWord.Dic)";
    default: return "repeats the declare name of an earlier element";
  }
}

bool IsTypeName(const char* t) {
  // The comparison is exact in letter case: "String" passes, "string" does not.
  for (const char* k : RecType)
    if (std::strcmp(t, k) == 0) return true;
  return false;
}
}  // namespace

// Returns the first broken rule as "field: value and rule", or an empty text when the design keeps
// them all. LstInd comes first because the slot and DBKey checks below depend on it.
std::string DesignViolation(const Design& d) {
  if (d.LstInd < 0 || d.LstInd > kMaxElements) return "LstInd: " + Num(d.LstInd) + " is not 0 to 10 elements in use";
  for (int i = 0; i < kMaxElements; ++i) {
    const RecEle& e = d.EleLst[i];
    const std::string at = "EleLst[" + Num(i) + "].";
    // Slots from LstInd up are free. Only their No is checked; leftover names or types in them are
    // accepted.
    if (i >= d.LstInd) {
      if (e.No != 0) return at + "No: " + Num(e.No) + " in a free slot (LstInd " + Num(d.LstInd) + "), must be 0";
      continue;
    }
    // Numbers start at 1 while slots start at 0, so slot 0 must hold No 1 and slot 4 must hold No
    // 5.
    if (e.No != i + 1) return at + "No: " + Num(e.No) + " in a used slot, must be " + Num(i + 1);
    const int code = DeclareNameCode(e.Name, d.EleLst, i);
    if (code != 1) return at + "Name: " + Shown(e.Name) + " " + NameRule(code);
    if (e.Desc[0] == '\0') return at + "Desc: empty; a used element has a description";
    if (!IsTypeName(e.Type))
      return at + "Type: " + Shown(e.Type) + " is not one of Boolean, Char, Integer, Longint, Real, String, Word";
    if (strcasecmp(e.Type, "String") == 0) {
      // Both bounds are what three typed characters can hold: "-99" and "999". Types other than
      // String have no length, so theirs must stay 0.
      if (e.MaxLen < -99 || e.MaxLen > 999) return at + "MaxLen: " + Num(e.MaxLen) + " is more than the three typed digits";
    } else if (e.MaxLen != 0) {
      return at + "MaxLen: " + Num(e.MaxLen) + " for a " + e.Type + ", must be 0";
    }
  }
  // DBKey is a slot index, not an element's No: with LstInd 3 it may be 0, 1 or 2. With no
  // elements the range would be empty, so 0 is required instead.
  if (d.LstInd == 0 ? d.DBKey != 0 : (d.DBKey < 0 || d.DBKey >= d.LstInd))
    return "DBKey: " + Num(d.DBKey) + " is not a used slot (0 to LstInd - 1, or 0 with no element)";
  if (d.DStrucItem.DStrucType != 0 && d.DStrucItem.DStrucType != 1)
    return "DStrucItem.DStrucType: " + Num(d.DStrucItem.DStrucType) + ", must be 0 (linked list) or 1 (array)";
  if (d.DStrucItem.SingleList != 0 && d.DStrucItem.SingleList != 1)
    return "DStrucItem.SingleList: " + Num(d.DStrucItem.SingleList) + ", must be 1 (single) or 0 (double)";
  if (d.DStrucItem.ArrMax < 0 || d.DStrucItem.ArrMax > 9999)
    return "DStrucItem.ArrMax: " + Num(d.DStrucItem.ArrMax) + " is not 0 to 9999";
  for (int i = 0; i < kModuleCount; ++i) {
    const std::string at = "Opt[" + Num(i) + "]: ";
    // This test precedes the general one, which would let a 1 through for kQuit. Note the sense of
    // the flags: 0 means selected.
    if (i == kQuit && d.Opt[i] != 0) return at + Num(d.Opt[i]) + ", must be 0 (no screen offers it)";
    if (d.Opt[i] != 0 && d.Opt[i] != 1) return at + Num(d.Opt[i]) + ", must be 0 (selected) or 1";
  }
  const std::pair<const char*, int16_t> colours[] = {{"MenuColor", d.ScrItem.MenuColor},
                                                     {"TxtColor", d.ScrItem.TxtColor},
                                                     {"BorderColor", d.ScrItem.BorderColor},
                                                     {"BorderTxtColor", d.ScrItem.BorderTxtColor},
                                                     {"MenuBKColor", d.ScrItem.MenuBKColor}};
  for (const auto& [name, c] : colours)
    if (c < 0 || c > 15) return std::string("ScrItem.") + name + ": " + Num(c) + " is not a colour 0 to 15";
  const std::size_t n = std::strlen(d.PasFName);
  // The shortest accepted name is five characters, as in "A.Pas". Testing n < 5 first also keeps
  // the pointer n - 4 inside the text. The suffix is matched in exact case. An empty name is valid
  // in a design, though GenerateFromDesignFile refuses it.
  if (n != 0 && (n < 5 || std::strcmp(d.PasFName + n - 4, ".Pas") != 0))
    return "PasFName: " + Shown(d.PasFName) + " is neither empty nor a typed name of 1 to 13 characters and \".Pas\"";
  return "";
}

bool ParseDesign(const std::string& text, Design* out, std::string* error) {
  try {
    const json root = json::parse(text);
    // The design is built in a local and copied out only after every check, so a failure leaves
    // *out as it was.
    Design d;
    FromJson(root, &d);
    const std::string v = DesignViolation(d);
    // A broken rule is thrown like a reader's refusal, so both leave through the same handler.
    if (!v.empty()) throw Refusal{v};
    *out = d;
    return true;
  } catch (const json::parse_error& e) {
    // parse_error derives from json::exception, so its handler must stand first or the line and
    // column would be lost.
    if (error) *error = JsonErrorAt(text, e);
  } catch (const json::exception& e) {
    // A number too large for any type, found while parsing: the parser's text, without its prefix.
    const std::string what = e.what();
    const std::size_t end = what.find("] ");
    if (error) *error = "not valid JSON: " + (end == std::string::npos ? what : what.substr(end + 2));
  } catch (const Refusal& r) {
    if (error) *error = r.what;
  }
  return false;
}

DesignRead ReadDesignFile(const std::string& path, Design* out, std::string* error) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    // Only ENOENT counts as absent. Any other failure, such as a folder that may not be searched,
    // is refused, so that an existing design is not mistaken for a new one and later replaced.
    if (errno == ENOENT) return DesignRead::kAbsent;
    if (error) *error = std::strerror(errno);
    return DesignRead::kRefused;
  }
  // This is checked before opening, because opening a FIFO could wait for a writer and a folder
  // has no text to read.
  if (!S_ISREG(st.st_mode)) {
    if (error) *error = "not a regular file";
    return DesignRead::kRefused;
  }
  // A file of exactly 1048576 bytes is still read.
  if (st.st_size > kMaxDesignBytes) {
    if (error) *error = "larger than 1 MiB, which no design is";
    return DesignRead::kRefused;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) {
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  // A stream that could not be opened has its fail bit set without the end-of-file bit, which is
  // the case caught here. An empty file passes and is then refused by the JSON parser.
  if (!in && !in.eof()) {
    if (error) *error = "cannot be read";
    return DesignRead::kRefused;
  }
  return ParseDesign(text, out, error) ? DesignRead::kRead : DesignRead::kRefused;
}

std::string DesignFileText(Design d) {
  // The slot being filled is numbered before its entry is complete; it is not part of the design yet.
  for (int i = d.LstInd < 0 ? 0 : d.LstInd; i < kMaxElements; ++i) d.EleLst[i].No = 0;
  return DesignToJson(d);
}

bool SaveDesignFile(const std::string& path, std::string* error) {
  // The design comes from the shared model, so the model must be filled before this is called;
  // KeepDesign sees to that.
  return WriteFileReplacing(path, DesignFileText(TakeDesign()), error);
}
