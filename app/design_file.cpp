// Design files: JSON read with nlohmann-json, checked by the screens' own rules, written whole.
#include "app/design_file.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/design_messages.h"
#include "app/design_text.h"
#include "core/design_text.h"
#include "core/digest.h"
#include "core/safe_file.h"
#include "gui/pc_keys.h"
#include "phases/rec.h"

namespace {
using nlohmann::json;

// Far beyond any design (about 3 KB, with the sources last written some 50 KB): a larger file is not
// read. The sources kept (at most kMaxMergeBaseBytes) fit even with every byte escaped.
constexpr off_t kMaxDesignBytes = 16 << 20;
constexpr const char kTooLarge[] = "larger than 16 MiB, which no design is";

std::string Num(long v) { return std::to_string(v); }

// A place in a design, for the reader and for messages: its JSON pointer ("/EleLst/2/Name"), which
// finds its line, and its name as a message shows it, with elements and flags numbered from 1 as
// the screens number them ("EleLst element 3, Name").
struct Field {
  std::string pointer, shown;
  const char* inner = ".";  // what joins this field's name to a member's
};

Field Top(const char* key) { return {std::string("/") + key, key}; }
Field Member(const Field& f, const std::string& key) {
  return {f.pointer + "/" + key, f.shown.empty() ? key : f.shown + f.inner + key};
}
Field Element(int slot) {
  return {"/EleLst/" + Num(slot), "EleLst element " + Num(slot + 1), ", "};
}
Field WrittenFile(std::size_t slot) {
  const long n = static_cast<long>(slot);
  return {"/Written/" + Num(n), "Written element " + Num(n + 1), ", "};
}
Field Flag(int i) {
  static const char* const kModules[kModuleCount] = {"Add New", "View", "Modify", "Print", "Delete", "About", "none"};
  return {"/Opt/" + Num(i), "Opt flag " + Num(i + 1) + " (" + kModules[i] + ")"};
}

// Thrown by the readers below; caught by ParseDesign.
struct Refusal {
  Refusal(Field f = {}, std::string r = {}, std::string l = {}, std::string g = {})
      : field(std::move(f)), rule(std::move(r)), line(std::move(l)), given(std::move(g)) {}
  Field field;
  std::string rule;
  std::string line;   // "line L", when found as the text is parsed; else looked up by the field
  std::string given;  // a number in the rule as the parser read it, to be quoted as the file writes it
};

[[noreturn]] void Refuse(const Field& field, const std::string& rule) { throw Refusal{field, rule}; }

// A value as the file gives it, for a message: its JSON text, cut short when long.
std::string Given(const json& j) {
  std::string text = j.dump(-1, ' ', true, json::error_handler_t::replace);
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// "a" or "an", as the word that follows it is spoken.
std::string Article(const std::string& word) {
  return (!word.empty() && std::strchr("AEIOUaeiou", word[0]) ? "an " : "a ") + word;
}

// A text for a message: printable ASCII as it is, every other byte as \xNN.
std::string Shown(const char* s) {
  std::string out = "\"";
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

// The keys of an object, exactly: none missing but those in optional, none more; a misspelt member is
// named with the member meant.
const json& Object(const json& j, const Field& field, std::initializer_list<const char*> keys,
                   std::initializer_list<const char*> optional = {}) {
  if (!j.is_object()) Refuse(field, "must be an object, { ... }, not " + Given(j));
  const auto known = [&](const std::string& key) {
    for (const char* k : keys)
      if (key == k) return true;
    for (const char* k : optional)
      if (key == k) return true;
    return false;
  };
  const auto misspelt = [&field](const std::string& key, const std::string& meant) {
    Refuse(Member(field, key), "not a member of a design; did you mean " + meant + "?");
  };
  for (const char* k : keys) {
    if (j.contains(k)) continue;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!known(it.key()) && !ClosestMember(it.key(), {k}).empty()) misspelt(it.key(), k);
    Refuse(Member(field, k), "missing");
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (known(it.key())) continue;
    std::string closest = ClosestMember(it.key(), keys);
    if (closest.empty()) closest = ClosestMember(it.key(), optional);
    if (!closest.empty()) misspelt(it.key(), closest);
    Refuse(Member(field, it.key()), "not a member of a design");
  }
  return j;
}

int16_t Int(const json& j, const Field& field) {
  if (j.is_number_float()) throw Refusal{field, Given(j) + " is not a whole number", "", Given(j)};
  if (!j.is_number_integer()) Refuse(field, Given(j) + " is not a whole number");
  const bool fits = j.is_number_unsigned() ? j.get<uint64_t>() <= 32767u
                                           : j.get<int64_t>() >= -32768 && j.get<int64_t>() <= 32767;
  if (!fits) Refuse(field, Given(j) + " does not fit a 16-bit number (-32768 to 32767)");
  return static_cast<int16_t>(j.get<int64_t>());
}

// The bytes that the line editor puts into a text: all but the keys it answers or ignores.
bool EditorTakes(unsigned char c) {
  return c != kKeyExtended && c != CtrlLetterByte('a') && c != kKeyBackspace && c != kKeyTab && c != kKeyEnter &&
         c != kKeyEsc;
}

// A JSON string back to the bytes it stands for, appended to *Out: each character U+0000 to U+00FF is
// one byte. Where() names it, made only for a message: a base's lines are many, and naming each would
// cost more than reading it.
template <class Where>
void AppendBytes(const json& j, std::string* Out, const Where& where, const char* beyond) {
  if (!j.is_string()) Refuse(where(), "must be a text in double quotes, not " + Given(j));
  const std::string& utf8 = j.get_ref<const std::string&>();
  Out->reserve(Out->size() + utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      *Out += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      *Out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      Refuse(where(), std::string("holds a character beyond U+00FF, ") + beyond + " (a byte is written \\u0000 to \\u00FF)");
    }
  }
}

// The same, as a text of its own.
std::string Bytes(const json& j, const Field& field, const char* beyond) {
  std::string bytes;
  AppendBytes(j, &bytes, [&field] { return field; }, beyond);
  return bytes;
}

// Whether the design being read gives its texts as letters (format 3 on: "é" is é); in the older
// formats each character U+0000 to U+00FF stood for one byte. Set by FromJson, before any text.
bool textsAreLetters = true;

// A text as the letters it holds, each turned into its byte of code page 437.
std::string Letters(const json& j, const Field& field) {
  if (!j.is_string()) Refuse(field, "must be a text in double quotes, not " + Given(j));
  std::string bytes;
  uint32_t lacking = 0;
  if (!LettersToBytes(j.get_ref<const std::string&>(), &bytes, &lacking))
    Refuse(field, "holds the letter " + LackedLetterRule(lacking));
  return bytes;
}

template <std::size_t N>
void Text(const json& j, const Field& field, char (&dst)[N]) {
  const std::string bytes = textsAreLetters ? Letters(j, field) : Bytes(j, field, "which no key types");
  if (bytes.size() > N - 1 && field.pointer.size() > 5 && field.pointer.compare(field.pointer.size() - 5, 5, "/Type") == 0)
    Refuse(field, Shown(bytes.substr(0, 40).c_str()) + " is not one of " + RecTypeList() + BlankHint(bytes));
  if (bytes.size() > N - 1)
    Refuse(field, Shown(bytes.substr(0, 40).c_str()) + (bytes.size() > 40 ? "..." : "") + " has " +
                      Num(static_cast<long>(bytes.size())) + " characters, more than the " + Num(N - 1) +
                      " that the field holds" + BlankHint(bytes));
  for (unsigned char c : bytes)
    if (!EditorTakes(c)) Refuse(field, "holds the byte " + Num(c) + ", which the line editor does not take");
  std::memset(dst, 0, N);
  std::memcpy(dst, bytes.data(), bytes.size());
}

// A file kept as its lines, one string each: joined again with a line feed between them.
std::string JoinedLines(const json& j, const Field& field) {
  if (!j.is_array() || j.empty()) Refuse(field, "must be an array, [ ... ], of the file's lines, not " + Given(j));
  std::string text;
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (i > 0) text += '\n';
    AppendBytes(j[i], &text, [&field, i] { return Member(field, Num(static_cast<long>(i))); },
                "which no written file holds");
  }
  return text;
}

// The merge bases, checked with the design (DesignViolation): in the second format
// [{"Name": ..., "Source": ...}, ...]; now each with its folder and digest, and its lines or, for the
// unit a version of Torvane ships, that version.
void ReadWritten(const json& j, Design* d, bool second) {
  if (!j.is_array()) Refuse(Top("Written"), "must be an array, [ ... ], of the files last written, not " + Given(j));
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Field at = WrittenFile(i);
    MergeBase b;
    if (second) {
      const json& w = Object(j[i], at, {"Name", "Source"});
      b.Name = Bytes(w["Name"], Member(at, "Name"), "which no file name of a design has");
      b.Source = Bytes(w["Source"], Member(at, "Source"), "which no written file holds");
      b.Digest = DigestOf(b.Source);  // kept no digest: taken as it is
      d->MergeBases.push_back(b);
      continue;
    }
    const json& w = Object(j[i], at, {"Folder", "Name", "Digest"}, {"Lines", "Shipped", "Pending"});
    b.Folder = Bytes(w["Folder"], Member(at, "Folder"), "which no folder name of a design has");
    b.Name = Bytes(w["Name"], Member(at, "Name"), "which no file name of a design has");
    b.Digest = Bytes(w["Digest"], Member(at, "Digest"), "which no digest has");
    if (b.Digest.size() != 71 || b.Digest.rfind("sha256:", 0) != 0 ||
        b.Digest.find_first_not_of("0123456789abcdef", 7) != std::string::npos)
      Refuse(Member(at, "Digest"), Shown(b.Digest.c_str()) + " is not \"sha256:\" and 64 hexadecimal digits (0-9, a-f)");
    if (w.contains("Lines") == w.contains("Shipped"))
      Refuse(at, "must have either Lines (the file's lines) or Shipped (the version of Torvane that shipped it)");
    if (w.contains("Lines")) b.Source = JoinedLines(w["Lines"], Member(at, "Lines"));
    if (w.contains("Shipped")) {
      b.Shipped = Bytes(w["Shipped"], Member(at, "Shipped"), "which no version has");
      if (b.Shipped.empty()) Refuse(Member(at, "Shipped"), "empty, but it names a version of Torvane");
    }
    b.HasPending = w.contains("Pending");
    if (b.HasPending) b.Pending = JoinedLines(w["Pending"], Member(at, "Pending"));
    d->MergeBases.push_back(b);
  }
}

void FromJson(const json& root, Design* d) {
  // The first format is the same design without the merge bases; the second must have them; now they
  // may be left out.
  const bool first = root.is_object() && root.contains("Format") && root["Format"] == kDesignFormat1;
  const bool second = root.is_object() && root.contains("Format") && root["Format"] == kDesignFormat2;
  if (first)
    Object(root, Field{"", ""}, {"Format", "LstInd", "DBKey", "EleLst", "DStrucItem", "Opt", "ScrItem", "PasFName"},
           {"Note"});
  else if (second)
    Object(root, Field{"", ""},
           {"Format", "LstInd", "DBKey", "EleLst", "DStrucItem", "Opt", "ScrItem", "PasFName", "Written"}, {"Note"});
  else
    Object(root, Field{"", ""}, {"Format", "LstInd", "DBKey", "EleLst", "DStrucItem", "Opt", "ScrItem", "PasFName"},
           {"Written", "Note"});
  if (!first && !second && root["Format"] != kDesignFormat)
    Refuse(Top("Format"), std::string("must be \"") + kDesignFormat + "\" (or an older \"" + kDesignFormat2 + "\" or \"" +
                              kDesignFormat1 + "\")");
  textsAreLetters = !first && !second;
  *d = Design{};
  if (!first && root.contains("Written")) ReadWritten(root["Written"], d, second);
  d->LstInd = Int(root["LstInd"], Top("LstInd"));
  d->DBKey = Int(root["DBKey"], Top("DBKey"));
  const json& list = root["EleLst"];
  if (!list.is_array() || list.size() != kMaxElements)
    Refuse(Top("EleLst"), "must be an array, [ ... ], of 10 element slots");
  for (int i = 0; i < kMaxElements; ++i) {
    const Field at = Element(i);
    const json& e = Object(list[static_cast<std::size_t>(i)], at, {"No", "Name", "Desc", "Type", "MaxLen"});
    RecEle& r = d->EleLst[i];
    r.No = Int(e["No"], Member(at, "No"));
    Text(e["Name"], Member(at, "Name"), r.Name);
    Text(e["Desc"], Member(at, "Desc"), r.Desc);
    Text(e["Type"], Member(at, "Type"), r.Type);
    r.MaxLen = Int(e["MaxLen"], Member(at, "MaxLen"));
  }
  const Field ds = Top("DStrucItem");
  const json& dj = Object(root["DStrucItem"], ds, {"DStrucType", "SingleList", "ArrMax"});
  d->DStrucItem.DStrucType = Int(dj["DStrucType"], Member(ds, "DStrucType"));
  d->DStrucItem.SingleList = Int(dj["SingleList"], Member(ds, "SingleList"));
  d->DStrucItem.ArrMax = Int(dj["ArrMax"], Member(ds, "ArrMax"));
  const json& opt = root["Opt"];
  if (!opt.is_array() || opt.size() != kModuleCount) Refuse(Top("Opt"), "must be an array, [ ... ], of 7 module flags");
  for (int i = 0; i < kModuleCount; ++i) d->Opt[i] = Int(opt[static_cast<std::size_t>(i)], Flag(i));
  const Field sc = Top("ScrItem");
  const json& s = Object(root["ScrItem"], sc,
                         {"MenuColor", "TxtColor", "BorderColor", "BorderTxtColor", "MenuBKColor", "MenuAskTxt",
                          "AuthorTxt", "TitleTxt"});
  d->ScrItem.MenuColor = Int(s["MenuColor"], Member(sc, "MenuColor"));
  d->ScrItem.TxtColor = Int(s["TxtColor"], Member(sc, "TxtColor"));
  d->ScrItem.BorderColor = Int(s["BorderColor"], Member(sc, "BorderColor"));
  d->ScrItem.BorderTxtColor = Int(s["BorderTxtColor"], Member(sc, "BorderTxtColor"));
  d->ScrItem.MenuBKColor = Int(s["MenuBKColor"], Member(sc, "MenuBKColor"));
  Text(s["MenuAskTxt"], Member(sc, "MenuAskTxt"), d->ScrItem.MenuAskTxt);
  Text(s["AuthorTxt"], Member(sc, "AuthorTxt"), d->ScrItem.AuthorTxt);
  Text(s["TitleTxt"], Member(sc, "TitleTxt"), d->ScrItem.TitleTxt);
  const std::string name = textsAreLetters ? Letters(root["PasFName"], Top("PasFName"))
                                           : Bytes(root["PasFName"], Top("PasFName"), "which no file name of a design has");
  const std::string rule = SourceNameRule(name);
  if (!rule.empty()) Refuse(Top("PasFName"), Shown(name.substr(0, 40).c_str()) + " " + rule);
  Text(root["PasFName"], Top("PasFName"), d->PasFName);
  if (root.contains("Note")) {
    if (!root["Note"].is_string()) Refuse(Top("Note"), "must be a text in double quotes, not " + Given(root["Note"]));
    d->Note = root["Note"].get<std::string>();
  }
}

// "line L, column C" of the byte at offset in text, both counted from 1.
std::string LineAndColumn(const std::string& text, std::size_t offset, bool withColumn) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < text.size() && i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + Num(static_cast<long>(line)) + (withColumn ? ", column " + Num(static_cast<long>(column)) : "");
}

// How a text holds a byte of 0x80 and above, for a file whose bytes around offset are not UTF-8.
std::string ByteFormRule(const std::string& text, std::size_t offset) {
  std::size_t at = std::min(offset, text.size());
  while (at > 0 && static_cast<unsigned char>(text[at - 1]) < 0x80 && offset - at < 2) --at;
  while (at > 0 && static_cast<unsigned char>(text[at - 1]) >= 0x80) --at;
  if (!NamesOlderFormat(text)) return NotUtf8Rule(at < text.size() ? static_cast<unsigned char>(text[at]) : 0);
  std::string example = "\\u00E9 for the byte 0xE9";
  if (at < text.size() && static_cast<unsigned char>(text[at]) >= 0x80) {
    char buf[48];
    const unsigned b = static_cast<unsigned char>(text[at]);
    std::snprintf(buf, sizeof buf, "\\u00%02X for the byte 0x%02X found here", b, b);
    example = buf;
  }
  return "; a design file is UTF-8, and a text writes each byte of 0x80 and above as \\u00XX (" + example + ")";
}

// "not valid JSON: line L, column C: what the parser says", from nlohmann's message and byte position.
std::string JsonErrorAt(const std::string& text, const json::parse_error& e) {
  // e.byte counts from 1: the byte the parser stopped at.
  const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
  std::string what = e.what();
  // The parser's own text after its "[json.exception...] parse error at line L, column C: " prefix.
  const std::size_t col = what.find("column ");
  const std::size_t colon = col == std::string::npos ? std::string::npos : what.find(": ", col);
  if (colon != std::string::npos) what = what.substr(colon + 2);
  if (what.find("UTF-8") != std::string::npos) what += ByteFormRule(text, at);
  return "not valid JSON: " + LineAndColumn(text, at, true) + ": " + what;
}

// How deep arrays and objects may nest: a design nests a few levels deep, and deeper text is refused before
// it costs memory or stack.
constexpr std::size_t kMaxNesting = 64;
// How many arrays and objects a design file may hold in all: a design has some thirty, and a few for
// each file written. Each costs a reader some hundred bytes, far more than its text, so that many small
// ones would take memory of many times the file's size.
constexpr std::size_t kMaxContainers = 10000;

// Reads text through the parser: an input iterator that tells how far it got, so that each event
// knows its place (the last byte read, the end of the token just parsed, on its line).
struct Reader {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;
  const char* p;
  const char** read;
  reference operator*() const { return *p; }
  Reader& operator++() {
    *read = ++p;
    return *this;
  }
  Reader operator++(int) {
    Reader was = *this;
    ++*this;
    return was;
  }
  bool operator==(const Reader& o) const { return p == o.p; }
  bool operator!=(const Reader& o) const { return p != o.p; }
};

// The path of open arrays and objects while a text is parsed, each with its key or index: no frame
// holds its whole pointer, so that memory stays linear in the text however deep it nests.
class Path {
 public:
  explicit Path(const std::string& text) : text_(text), read_(text.data()) {}
  Reader Begin() { return {text_.data(), &read_}; }
  Reader End() { return {text_.data() + text_.size(), &read_}; }
  std::size_t Here() const { return read_ > text_.data() ? static_cast<std::size_t>(read_ - text_.data()) - 1 : 0; }
  std::size_t Depth() const { return frames_.size(); }
  // The part of the pointer that the child now being read adds at depth i (i < Depth()).
  std::string Part(std::size_t i) const {
    const Frame& f = frames_[i];
    return f.object ? f.key : Num(static_cast<long>(f.index));
  }
  void Open(bool object) {
    if (frames_.size() >= kMaxNesting)
      throw Refusal{Field{}, "arrays and objects nested more than " + Num(static_cast<long>(kMaxNesting)) +
                                 " deep, far more than any design needs",
                    LineAndColumn(text_, Here(), false)};
    if (++opened_ > kMaxContainers)
      throw Refusal{Field{}, "more than " + Num(static_cast<long>(kMaxContainers)) +
                                 " arrays and objects, far more than any design holds",
                    LineAndColumn(text_, Here(), false)};
    frames_.push_back({object, {}, 0, {}});
  }
  // A member's key; a member given twice in one object is refused there.
  void Key(const std::string& key) {
    Frame& f = frames_.back();
    const auto [it, fresh] = f.keys.emplace(key, Here());
    if (!fresh)
      throw Refusal{Field{"", ShownMember(key)},
                    "given twice (first on " + LineAndColumn(text_, it->second, false) + "); each member is given once",
                    LineAndColumn(text_, Here(), false)};
    f.key = key;
  }
  void Close() {
    frames_.pop_back();
    Advance();
  }
  void Advance() {
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
  }

 private:
  struct Frame {
    bool object;
    std::string key;
    std::size_t index;
    std::map<std::string, std::size_t> keys;  // where each key was given
  };
  // A member's name for the duplicate message, numbered as the other messages number it.
  std::string ShownMember(const std::string& key) const {
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < frames_.size(); ++i) parts.push_back(Part(i));
    parts.back() = key;
    if (parts.size() == 3 && parts[0] == "EleLst") return Member(Element(std::atoi(parts[1].c_str())), key).shown;
    if (parts.size() == 3 && parts[0] == "Written")
      return Member(WrittenFile(static_cast<std::size_t>(std::atol(parts[1].c_str()))), key).shown;
    std::string shown;
    for (const std::string& p : parts) shown += (shown.empty() ? "" : ".") + p;
    return shown;
  }

  const std::string& text_;
  const char* read_;
  std::vector<Frame> frames_;
  std::size_t opened_ = 0;  // arrays and objects begun so far
};

// Builds the JSON value of a text with nlohmann's own builder, watching for nesting and repeated
// members on the way. (Its callback parser would do, but searches the whole enclosing array each time an
// object in it ends: time quadratic in the number of objects.) Not derived from json_sax: the parser
// then hands parse_error the exception as the type it is, which the builder throws.
class Builder {
 public:
  Builder(const std::string& text, json* root) : path_(text), dom_(*root, true) {}
  Reader Begin() { return path_.Begin(); }
  Reader End() { return path_.End(); }

  bool null() { return Value(dom_.null()); }
  bool boolean(bool v) { return Value(dom_.boolean(v)); }
  bool number_integer(json::number_integer_t v) { return Value(dom_.number_integer(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Value(dom_.number_unsigned(v)); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return Value(dom_.number_float(v, s)); }
  bool string(json::string_t& v) { return Value(dom_.string(v)); }
  bool binary(json::binary_t& v) { return Value(dom_.binary(v)); }
  bool start_object(std::size_t n) {
    path_.Open(true);
    return dom_.start_object(n);
  }
  bool key(json::string_t& k) {
    path_.Key(k);
    return dom_.key(k);
  }
  bool end_object() {
    path_.Close();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) {
    path_.Open(false);
    return dom_.start_array(n);
  }
  bool end_array() {
    path_.Close();
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
    return dom_.parse_error(at, token, e);
  }

 private:
  bool Value(bool taken) {
    path_.Advance();
    return taken;
  }
  Path path_;
  nlohmann::detail::json_sax_dom_parser<json> dom_;
};

// Finds where a field stands by reading the text again without keeping it: the last place noted for
// the field, else for its nearest enclosing member or element (as a design file has no member twice,
// each is noted at its key, then at its value or at the bracket that opens it).
class Locator : public nlohmann::json_sax<json> {
 public:
  Locator(const std::string& text, const std::string& pointer) : text_(text), path_(text) {
    for (std::size_t from = 1; from <= pointer.size();) {
      const std::size_t slash = std::min(pointer.find('/', from), pointer.size());
      target_.push_back(pointer.substr(from, slash - from));
      from = slash + 1;
    }
    found_.assign(target_.size() + 1, kNone);
  }
  // The number at the field as the file writes it ("1e2"), once Line has read the text; empty for none.
  const std::string& Written() const { return written_; }
  // "line L" of the field, or empty when nothing of it was found.
  std::string Line() {
    try {
      json::sax_parse(path_.Begin(), path_.End(), this, json::input_format_t::json, false);
    } catch (const Refusal&) {
      // Only a text already read gets here, with no member twice and no deep nesting.
    }
    for (std::size_t n = found_.size(); n-- > 0;)
      if (found_[n] != kNone) return LineAndColumn(text_, found_[n], false);
    return "";
  }

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t& written) override {
    if (Target()) written_ = written;
    return Value();
  }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Start(true); }
  bool start_array(std::size_t) override { return Start(false); }
  bool key(string_t& k) override {
    path_.Key(k);
    NoteChild();
    return true;
  }
  bool end_object() override { return End(); }
  bool end_array() override { return End(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // Notes the place of the child now being read when it is the target or encloses it.
  void NoteChild() {
    const std::size_t depth = path_.Depth();
    if (depth > target_.size()) return;
    for (std::size_t i = 0; i < depth; ++i)
      if (path_.Part(i) != target_[i]) return;
    found_[depth] = path_.Here();
  }
  // Whether the child now being read is the field itself.
  bool Target() const {
    if (path_.Depth() != target_.size()) return false;
    for (std::size_t i = 0; i < target_.size(); ++i)
      if (path_.Part(i) != target_[i]) return false;
    return true;
  }
  bool Value() {
    NoteChild();
    path_.Advance();
    return true;
  }
  bool Start(bool object) {
    NoteChild();
    path_.Open(object);
    return true;
  }
  bool End() {
    path_.Close();
    return true;
  }

  const std::string& text_;
  Path path_;
  std::vector<std::string> target_;
  std::vector<std::size_t> found_;
  std::string written_;
};

const char* NameRule(int code) {
  switch (code) {
    case kNameEmpty: return "empty; a declare name has at least one character";
    case kNameLeadingDigit: return "begins with a digit";
    case kNameBadCharacter: return "holds a character other than a letter, a digit or '_'";
    case kNameReserved: return "is a Pascal reserved word (RWord.Dic)";
    default: return "repeats the declare name of an earlier element";
  }
}

// The merge bases name files of the current folder, each once (in any letter case), and stay small.
Refusal WrittenViolation(const Design& d) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < d.MergeBases.size(); ++i) {
    const Field at = Member(WrittenFile(i), "Name");
    const std::string& name = d.MergeBases[i].Name;
    const std::string& folder = d.MergeBases[i].Folder;
    if (name.empty() || name == "." || name == ".." || name.size() > 255 || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
      return {at, Shown(name.c_str()) + " is not the name of a file in the folder"};
    if (folder.empty() || folder[0] == '/' || folder.size() > 4096 || folder.find('\0') != std::string::npos)
      return {Member(WrittenFile(i), "Folder"),
              Shown(folder.c_str()) + " is not a folder relative to the design file's (\".\" for its own)"};
    for (std::size_t k = 0; k < i; ++k)
      if (d.MergeBases[k].Folder == folder && strcasecmp(d.MergeBases[k].Name.c_str(), name.c_str()) == 0)
        return {at, Shown(name.c_str()) + " repeats the name of " + WrittenFile(k).shown +
                        " in the same folder: each file once, whatever its letter case"};
    bytes += d.MergeBases[i].Source.size() + d.MergeBases[i].Pending.size();
  }
  if (bytes > kMaxMergeBaseBytes)
    return {Top("Written"), Num(static_cast<long>(bytes)) + " bytes of sources, more than the " +
                                Num(static_cast<long>(kMaxMergeBaseBytes >> 20)) + " MiB that generation keeps"};
  return {};
}

// The first rule of the screens that d breaks; an empty rule when it keeps them all.
Refusal FirstViolation(const Design& d) {
  const ReservedWordsHeld Words;  // one reading of the dictionary for every name
  if (d.LstInd < 0 || d.LstInd > kMaxElements)
    return {Top("LstInd"), Num(d.LstInd) + " elements in use, but a record has 0 to 10"};
  for (int i = 0; i < kMaxElements; ++i) {
    const RecEle& e = d.EleLst[i];
    const Field at = Element(i);
    if (i >= d.LstInd) {
      if (e.No != 0)
        return {Member(at, "No"), Num(e.No) + ", but this element is free (LstInd is " + Num(d.LstInd) +
                                      "), so its No is 0"};
      continue;
    }
    if (e.No != i + 1) return {Member(at, "No"), Num(e.No) + ", but an element in use is numbered by its place, " + Num(i + 1)};
    const int code = DeclareNameCode(e.Name, d.EleLst, i);
    if (code != kNameValid) return {Member(at, "Name"), Shown(e.Name) + " " + NameRule(code)};
    if (e.Desc[0] == '\0') return {Member(at, "Desc"), "empty, but an element in use has a description"};
    if (RecTypeOf(e.Type) < 0) return {Member(at, "Type"), Shown(e.Type) + " is not one of " + RecTypeList() + BlankHint(e.Type)};
    if (strcasecmp(e.Type, "String") == 0) {
      if (e.MaxLen < -99 || e.MaxLen > 999)
        return {Member(at, "MaxLen"), Num(e.MaxLen) + " has more than the three digits the length entry takes"};
    } else if (e.MaxLen != 0) {
      return {Member(at, "MaxLen"), Num(e.MaxLen) + ", but only a String has a length: for " + Article(e.Type) + " it is 0"};
    }
  }
  if (d.LstInd == 0 ? d.DBKey != 0 : (d.DBKey < 0 || d.DBKey >= d.LstInd))
    return {Top("DBKey"), Num(d.DBKey) + " is not the slot of an element in use: " +
                              (d.LstInd == 0   ? std::string("with no element it is 0")
                               : d.LstInd == 1 ? std::string("the key is element 1, DBKey 0")
                                               : "the key is one of elements 1 to " + Num(d.LstInd) + ", DBKey 0 to " +
                                                     Num(d.LstInd - 1))};
  const Field ds = Top("DStrucItem");
  if (d.DStrucItem.DStrucType != 0 && d.DStrucItem.DStrucType != 1)
    return {Member(ds, "DStrucType"), Num(d.DStrucItem.DStrucType) + ", must be 0 (linked list) or 1 (array)"};
  if (d.DStrucItem.SingleList != 0 && d.DStrucItem.SingleList != 1)
    return {Member(ds, "SingleList"), Num(d.DStrucItem.SingleList) + ", must be 1 (single) or 0 (double)"};
  if (d.DStrucItem.ArrMax < 0 || d.DStrucItem.ArrMax > 9999)
    return {Member(ds, "ArrMax"), Num(d.DStrucItem.ArrMax) + " is not 0 to 9999"};
  for (int i = 0; i < kModuleCount; ++i) {
    if (i == kQuit && d.Opt[i] != 0) return {Flag(i), Num(d.Opt[i]) + ", must be 0 (no screen offers it)"};
    if (d.Opt[i] != 0 && d.Opt[i] != 1) return {Flag(i), Num(d.Opt[i]) + ", must be 0 (selected) or 1 (not selected)"};
  }
  const std::pair<const char*, int16_t> colours[] = {{"MenuColor", d.ScrItem.MenuColor},
                                                     {"TxtColor", d.ScrItem.TxtColor},
                                                     {"BorderColor", d.ScrItem.BorderColor},
                                                     {"BorderTxtColor", d.ScrItem.BorderTxtColor},
                                                     {"MenuBKColor", d.ScrItem.MenuBKColor}};
  for (const auto& [name, c] : colours)
    if (c < 0 || c > 15) return {Member(Top("ScrItem"), name), Num(c) + " is not a colour 0 to 15"};
  const std::string rule = SourceNameRule(d.PasFName);
  if (!rule.empty()) return {Top("PasFName"), Shown(d.PasFName) + " " + rule};
  return WrittenViolation(d);
}
}  // namespace

std::string DesignViolation(const Design& d) {
  const Refusal r = FirstViolation(d);
  return r.rule.empty() ? "" : r.field.shown + ": " + r.rule;
}

bool ParseDesign(const std::string& text, Design* out, std::string* error) {
  if (const std::string notice = Utf16Notice(text); !notice.empty()) {
    if (error) *error = notice;
    return false;
  }
  try {
    json root;
    Builder builder(text, &root);
    json::sax_parse(builder.Begin(), builder.End(), &builder);
    Design d;
    FromJson(root, &d);
    const Refusal v = FirstViolation(d);
    if (!v.rule.empty()) throw v;
    *out = d;
    return true;
  } catch (const json::parse_error& e) {
    if (error) *error = JsonErrorAt(text, e);
  } catch (const json::exception& e) {
    // A number too large for any type, found while parsing: the parser's text, without its prefix.
    const std::string what = e.what();
    const std::size_t end = what.find("] ");
    if (error) *error = "not valid JSON: " + (end == std::string::npos ? what : what.substr(end + 2));
  } catch (const Refusal& r) {
    if (error) {
      Locator where(text, r.field.pointer);
      const std::string line = r.line.empty() ? where.Line() : r.line;
      std::string rule = r.rule;
      if (!r.given.empty() && !where.Written().empty() && rule.compare(0, r.given.size(), r.given) == 0)
        rule.replace(0, r.given.size(), where.Written());
      *error = (line.empty() ? "" : line + ": ") + (r.field.shown.empty() ? "the design" : r.field.shown) + ": " + rule;
    }
  }
  return false;
}

DesignRead ReadDesignFile(const std::string& path, Design* out, std::string* error) {
  // Not waited on when it is a FIFO, nor read when it is no regular file.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      struct stat st;
      if (lstat(path.c_str(), &st) != 0) return DesignRead::kAbsent;
      if (error) *error = "a symbolic link to a file that does not exist: a design is never written through a link";
      return DesignRead::kRefused;
    }
    if (error) *error = "cannot be opened: " + PlainError(errno);
    return DesignRead::kRefused;
  }
  struct stat st;
  std::string why;
  if (fstat(fd, &st) != 0) {
    why = "cannot be looked at: " + PlainError(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (st.st_size > kMaxDesignBytes) {
    why = kTooLarge;
  }
  std::string text;
  // Room for the whole file at once: growing by doubling would hold up to twice its size.
  if (why.empty()) text.reserve(static_cast<std::size_t>(st.st_size) + 1);
  char buf[1 << 14];
  while (why.empty()) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) why = "cannot be read: " + PlainError(errno);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > static_cast<std::size_t>(kMaxDesignBytes)) why = kTooLarge;
  }
  close(fd);
  if (!why.empty()) {
    if (error) *error = why;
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
  return WriteFileReplacing(path, DesignFileText(TakeDesign()), error);
}
