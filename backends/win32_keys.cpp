// Windows' virtual keys and key states as platform-neutral keys and modifiers.
#include "backends/win32_keys.h"

namespace {
// The virtual key codes of winuser.h.
enum : unsigned {
  kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B, kVkSpace = 0x20,
  kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24,
  kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28,
  kVkInsert = 0x2D, kVkDelete = 0x2E, kVk0 = 0x30, kVkA = 0x41,
  kVkNumpad0 = 0x60, kVkDecimal = 0x6E, kVkF1 = 0x70, kVkF12 = 0x7B,
};
}  // namespace

KeyId Win32KeyId(unsigned vk, bool extended) {
  if (vk >= kVkA && vk < kVkA + 26) return LetterKey(static_cast<int>(vk - kVkA));
  if (vk >= kVk0 && vk < kVk0 + 10) return DigitKey(static_cast<int>(vk - kVk0));
  if (vk >= kVkNumpad0 && vk < kVkNumpad0 + 10) return KeypadKey(static_cast<int>(vk - kVkNumpad0));
  if (vk >= kVkF1 && vk <= kVkF12) return FunctionKey(static_cast<int>(1 + vk - kVkF1));
  // With Num Lock off the keypad sends the navigation keys' codes, without the extended bit: they act
  // as those keys, which is what the keypad does then anyway.
  switch (vk) {
    case kVkUp: return KeyId::kUp;
    case kVkDown: return KeyId::kDown;
    case kVkLeft: return KeyId::kLeft;
    case kVkRight: return KeyId::kRight;
    case kVkHome: return KeyId::kHome;
    case kVkEnd: return KeyId::kEnd;
    case kVkPrior: return KeyId::kPageUp;
    case kVkNext: return KeyId::kPageDown;
    case kVkInsert: return KeyId::kInsert;
    case kVkDelete: return KeyId::kDelete;
    case kVkReturn: return extended ? KeyId::kKeypadEnter : KeyId::kEnter;
    case kVkEscape: return KeyId::kEscape;
    case kVkTab: return KeyId::kTab;
    case kVkBack: return KeyId::kBackspace;
    case kVkSpace: return KeyId::kSpace;
    case kVkDecimal: return KeyId::kKeypadPeriod;
    default: return KeyId::kNone;
  }
}

unsigned Win32KeyMods(bool shift, bool ctrl, bool alt, bool right_alt, bool num_lock) {
  unsigned mods = kModNone;
  if (shift) mods |= kModShift;
  if (num_lock) mods |= kModNumLock;
  if (right_alt && ctrl) return mods | kModAltGr;
  if (ctrl) mods |= kModCtrl;
  if (alt) mods |= kModAlt;
  return mods;
}
