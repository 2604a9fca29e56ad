// The PC keyboard's key bytes as getch gives them: plain keys as one byte, extended keys as 0 then a scan code.
#pragma once
#include <cstdint>

// Bytes of plain keys.
constexpr int kKeyExtended = 0;  // the first byte of an extended key; its scan code follows
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeySpace = 32;

// Ctrl+A .. Ctrl+Z give bytes 1 .. 26.
constexpr int CtrlLetterByte(char lower) { return lower - 'a' + 1; }

// Scan codes, the second byte of an extended key.
constexpr int kScanShiftTab = 15;
constexpr int kScanHome = 71;
constexpr int kScanUp = 72;
constexpr int kScanPgUp = 73;
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kScanEnd = 79;
constexpr int kScanDown = 80;
constexpr int kScanPgDn = 81;
constexpr int kScanIns = 82;
constexpr int kScanDel = 83;
constexpr int kScanF1 = 59;  // F1 .. F10 are 59 .. 68
constexpr int kScanF10 = 68;
constexpr int kScanF11 = 133;
constexpr int kScanF12 = 134;
constexpr int kScanAlt1 = 120;  // Alt+1 .. Alt+9 are 120 .. 128
constexpr int kScanAlt0 = 129;

// Alt+letter gives the scan code of the letter's key, in the keyboard's QWERTY order.
inline constexpr uint8_t kAltLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                               49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr int AltLetterScan(char lower) { return kAltLetterScan[lower - 'a']; }

// The Alt chords the design screens answer to.
constexpr int kScanAltI = AltLetterScan('i');  // 23
constexpr int kScanAltK = AltLetterScan('k');  // 37
constexpr int kScanAltN = AltLetterScan('n');  // 49
static_assert(kScanAltI == 23 && kScanAltK == 37 && kScanAltN == 49, "Alt+I, Alt+K, Alt+N");
