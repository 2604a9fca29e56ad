// Key presses and typed text to PC key bytes.
#include "backends/key_translate.h"

#include "core/cp437.h"
#include "gui/pc_keys.h"

namespace {

bool AltChord(unsigned mods) { return (mods & kModAlt) && !(mods & (kModCtrl | kModAltGr)); }
// Ctrl+Alt is AltGr on some systems: it types, like AltGr itself.
bool CtrlChord(unsigned mods) { return (mods & kModCtrl) && !(mods & (kModAlt | kModAltGr)); }

bool InRange(KeyId key, KeyId first, KeyId last) {
  return static_cast<int>(key) >= static_cast<int>(first) && static_cast<int>(key) <= static_cast<int>(last);
}
int Offset(KeyId key, KeyId first) { return static_cast<int>(key) - static_cast<int>(first); }

// Scan code of a navigation or function key, 0 for any other key.
int ExtendedScan(KeyId key, unsigned mods) {
  switch (key) {
    case KeyId::kUp: return kScanUp;
    case KeyId::kDown: return kScanDown;
    case KeyId::kLeft: return kScanLeft;
    case KeyId::kRight: return kScanRight;
    case KeyId::kHome: return kScanHome;
    case KeyId::kEnd: return kScanEnd;
    case KeyId::kPageUp: return kScanPgUp;
    case KeyId::kPageDown: return kScanPgDn;
    case KeyId::kInsert: return kScanIns;
    case KeyId::kDelete: return kScanDel;
    case KeyId::kF11: return kScanF11;
    case KeyId::kF12: return kScanF12;
    default: break;
  }
  if (InRange(key, KeyId::kF1, KeyId::kF10)) return kScanF1 + Offset(key, KeyId::kF1);
  // With Num Lock on the keypad types digits, through text.
  if (mods & kModNumLock) return 0;
  switch (key) {
    case KeyId::kKeypad8: return kScanUp;
    case KeyId::kKeypad2: return kScanDown;
    case KeyId::kKeypad4: return kScanLeft;
    case KeyId::kKeypad6: return kScanRight;
    case KeyId::kKeypad7: return kScanHome;
    case KeyId::kKeypad1: return kScanEnd;
    case KeyId::kKeypad9: return kScanPgUp;
    case KeyId::kKeypad3: return kScanPgDn;
    case KeyId::kKeypad0: return kScanIns;
    case KeyId::kKeypadPeriod: return kScanDel;
    default: return 0;
  }
}

int Extended(uint8_t out[2], int scan) {
  out[0] = kKeyExtended;
  out[1] = static_cast<uint8_t>(scan);
  return 2;
}

int Plain(uint8_t out[2], int byte) {
  out[0] = static_cast<uint8_t>(byte);
  return 1;
}

// Decodes one UTF-8 sequence at *s, advancing it; malformed input gives U+FFFD.
uint32_t NextCodePoint(const unsigned char*& s) {
  const unsigned char c = *s++;
  if (c < 0x80) return c;
  int extra;
  uint32_t cp;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int i = 0; i < extra; ++i) {
    if ((*s & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (*s++ & 0x3F);
  }
  return cp;
}

}  // namespace

bool IsKeyChord(unsigned mods) { return AltChord(mods) || CtrlChord(mods); }

int PcKeyBytes(KeyId key, unsigned mods, uint8_t out[2]) {
  if (const int scan = ExtendedScan(key, mods)) return Extended(out, scan);
  switch (key) {
    case KeyId::kEnter:
    case KeyId::kKeypadEnter: return Plain(out, kKeyEnter);
    case KeyId::kEscape: return Plain(out, kKeyEsc);
    case KeyId::kBackspace: return Plain(out, kKeyBackspace);
    case KeyId::kTab: return (mods & kModShift) ? Extended(out, kScanShiftTab) : Plain(out, kKeyTab);
    default: break;
  }
  if (InRange(key, KeyId::kA, KeyId::kZ)) {
    const char letter = static_cast<char>('a' + Offset(key, KeyId::kA));
    if (AltChord(mods)) return Extended(out, AltLetterScan(letter));
    if (CtrlChord(mods)) return Plain(out, CtrlLetterByte(letter));
  }
  if (InRange(key, KeyId::kDigit0, KeyId::kDigit9) && AltChord(mods)) {
    const int digit = Offset(key, KeyId::kDigit0);
    return Extended(out, digit == 0 ? kScanAlt0 : kScanAlt1 + digit - 1);
  }
  return 0;
}

int PcTextBytes(const char* utf8, uint8_t* out, int out_size) {
  int n = 0;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
  while (*s && n < out_size) {
    const int b = UnicodeToCp437(NextCodePoint(s));
    // Bytes below 32 and 127 are control keys to the program, never typed characters.
    if (b >= 32 && b != 127) out[n++] = static_cast<uint8_t>(b);
  }
  return n;
}
