// Design texts between code page 437 and Unicode, one letter at a time.
#include "core/design_text.h"

#include <cstdio>

#include "core/cp437.h"

namespace {
void AppendUtf8(std::string* out, uint32_t code) {
  if (code < 0x80) {
    *out += static_cast<char>(code);
  } else if (code < 0x800) {
    *out += static_cast<char>(0xC0 | (code >> 6));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out += static_cast<char>(0xE0 | (code >> 12));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (code >> 18));
    *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The character that starts at *at in utf8, which the parser has checked; *at is left after it.
uint32_t NextCode(std::string_view utf8, std::size_t* at) {
  const unsigned char lead = static_cast<unsigned char>(utf8[*at]);
  const int more = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  uint32_t code = more == 0 ? lead : lead & (0x3F >> more);
  ++*at;
  for (int k = 0; k < more && *at < utf8.size(); ++k, ++*at)
    code = (code << 6) | (static_cast<unsigned char>(utf8[*at]) & 0x3F);
  return code;
}
}  // namespace

void AppendLetters(std::string* out, std::string_view bytes) {
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      *out += '\\';
      *out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || c == 0xFF) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", c == 0xFF ? 0xA0u : c);
      *out += buf;
    } else {
      AppendUtf8(out, Cp437ToUnicode(c));
    }
  }
}

bool LettersToBytes(std::string_view utf8, std::string* bytes, uint32_t* lacking) {
  bytes->clear();
  for (std::size_t at = 0; at < utf8.size();) {
    const uint32_t code = NextCode(utf8, &at);
    const int byte = code < 0x20 || code == 0x7F ? static_cast<int>(code) : UnicodeToCp437(code);
    if (byte < 0) {
      if (lacking) *lacking = code;
      return false;
    }
    *bytes += static_cast<char>(byte);
  }
  return true;
}

std::string LetterShown(uint32_t code) {
  char number[16];
  std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
  // Controls, and the marks and formats that show nothing alone (combining marks, joiners, bidi).
  const bool invisible = code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0x300 && code < 0x370) ||
                         (code >= 0x200B && code < 0x2010) || (code >= 0x2028 && code < 0x2030) ||
                         (code >= 0xFE00 && code < 0xFE10) || code == 0xFEFF;
  if (invisible) return number;
  std::string shown;
  AppendUtf8(&shown, code);
  return shown + " (" + number + ")";
}
