// The design file reader's words for texts of the current format, whose texts are letters.
#include "app/design_text.h"

#include <cstdio>

#include "core/design_text.h"
#include "core/model_json.h"

bool NamesOlderFormat(const std::string& text) {
  for (const char* format : {kDesignFormat2, kDesignFormat1})
    if (text.find(std::string("\"") + format + "\"") != std::string::npos) return true;
  return false;
}

std::string LackedLetterRule(uint32_t code) {
  return LetterShown(code) + ", which code page 437 lacks: Torvane and its programs keep only the letters of code page 437";
}

std::string NotUtf8Rule(unsigned char byte) {
  char found[48] = "";
  if (byte >= 0x80) std::snprintf(found, sizeof found, " (the byte 0x%02X found here is not)", byte);
  return std::string("; a design file is UTF-8") + found + ": save it as UTF-8 in your editor";
}
