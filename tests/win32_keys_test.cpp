// Windows' virtual keys and key states to platform-neutral keys and modifiers, and on to PC key bytes.
#include "backends/win32_keys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Win32Keys, VirtualKeysAreNamed) {
  struct Case {
    unsigned vk;
    bool extended;
    KeyId key;
  };
  const Case cases[] = {
      {0x41, false, KeyId::kA},      {0x5A, false, KeyId::kZ},          {0x30, false, KeyId::kDigit0},
      {0x39, false, KeyId::kDigit9}, {0x60, false, KeyId::kKeypad0},    {0x69, false, KeyId::kKeypad9},
      {0x6E, false, KeyId::kKeypadPeriod},
      {0x70, false, KeyId::kF1},     {0x79, false, KeyId::kF10},        {0x7B, false, KeyId::kF12},
      {0x26, true, KeyId::kUp},      {0x28, true, KeyId::kDown},        {0x25, true, KeyId::kLeft},
      {0x27, true, KeyId::kRight},   {0x24, true, KeyId::kHome},        {0x23, true, KeyId::kEnd},
      {0x21, true, KeyId::kPageUp},  {0x22, true, KeyId::kPageDown},    {0x2D, true, KeyId::kInsert},
      {0x2E, true, KeyId::kDelete},
      // The keypad with Num Lock off: the same codes without the extended bit.
      {0x26, false, KeyId::kUp},     {0x2E, false, KeyId::kDelete},
      {0x0D, false, KeyId::kEnter},  {0x0D, true, KeyId::kKeypadEnter}, {0x1B, false, KeyId::kEscape},
      {0x09, false, KeyId::kTab},    {0x08, false, KeyId::kBackspace},  {0x20, false, KeyId::kSpace},
      // Keys the program has no use for: Shift, Ctrl, Alt, F13, the Windows key, ';' of a US keyboard.
      {0x10, false, KeyId::kNone},   {0x11, false, KeyId::kNone},       {0x12, false, KeyId::kNone},
      {0x7C, false, KeyId::kNone},   {0x5B, true, KeyId::kNone},        {0xBA, false, KeyId::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(Win32KeyId(c.vk, c.extended), c.key) << std::hex << c.vk << " " << c.extended;
}

// The whole way from a key message to the bytes the program reads.
TEST(Win32Keys, ChordsAndAltGrGiveThePcBytes) {
  struct Case {
    const char* name;
    unsigned vk;
    bool shift, ctrl, alt, right_alt, num_lock;
    std::vector<int> bytes;
    bool chord;  // the character message that follows is dropped
  };
  const Case cases[] = {
      {"Alt+N", 0x4E, false, false, true, false, false, {0, 49}, true},
      {"right Alt alone is Alt on a US keyboard", 0x49, false, false, true, true, false, {0, 23}, true},
      {"AltGr+Q (left Ctrl with right Alt) types", 0x51, false, true, true, true, false, {}, false},
      {"Ctrl+A", 0x41, false, true, false, false, false, {1}, true},
      {"Shift+A types", 0x41, true, false, false, false, false, {}, false},
      {"F10", 0x79, false, false, false, false, false, {0, 68}, false},
      {"Shift+Tab", 0x09, true, false, false, false, false, {0, 15}, false},
      {"keypad 8 with Num Lock types", 0x68, false, false, false, false, true, {}, false},
      {"keypad 8 without Num Lock is Up", 0x68, false, false, false, false, false, {0, 72}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned mods = Win32KeyMods(c.shift, c.ctrl, c.alt, c.right_alt, c.num_lock);
    uint8_t out[2] = {0xEE, 0xEE};
    const int n = PcKeyBytes(Win32KeyId(c.vk, false), mods, out);
    EXPECT_EQ(std::vector<int>(out, out + n), c.bytes);
    EXPECT_EQ(IsKeyChord(mods), c.chord);
  }
}

}  // namespace
