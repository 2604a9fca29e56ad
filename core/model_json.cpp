// JSON form of the design model.
#include "core/model_json.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/safe_file.h"
#include "core/struc.h"

namespace {

// Bytes as a JSON string. A source keeps its line ends and tabs readable as \n, \r and \t.
void Bytes(std::string& out, std::string_view s, bool shortEscapes) {
  out += '"';
  for (const char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (shortEscapes && (c == '\n' || c == '\r' || c == '\t')) {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
    } else if (c < 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void Text(std::string& out, const char* s, std::size_t width) { Bytes(out, std::string_view(s, strnlen(s, width)), false); }

void Key(std::string& out, const char* k) {
  out += '"';
  out += k;
  out += "\":";
}

void Num(std::string& out, const char* k, int v) {
  Key(out, k);
  out += std::to_string(v);
}

template <std::size_t N>
void Str(std::string& out, const char* k, const char (&s)[N]) {
  Key(out, k);
  Text(out, s, N);
}

}  // namespace

const char kDesignFormat[] = "Torvane for Pascal design 2";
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
}

std::string ModelToJson() { return DesignToJson(TakeDesign()); }

std::string DesignToJson(const Design& d) {
  const RecEle* EleLst = d.EleLst;
  const DataScr& DStrucItem = d.DStrucItem;
  const int16_t* Opt = d.Opt;
  const ScrClass& ScrItem = d.ScrItem;
  std::string o = "{\"Format\":\"";
  o += kDesignFormat;
  o += "\",";
  Num(o, "LstInd", d.LstInd);
  o += ',';
  Num(o, "DBKey", d.DBKey);
  o += ",\"EleLst\":[";
  for (int i = 0; i < kMaxElements; ++i) {
    const RecEle& e = EleLst[i];
    o += i ? ",{" : "{";
    Num(o, "No", e.No);
    o += ',';
    Str(o, "Name", e.Name);
    o += ',';
    Str(o, "Desc", e.Desc);
    o += ',';
    Str(o, "Type", e.Type);
    o += ',';
    Num(o, "MaxLen", e.MaxLen);
    o += '}';
  }
  o += "],\"DStrucItem\":{";
  Num(o, "DStrucType", DStrucItem.DStrucType);
  o += ',';
  Num(o, "SingleList", DStrucItem.SingleList);
  o += ',';
  Num(o, "ArrMax", DStrucItem.ArrMax);
  o += "},\"Opt\":[";
  for (int i = 0; i < kModuleCount; ++i) o += (i ? "," : "") + std::to_string(Opt[i]);
  o += "],\"ScrItem\":{";
  Num(o, "MenuColor", ScrItem.MenuColor);
  o += ',';
  Num(o, "TxtColor", ScrItem.TxtColor);
  o += ',';
  Num(o, "BorderColor", ScrItem.BorderColor);
  o += ',';
  Num(o, "BorderTxtColor", ScrItem.BorderTxtColor);
  o += ',';
  Num(o, "MenuBKColor", ScrItem.MenuBKColor);
  o += ',';
  Str(o, "MenuAskTxt", ScrItem.MenuAskTxt);
  o += ',';
  Str(o, "AuthorTxt", ScrItem.AuthorTxt);
  o += ',';
  Str(o, "TitleTxt", ScrItem.TitleTxt);
  o += "},";
  Str(o, "PasFName", d.PasFName);
  o += ",\"Written\":[";
  for (std::size_t i = 0; i < d.MergeBases.size(); ++i) {
    o += i ? ",{" : "{";
    Key(o, "Name");
    Bytes(o, d.MergeBases[i].Name, false);
    o += ',';
    Key(o, "Source");
    Bytes(o, d.MergeBases[i].Source, true);
    o += '}';
  }
  o += "]}\n";
  return o;
}

bool DumpModel(const std::string& path, std::string* error) {
  return WriteFileReplacing(path, ModelToJson(), error);
}
