// The design model as one value, and its JSON form (the runner's dumps and the design files).
#pragma once
#include <cstdint>
#include <string>

#include "core/struc.h"

// The format marker that opens every design written; a file without it is not a design.
extern const char kDesignFormat[];

// Everything the user decides, as one copyable value of the model's globals.
struct Design {
  RecEle EleLst[kMaxElements];
  int16_t LstInd;
  int16_t DBKey;
  DataScr DStrucItem;
  int16_t Opt[kModuleCount];
  ScrClass ScrItem;
  char PasFName[18];
};

Design TakeDesign();
void PutDesign(const Design& d);

// One JSON object; texts byte for byte, bytes of 0x80 and above as \u00XX, control bytes escaped.
std::string DesignToJson(const Design& d);
std::string ModelToJson();
// Writes ModelToJson() to path, replacing any older file whole; false with *error when it cannot.
bool DumpModel(const std::string& path, std::string* error = nullptr);
