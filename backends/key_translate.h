// Platform-neutral key presses and typed text turned into the PC key bytes that getch gives.
#pragma once
#include <cstdint>

// A physical key, as a window system or a browser names it. Letters, digits, keypad digits and
// function keys each run in order, so that kA + i is the i-th letter.
enum class KeyId : int {
  kNone = 0,
  kA, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM,
  kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ,
  kDigit0, kDigit1, kDigit2, kDigit3, kDigit4, kDigit5, kDigit6, kDigit7, kDigit8, kDigit9,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
  kEnter, kEscape, kTab, kBackspace, kSpace,
  kKeypad0, kKeypad1, kKeypad2, kKeypad3, kKeypad4, kKeypad5, kKeypad6, kKeypad7, kKeypad8, kKeypad9,
  kKeypadPeriod, kKeypadEnter,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};

// Modifier bits held with a key.
enum KeyMods : unsigned {
  kModNone = 0,
  kModShift = 1u << 0,
  kModCtrl = 1u << 1,
  kModAlt = 1u << 2,
  kModAltGr = 1u << 3,   // the third-level shift of many layouts: it types, it makes no chord
  kModNumLock = 1u << 4,
};

constexpr KeyId LetterKey(int index) { return static_cast<KeyId>(static_cast<int>(KeyId::kA) + index); }
constexpr KeyId DigitKey(int digit) { return static_cast<KeyId>(static_cast<int>(KeyId::kDigit0) + digit); }
constexpr KeyId KeypadKey(int digit) { return static_cast<KeyId>(static_cast<int>(KeyId::kKeypad0) + digit); }
constexpr KeyId FunctionKey(int n) { return static_cast<KeyId>(static_cast<int>(KeyId::kF1) + n - 1); }

// True when mods make a letter or digit a chord (Alt+X, Ctrl+X) rather than a typed character:
// the text that the platform also reports for such a press must then be dropped.
bool IsKeyChord(unsigned mods);

// Writes the bytes one key press gives (an extended key: 0 then its scan code) and returns how many,
// 0 to 2. Keys that type a character give none here: their character comes through PcTextBytes. The
// keypad's digits and period act as navigation keys while Num Lock is off.
int PcKeyBytes(KeyId key, unsigned mods, uint8_t out[2]);

// Writes the code page 437 bytes of UTF-8 text typed by the user and returns how many (at most
// out_size). Characters without a byte, and those whose byte would read as a control key, are dropped;
// malformed UTF-8 is dropped too.
int PcTextBytes(const char* utf8, uint8_t* out, int out_size);
