// JSON form of the design model.
#include "core/model_json.h"

#include <cstdio>
#include <cstring>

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

std::string ModelToJson() {
  std::string o = "{";
  Num(o, "LstInd", LstInd);
  o += ',';
  Num(o, "DBKey", DBKey);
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
  Str(o, "PasFName", PasFName);
  o += "}\n";
  return o;
}

bool DumpModel(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const std::string json = ModelToJson();
  const bool ok = std::fwrite(json.data(), 1, json.size(), f) == json.size();
  return std::fclose(f) == 0 && ok;
}
