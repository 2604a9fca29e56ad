// Code page 437, the PC character set: byte to Unicode and back.
#pragma once
#include <cstdint>

// The Unicode code point of the glyph that the PC shows for byte b (0x00 shows as a blank).
uint32_t Cp437ToUnicode(uint8_t b);
// The byte whose glyph is code point cp, or -1 when code page 437 has none.
int UnicodeToCp437(uint32_t cp);
