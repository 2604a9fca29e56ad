// JSON form of the design model.
#include "core/model_json.h"

#include <cstdio>
#include <cstring>

#include "core/safe_file.h"
#include "core/struc.h"

namespace {

void Text(std::string& out, const char* s, std::size_t width) {
  out += '"';
  for (std::size_t i = 0; i < width && s[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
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

const char kDesignFormat[] = "Torvane for Pascal design 1";

Design TakeDesign() {
  Design d;
  std::memcpy(d.EleLst, EleLst, sizeof EleLst);
  d.LstInd = LstInd;
  d.DBKey = DBKey;
  d.DStrucItem = DStrucItem;
  std::memcpy(d.Opt, Opt, sizeof Opt);
  d.ScrItem = ScrItem;
  std::memcpy(d.PasFName, PasFName, sizeof PasFName);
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
}

std::string ModelToJson() { return DesignToJson(TakeDesign()); }

std::string DesignToJson(const Design& d) {
  std::string o = "{\"Format\":\"";
  o += kDesignFormat;
  o += "\",";
  Num(o, "LstInd", d.LstInd);
  o += ',';
  Num(o, "DBKey", d.DBKey);
  o += ",\"EleLst\":[";
  for (int i = 0; i < kMaxElements; ++i) {
    const RecEle& e = d.EleLst[i];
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
  Num(o, "DStrucType", d.DStrucItem.DStrucType);
  o += ',';
  Num(o, "SingleList", d.DStrucItem.SingleList);
  o += ',';
  Num(o, "ArrMax", d.DStrucItem.ArrMax);
  o += "},\"Opt\":[";
  for (int i = 0; i < kModuleCount; ++i) o += (i ? "," : "") + std::to_string(d.Opt[i]);
  o += "],\"ScrItem\":{";
  Num(o, "MenuColor", d.ScrItem.MenuColor);
  o += ',';
  Num(o, "TxtColor", d.ScrItem.TxtColor);
  o += ',';
  Num(o, "BorderColor", d.ScrItem.BorderColor);
  o += ',';
  Num(o, "BorderTxtColor", d.ScrItem.BorderTxtColor);
  o += ',';
  Num(o, "MenuBKColor", d.ScrItem.MenuBKColor);
  o += ',';
  Str(o, "MenuAskTxt", d.ScrItem.MenuAskTxt);
  o += ',';
  Str(o, "AuthorTxt", d.ScrItem.AuthorTxt);
  o += ',';
  Str(o, "TitleTxt", d.ScrItem.TitleTxt);
  o += "},";
  Str(o, "PasFName", d.PasFName);
  o += "}\n";
  return o;
}

bool DumpModel(const std::string& path, std::string* error) {
  return WriteFileReplacing(path, ModelToJson(), error);
}
