// JSON form of the design model.
#include "core/model_json.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/design_text.h"
#include "core/safe_file.h"
#include "core/struc.h"

namespace {

// A JSON text laid out one member per line, each level indented by two more blanks, so that a line
// number in a message points at one member. Members are written in the order they are given.
class JsonLayout {
 public:
  // Opens an object ('{') or array ('['), as the member Key of the enclosing object (nullptr in an
  // array or at the top).
  void Open(const char* Key, char Bracket) {
    Member(Key);
    out_ += Bracket;
    closers_.push_back(Bracket == '{' ? '}' : ']');
    first_ = true;
  }
  void Close() {
    const char closer = closers_.back();
    closers_.pop_back();
    if (!first_) Indent();
    out_ += closer;
    first_ = false;
  }
  void Number(const char* Key, int V) {
    Member(Key);
    out_ += std::to_string(V);
  }
  // Bytes as a JSON string: byte for byte, bytes of 0x80 and above and control bytes as \u00XX,
  // quote and backslash escaped. A source keeps its line ends and tabs readable (ShortEscapes) as
  // \n, \r and \t.
  void Bytes(const char* Key, std::string_view S, bool ShortEscapes) {
    Member(Key);
    out_ += '"';
    for (const char ch : S) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += static_cast<char>(c);
      } else if (ShortEscapes && (c == '\n' || c == '\r' || c == '\t')) {
        out_ += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
      } else if (c < 0x20 || c >= 0x7F) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04X", c);
        out_ += buf;
      } else {
        out_ += static_cast<char>(c);
      }
    }
    out_ += '"';
  }
  // A text as JSON reads it (UTF-8) as a JSON string: only quote, backslash and control bytes escaped.
  void Utf8(const char* Key, std::string_view S) {
    Member(Key);
    out_ += '"';
    for (const char ch : S) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += static_cast<char>(c);
      } else if (c == '\n') {
        out_ += "\\n";
      } else if (c < 0x20 || c == 0x7F) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04X", c);
        out_ += buf;
      } else {
        out_ += static_cast<char>(c);
      }
    }
    out_ += '"';
  }
  // A file's bytes as an array of its lines, one string each, split at each line feed: a file that
  // ends with a line end has an empty string last.
  void Lines(const char* Key, std::string_view S) {
    Open(Key, '[');
    for (std::size_t at = 0;;) {
      const std::size_t nl = S.find('\n', at);
      Bytes(nullptr, S.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at), true);
      if (nl == std::string_view::npos) break;
      at = nl + 1;
    }
    Close();
  }
  // A text of at most Width bytes, up to its NUL, as the letters it shows.
  void Text(const char* Key, const char* S, std::size_t Width) {
    Member(Key);
    out_ += '"';
    AppendLetters(&out_, std::string_view(S, strnlen(S, Width)));
    out_ += '"';
  }
  template <std::size_t N>
  void Text(const char* Key, const char (&S)[N]) {
    Text(Key, S, N);
  }
  std::string Take() { return std::move(out_) + "\n"; }

 private:
  void Indent() {
    out_ += '\n';
    out_.append(2 * closers_.size(), ' ');
  }
  void Member(const char* Key) {
    if (!closers_.empty()) {
      if (!first_) out_ += ',';
      Indent();
    }
    first_ = false;
    if (Key != nullptr) {
      out_ += '"';
      out_ += Key;
      out_ += "\": ";
    }
  }

  std::string out_;
  std::string closers_;
  bool first_ = true;
};

}  // namespace

std::string DesignNote;

const char kDesignFormat[] = "Torvane for Pascal design 3";
const char kDesignFormat2[] = "Torvane for Pascal design 2";
const char kDesignFormat1[] = "Torvane for Pascal design 1";

Design TakeDesign() {
  Design d;
  std::memcpy(d.EleLst, EleLst, sizeof EleLst);
  d.LstInd = LstInd;
  d.DBKey = DBKey;
  d.DStrucItem = DStrucItem;
  std::memcpy(d.Opt, Opt, sizeof Opt);
  d.ScrItem = ScrItem;
  std::memcpy(d.PasFName, PasFName, sizeof PasFName);
  d.MergeBases = MergeBases;
  d.Note = DesignNote;
  return d;
}

void PutDesign(const Design& d) {
  std::memcpy(EleLst, d.EleLst, sizeof EleLst);
  LstInd = d.LstInd;
  DBKey = d.DBKey;
  DStrucItem = d.DStrucItem;
  std::memcpy(Opt, d.Opt, sizeof Opt);
  ScrItem = d.ScrItem;
  std::memcpy(PasFName, d.PasFName, sizeof PasFName);
  MergeBases = d.MergeBases;
  DesignNote = d.Note;
}

std::string ModelToJson() { return DesignToJson(TakeDesign()); }

std::string DesignToJson(const Design& d) {
  JsonLayout j;
  j.Open(nullptr, '{');
  j.Text("Format", kDesignFormat, sizeof kDesignFormat);
  if (!d.Note.empty()) j.Utf8("Note", d.Note);
  j.Number("LstInd", d.LstInd);
  j.Number("DBKey", d.DBKey);
  j.Open("EleLst", '[');
  for (const RecEle& e : d.EleLst) {
    j.Open(nullptr, '{');
    j.Number("No", e.No);
    j.Text("Name", e.Name);
    j.Text("Desc", e.Desc);
    j.Text("Type", e.Type);
    j.Number("MaxLen", e.MaxLen);
    j.Close();
  }
  j.Close();
  j.Open("DStrucItem", '{');
  j.Number("DStrucType", d.DStrucItem.DStrucType);
  j.Number("SingleList", d.DStrucItem.SingleList);
  j.Number("ArrMax", d.DStrucItem.ArrMax);
  j.Close();
  j.Open("Opt", '[');
  for (int16_t flag : d.Opt) j.Number(nullptr, flag);
  j.Close();
  j.Open("ScrItem", '{');
  j.Number("MenuColor", d.ScrItem.MenuColor);
  j.Number("TxtColor", d.ScrItem.TxtColor);
  j.Number("BorderColor", d.ScrItem.BorderColor);
  j.Number("BorderTxtColor", d.ScrItem.BorderTxtColor);
  j.Number("MenuBKColor", d.ScrItem.MenuBKColor);
  j.Text("MenuAskTxt", d.ScrItem.MenuAskTxt);
  j.Text("AuthorTxt", d.ScrItem.AuthorTxt);
  j.Text("TitleTxt", d.ScrItem.TitleTxt);
  j.Close();
  j.Text("PasFName", d.PasFName);
  j.Open("Written", '[');
  for (const MergeBase& Base : d.MergeBases) {
    j.Open(nullptr, '{');
    j.Bytes("Folder", Base.Folder, false);
    j.Bytes("Name", Base.Name, false);
    j.Bytes("Digest", Base.Digest, false);
    if (!Base.Shipped.empty()) {
      j.Bytes("Shipped", Base.Shipped, false);
    } else {
      j.Lines("Lines", Base.Source);
    }
    if (Base.HasPending) j.Lines("Pending", Base.Pending);
    j.Close();
  }
  j.Close();
  j.Close();
  return j.Take();
}

bool DumpModel(const std::string& path, std::string* error) {
  return WriteFileReplacing(path, ModelToJson(), error);
}
