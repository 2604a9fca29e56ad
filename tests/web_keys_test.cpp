// A browser's KeyboardEvent (key, code, modifiers) to PC key bytes, and which presses the page keeps.
#include "backends/web_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Bytes and the keep flag are checked separately because neither follows from the other: Ctrl+A
// gives byte 1 yet is left to the browser, while Alt+comma gives no bytes and is still kept.
TEST(WebKeys, KeyboardEventsGiveThePcKeyBytes) {
  struct Case {
    const char* name;
    // UTF-8 text, so one character may take several bytes: "\xC3\xA9" is e acute, which must come
    // out as the single byte 0x82.
    const char* key;
    const char* code;
    // Flags joined with |. The AltGr+Q row sets Ctrl and Alt as well, and must still give the
    // typed '@' rather than an Alt key's 0 and scan code.
    unsigned mods;
    // An extended key is 0 followed by a second byte, as in {0, 72} for Up; an empty list means
    // the press gives nothing to read.
    std::vector<int> bytes;
    bool kept;  // the browser must not act on the press too
  };
  // Num Lock rows come in contrast: Numpad7 with key "7" types '7', but Numpad8 with key "ArrowUp"
  // gives {0, 72}.
  const Case cases[] = {
      {"Enter", "Enter", "Enter", kModNone, {13}, true},
      {"keypad Enter", "Enter", "NumpadEnter", kModNumLock, {13}, true},
      {"Esc", "Escape", "Escape", kModNone, {27}, true},
      {"Backspace", "Backspace", "Backspace", kModNone, {8}, true},
      {"Tab", "Tab", "Tab", kModNone, {9}, true},
      {"Shift+Tab", "Tab", "Tab", kModShift, {0, 15}, true},
      {"Up", "ArrowUp", "ArrowUp", kModNone, {0, 72}, true},
      {"Down", "ArrowDown", "ArrowDown", kModNone, {0, 80}, true},
      {"Left", "ArrowLeft", "ArrowLeft", kModNone, {0, 75}, true},
      {"Right", "ArrowRight", "ArrowRight", kModNone, {0, 77}, true},
      {"Del", "Delete", "Delete", kModNone, {0, 83}, true},
      {"PgDn", "PageDown", "PageDown", kModNone, {0, 81}, true},
      {"F1", "F1", "F1", kModNone, {0, 59}, true},
      {"F10", "F10", "F10", kModNone, {0, 68}, true},
      {"F12 stays the browser's", "F12", "F12", kModNone, {0, 134}, false},
      {"Alt+I", "i", "KeyI", kModAlt, {0, 23}, true},
      {"Alt+K", "k", "KeyK", kModAlt, {0, 37}, true},
      {"Alt+N with Caps Lock", "N", "KeyN", kModAlt, {0, 49}, true},
      {"Alt+I on macOS types a circumflex", "\xCB\x86", "KeyI", kModAlt, {0, 23}, true},
      {"Alt+N on a French layout: the key marked N", "n", "KeyN", kModAlt, {0, 49}, true},
      {"Alt+A on AZERTY is at the Q position", "a", "KeyQ", kModAlt, {0, 30}, true},
      {"Alt+1", "1", "Digit1", kModAlt, {0, 120}, true},
      {"Alt+F is kept from the browser's menu", "f", "KeyF", kModAlt, {0, 33}, true},
      {"Alt+comma reads as nothing, still kept", ",", "Comma", kModAlt, {}, true},
      {"Ctrl+A stays the browser's too", "a", "KeyA", kModCtrl, {1}, false},
      {"typed letter", "a", "KeyA", kModNone, {'a'}, true},
      {"typed capital", "A", "KeyA", kModShift, {'A'}, true},
      {"Space", " ", "Space", kModNone, {32}, true},
      {"typed digit", "5", "Digit5", kModNone, {'5'}, true},
      {"keypad digit with Num Lock", "7", "Numpad7", kModNumLock, {'7'}, true},
      {"keypad 8 without Num Lock is Up", "ArrowUp", "Numpad8", kModNone, {0, 72}, true},
      {"keypad period without Num Lock is Del", "Delete", "NumpadDecimal", kModNone, {0, 83}, true},
      {"e acute in code page 437", "\xC3\xA9", "KeyE", kModNone, {0x82}, true},
      {"AltGr+Q types @ (German layout)", "@", "KeyQ", kModCtrl | kModAlt | kModAltGr, {'@'}, true},
      {"character outside code page 437", "\xE2\x82\xAC", "KeyE", kModAltGr, {}, true},
      {"Shift alone", "Shift", "ShiftLeft", kModShift, {}, false},
      {"Alt alone", "Alt", "AltLeft", kModAlt, {}, true},
      {"dead key", "Dead", "BracketLeft", kModNone, {}, false},
      {"media key", "AudioVolumeUp", "AudioVolumeUp", kModNone, {}, false},
  };
  for (const Case& c : cases) {
    uint8_t out[8] = {};
    const WebKeyResult r = WebKeyPress(c.key, c.code, c.mods, out, 8);
    // Only the first r.count bytes are compared, so a count of 0 matches {}. Widening to int lets
    // the bytes compare with the table.
    EXPECT_EQ(std::vector<int>(out, out + r.count), c.bytes) << c.name;
    EXPECT_EQ(r.take, c.kept) << c.name;
  }
}

// The character on the key decides when it names a known key, so "z" at KeyY is kZ; otherwise the
// position does, so a diaeresis at KeyU is kU. The keypad is the exception: ArrowLeft at Numpad4
// is kKeypad4.
TEST(WebKeys, KeysAreKnownByLayoutThenPosition) {
  struct Case {
    const char* key;
    const char* code;
    KeyId id;
  };
  // Near misses must give kNone: F13 lies past the known function keys, and "F1x" must not pass
  // for F1.
  const Case cases[] = {
      {"z", "KeyY", KeyId::kZ},          // German layout: the key marked Z
      {"\xC3\xB6", "Semicolon", KeyId::kNone},
      {"\xC2\xA8", "KeyU", KeyId::kU},   // macOS Alt+U: the position tells
      {"ArrowLeft", "Numpad4", KeyId::kKeypad4},
      {"F11", "F11", KeyId::kF11},
      {"F13", "F13", KeyId::kNone},
      {"F1x", "", KeyId::kNone},
      {"", "", KeyId::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(WebKeyId(c.key, c.code), c.id) << c.key << " " << c.code;
}

}  // namespace
