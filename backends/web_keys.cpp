// KeyboardEvent names to KeyId, then the same translation that the window uses.
#include "backends/web_keys.h"

#include <cstring>

namespace {

struct NamedKey {
  const char* name;
  KeyId id;
};

// Names that KeyboardEvent.key and KeyboardEvent.code share for the keys the program reads.
constexpr NamedKey kNamedKeys[] = {
    {"ArrowUp", KeyId::kUp},         {"ArrowDown", KeyId::kDown},     {"ArrowLeft", KeyId::kLeft},
    {"ArrowRight", KeyId::kRight},   {"Home", KeyId::kHome},          {"End", KeyId::kEnd},
    {"PageUp", KeyId::kPageUp},      {"PageDown", KeyId::kPageDown},  {"Insert", KeyId::kInsert},
    {"Delete", KeyId::kDelete},      {"Enter", KeyId::kEnter},        {"Escape", KeyId::kEscape},
    {"Tab", KeyId::kTab},            {"Backspace", KeyId::kBackspace}, {"Space", KeyId::kSpace},
    {"NumpadDecimal", KeyId::kKeypadPeriod}, {"NumpadEnter", KeyId::kKeypadEnter},
};

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// "F1".."F12" as a function key, else kNone.
KeyId FunctionKeyNamed(const char* s) {
  if (s[0] != 'F' || s[1] < '1' || s[1] > '9') return KeyId::kNone;
  int n = s[1] - '0';
  if (s[2] >= '0' && s[2] <= '9' && s[3] == 0) {
    n = n * 10 + (s[2] - '0');
  } else if (s[2] != 0) {
    return KeyId::kNone;
  }
  return n <= 12 ? FunctionKey(n) : KeyId::kNone;
}

KeyId Named(const char* s) {
  for (const NamedKey& k : kNamedKeys)
    if (std::strcmp(s, k.name) == 0) return k.id;
  return FunctionKeyNamed(s);
}

// The key the character c is printed on, for ASCII letters and digits; kNone for any other.
KeyId KeyOfCharacter(char c) {
  if (c >= 'a' && c <= 'z') return LetterKey(c - 'a');
  if (c >= 'A' && c <= 'Z') return LetterKey(c - 'A');
  if (c >= '0' && c <= '9') return DigitKey(c - '0');
  return KeyId::kNone;
}

// The key at a position code: "KeyA", "Digit1", "Numpad7".
KeyId KeyOfCode(const char* code) {
  const auto single = [](const char* rest) { return rest[0] != 0 && rest[1] == 0; };
  if (StartsWith(code, "Key") && single(code + 3)) return KeyOfCharacter(code[3]);
  if (StartsWith(code, "Digit") && single(code + 5)) return KeyOfCharacter(code[5]);
  if (StartsWith(code, "Numpad") && single(code + 6) && code[6] >= '0' && code[6] <= '9')
    return KeypadKey(code[6] - '0');
  return Named(code);
}

// True when key is exactly one character (one UTF-8 sequence): the text that the press types.
bool IsOneCharacter(const char* key) {
  const unsigned char c = static_cast<unsigned char>(key[0]);
  if (c == 0) return false;
  int length = 1;
  if (c >= 0xF0) {
    length = 4;
  } else if (c >= 0xE0) {
    length = 3;
  } else if (c >= 0xC0) {
    length = 2;
  }
  return std::strlen(key) == static_cast<size_t>(length);
}

}  // namespace

KeyId WebKeyId(const char* key, const char* code) {
  // The keypad is known by its position: its `key` is a digit or an arrow depending on Num Lock.
  if (StartsWith(code, "Numpad")) return KeyOfCode(code);
  if (key[0] != 0 && key[1] == 0) {
    if (key[0] == ' ') return KeyId::kSpace;
    const KeyId printed = KeyOfCharacter(key[0]);
    if (printed != KeyId::kNone) return printed;
  }
  const KeyId named = Named(key);
  if (named != KeyId::kNone) return named;
  // Alt+letter types another character on some systems (macOS): the position still tells the key.
  return KeyOfCode(code);
}

WebKeyResult WebKeyPress(const char* key, const char* code, unsigned mods, uint8_t* out, int out_size) {
  WebKeyResult r;
  uint8_t bytes[2];
  const KeyId id = WebKeyId(key, code);
  r.count = id == KeyId::kNone ? 0 : PcKeyBytes(id, mods, bytes);
  if (r.count > 0) {
    for (int i = 0; i < r.count; ++i) out[i] = bytes[i];
    // Ctrl chords stay the browser's too (copy, reload, close), and so do F11 and F12.
    r.take = !((mods & kModCtrl) && IsKeyChord(mods)) && id != KeyId::kF11 && id != KeyId::kF12;
    return r;
  }
  if (IsKeyChord(mods)) {
    // An Alt chord the program does not read: still kept from the browser's menus.
    r.take = (mods & kModAlt) != 0 && !(mods & kModCtrl);
    return r;
  }
  if (IsOneCharacter(key)) {
    r.count = PcTextBytes(key, out, out_size);
    r.take = true;  // a typed character (Space would scroll the page)
  }
  return r;
}
