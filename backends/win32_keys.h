// Windows' virtual keys and key states as platform-neutral keys and modifiers, without windows.h, so
// that the tables are tested on any system.
#pragma once
#include "backends/key_translate.h"

// The platform-neutral name of a Windows virtual key (VK_*); extended (bit 24 of the message's lParam)
// tells the keypad's Enter from the main one. kNone for keys the program has no use for.
KeyId Win32KeyId(unsigned vk, bool extended);

// The modifier bits (KeyMods) from the keys' states: Shift, Ctrl, Alt (either), the right Alt, Num Lock.
// Windows reports AltGr as the left Ctrl with the right Alt: it types, and makes no chord.
unsigned Win32KeyMods(bool shift, bool ctrl, bool alt, bool right_alt, bool num_lock);
