// Key presses and typed text to PC key bytes, with no window system.
#include "backends/key_translate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Returns just the bytes that PcKeyBytes counts, so a count of 0 becomes an empty vector: the key
// has no byte of its own. The count must never pass 2, the size of the array.
std::vector<int> BytesOf(KeyId key, unsigned mods) {
  // The 0xEE fill exposes a byte that is counted but not written: it would show as 238, while a
  // zero fill could pass for the leading 0 of a two-byte key.
  uint8_t out[2] = {0xEE, 0xEE};
  const int n = PcKeyBytes(key, mods, out);
  return std::vector<int>(out, out + n);
}

// A key gives one byte, or a 0 followed by a second byte for keys without a character, such as {0,
// 72} for Up. An empty list is a result too: a plain N or Ctrl+5 gives nothing here, because such
// input arrives as typed text and would otherwise count twice.
TEST(KeyTranslate, KeysGiveThePcKeyBytes) {
  struct Case {
    const char* name;
    KeyId key;
    unsigned mods;
    std::vector<int> bytes;
  };
  const Case cases[] = {
      {"Enter", KeyId::kEnter, kModNone, {13}},
      {"keypad Enter", KeyId::kKeypadEnter, kModNumLock, {13}},
      {"Esc", KeyId::kEscape, kModNone, {27}},
      {"Backspace", KeyId::kBackspace, kModNone, {8}},
      {"Tab", KeyId::kTab, kModNone, {9}},
      {"Shift+Tab", KeyId::kTab, kModShift, {0, 15}},
      {"Up", KeyId::kUp, kModNone, {0, 72}},
      {"Down", KeyId::kDown, kModNone, {0, 80}},
      {"Left", KeyId::kLeft, kModNone, {0, 75}},
      {"Right", KeyId::kRight, kModNone, {0, 77}},
      {"Home", KeyId::kHome, kModNone, {0, 71}},
      {"End", KeyId::kEnd, kModNone, {0, 79}},
      {"PgUp", KeyId::kPageUp, kModNone, {0, 73}},
      {"PgDn", KeyId::kPageDown, kModNone, {0, 81}},
      {"Ins", KeyId::kInsert, kModNone, {0, 82}},
      {"Del", KeyId::kDelete, kModNone, {0, 83}},
      {"arrow with Num Lock", KeyId::kUp, kModNumLock, {0, 72}},
      {"F1", KeyId::kF1, kModNone, {0, 59}},
      {"F10", KeyId::kF10, kModNone, {0, 68}},
      {"F11", KeyId::kF11, kModNone, {0, 133}},
      {"F12", KeyId::kF12, kModNone, {0, 134}},
      {"Alt+I", KeyId::kI, kModAlt, {0, 23}},
      {"Alt+K", KeyId::kK, kModAlt, {0, 37}},
      {"Alt+N", KeyId::kN, kModAlt, {0, 49}},
      {"Alt+Shift+N", KeyId::kN, kModAlt | kModShift, {0, 49}},
      {"Alt+A, first letter", KeyId::kA, kModAlt, {0, 30}},
      {"Alt+Z, last letter", KeyId::kZ, kModAlt, {0, 44}},
      {"Alt+1", KeyId::kDigit1, kModAlt, {0, 120}},
      {"Alt+9", KeyId::kDigit9, kModAlt, {0, 128}},
      {"Alt+0", KeyId::kDigit0, kModAlt, {0, 129}},
      {"Ctrl+A", KeyId::kA, kModCtrl, {1}},
      {"Ctrl+Shift+C", KeyId::kC, kModCtrl | kModShift, {3}},
      {"Ctrl+Z", KeyId::kZ, kModCtrl, {26}},
      {"Ctrl+digit types", KeyId::kDigit5, kModCtrl, {}},
      {"AltGr+Q types, it is no chord", KeyId::kQ, kModAltGr, {}},
      {"Alt with AltGr types", KeyId::kQ, kModAlt | kModAltGr, {}},
      {"Ctrl+Alt+Q is AltGr elsewhere: types", KeyId::kQ, kModCtrl | kModAlt, {}},
      {"plain letter types", KeyId::kN, kModNone, {}},
      {"shifted letter types", KeyId::kN, kModShift, {}},
      {"plain digit types", KeyId::kDigit7, kModNone, {}},
      {"Space types", KeyId::kSpace, kModNone, {}},
      {"Alt+Space has no byte", KeyId::kSpace, kModAlt, {}},
      {"keypad 8 without Num Lock", KeyId::kKeypad8, kModNone, {0, 72}},
      {"keypad 2", KeyId::kKeypad2, kModNone, {0, 80}},
      {"keypad 4", KeyId::kKeypad4, kModNone, {0, 75}},
      {"keypad 6", KeyId::kKeypad6, kModNone, {0, 77}},
      {"keypad 7", KeyId::kKeypad7, kModNone, {0, 71}},
      {"keypad 1", KeyId::kKeypad1, kModNone, {0, 79}},
      {"keypad 9", KeyId::kKeypad9, kModNone, {0, 73}},
      {"keypad 3", KeyId::kKeypad3, kModNone, {0, 81}},
      {"keypad 0", KeyId::kKeypad0, kModNone, {0, 82}},
      {"keypad period", KeyId::kKeypadPeriod, kModNone, {0, 83}},
      {"keypad 5 has no key of its own", KeyId::kKeypad5, kModNone, {}},
      {"keypad 8 with Num Lock types", KeyId::kKeypad8, kModNumLock, {}},
      {"keypad period with Num Lock types", KeyId::kKeypadPeriod, kModNumLock, {}},
      {"no key", KeyId::kNone, kModAlt, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(BytesOf(c.key, c.mods), c.bytes) << c.name;
}

TEST(KeyTranslate, EveryLetterChordIsDistinct) {
  std::vector<int> alt, ctrl;
  for (int i = 0; i < 26; ++i) {
    const std::vector<int> a = BytesOf(LetterKey(i), kModAlt), c = BytesOf(LetterKey(i), kModCtrl);
    // The sizes are asserted, not just expected, because the lines after them index into the
    // vectors.
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], 0);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0], i + 1);
    // Compares with the second byte of each earlier letter, so a failure names the later letter of
    // a clashing pair.
    for (int seen : alt) EXPECT_NE(seen, a[1]) << "letter " << i;
    alt.push_back(a[1]);
  }
}

// Shift and Num Lock make no difference to a chord. Ctrl and Alt together cancel each other, and
// AltGr cancels both, since those combinations type characters on many keyboard layouts.
TEST(KeyTranslate, OnlyAltOrCtrlAloneMakeAChord) {
  struct Case {
    unsigned mods;
    bool chord;
  };
  const Case cases[] = {
      {kModNone, false},          {kModShift, false},           {kModNumLock, false},
      {kModAlt, true},            {kModCtrl, true},             {kModAlt | kModShift | kModNumLock, true},
      {kModCtrl | kModAlt, false}, {kModAltGr, false},           {kModAlt | kModAltGr, false},
      {kModCtrl | kModAltGr, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsKeyChord(c.mods), c.chord) << "mods " << c.mods;
}

// Input is UTF-8 and output is one byte for each character that has one. What cannot be converted
// is dropped without a substitute and without ending the text: the euro sign between a and b
// leaves 97, 130, 98.
TEST(KeyTranslate, TextGivesCodePage437BytesAndDropsTheRest) {
  struct Case {
    const char* utf8;
    std::vector<int> bytes;
  };
  // Some literals are split in two because a hex escape takes in all hex digits that follow:
  // "\xAC" joined to "b" would be read as the single escape \xACb.
  const Case cases[] = {
      {"a", {97}},
      {"", {}},
      {"Ab ~", {65, 98, 32, 126}},
      {"\xC3\xA9", {130}},                           // é
      {"a\xC3\xA9\xE2\x82\xAC" "b", {97, 130, 98}},  // a é € b: the euro sign has no byte
      {"\xE2\x96\x88", {219}},                       // the full block
      {"\xC2\xA3", {156}},                           // the pound sign
      {"\xE2\x98\xBA", {}},                          // the smiley's byte 1 would read as Ctrl+A
      {"\x7F", {}},
      {"\r\t\x1B", {}},                              // control characters are keys, not text
      {"\xC3", {}},                                  // cut-off sequence
      {"\xFF" "a", {97}},                            // a byte that starts no sequence
      {"\xF0\x9F\x98\x80", {}},                      // beyond the basic plane
  };
  for (const auto& c : cases) {
    // Larger than the longest result in the table, 4 bytes, so the buffer limit plays no part in
    // these cases.
    uint8_t out[32];
    const int n = PcTextBytes(c.utf8, out, sizeof out);
    EXPECT_EQ(std::vector<int>(out, out + n), c.bytes) << c.utf8;
  }
}

// The call is told of 3 bytes while the array has 4. The last one is a sentinel that must still be
// 0xEE afterwards, which shows that nothing is written past the limit. The return value is the
// number of bytes stored, 3, not the 6 that the text would need.
TEST(KeyTranslate, TextStopsAtTheEndOfItsBuffer) {
  uint8_t out[4] = {0, 0, 0, 0xEE};
  EXPECT_EQ(PcTextBytes("abcdef", out, 3), 3);
  EXPECT_EQ(out[2], 'c');
  EXPECT_EQ(out[3], 0xEE);
}

}  // namespace
