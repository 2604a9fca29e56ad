// The texts of a design file: code page 437 bytes inside, the letters they show as Unicode in the file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Appends bytes as the body of a JSON string: each letter as the Unicode character that code page 437
// shows for it (raw UTF-8, as an editor shows it), quote and backslash escaped, and as \u escapes the
// control bytes, 0x7F and 0xFF (a no-break space, which no one could tell from a blank).
void AppendLetters(std::string* out, std::string_view bytes);

// The code page 437 bytes of a text given as valid UTF-8 (as the JSON parser hands it over): U+0001
// to U+001F and U+007F are the control bytes, every other character the byte that shows it. False at
// the first character that code page 437 lacks, with its code point in *lacking.
bool LettersToBytes(std::string_view utf8, std::string* bytes, uint32_t* lacking);

// A character for a message, as itself and by its number: "€ (U+20AC)"; a control character by its
// number alone.
std::string LetterShown(uint32_t code);
