// A browser's key press (KeyboardEvent key, code and modifiers) turned into PC key bytes.
#pragma once
#include <cstdint>

#include "backends/key_translate.h"

// The physical key of a KeyboardEvent: letters and digits by the layout's `key` where it names one
// (so that Alt+I is the key marked I), else by the position `code`; kNone for keys the program
// has no use for (modifiers, dead keys, media keys...).
KeyId WebKeyId(const char* key, const char* code);

// What one keydown gives: the key bytes (at most out_size, which must be at least 2), and whether the
// browser must not act on the press too (Alt chords, arrows, Backspace, Tab, typed characters).
struct WebKeyResult {
  int count = 0;
  bool take = false;
};
// mods uses the KeyMods bits; key is the event's `key` (a typed character or a key name).
WebKeyResult WebKeyPress(const char* key, const char* code, unsigned mods, uint8_t* out, int out_size);
