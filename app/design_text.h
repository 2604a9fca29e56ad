// What the design file reader says of texts: a letter that code page 437 lacks, a file that is not UTF-8.
#pragma once
#include <cstdint>
#include <string>

// Whether a design's JSON text names one of the older formats, whose texts were bytes.
bool NamesOlderFormat(const std::string& text);
// The rule for a letter that code page 437 lacks, after "holds the letter ".
std::string LackedLetterRule(uint32_t code);
// The rule that follows the parser's message for bytes that are not UTF-8 (byte: the first of them,
// 0 when none is known), in a design of the current format.
std::string NotUtf8Rule(unsigned char byte);
