// The font tables that the build converts from Debian's console and Hershey fonts (see tools/fontgen).
#pragma once
#include <cstdint>

// The 8 x 8 PC character set in code page 437 order; row 0 on top, bit 7 the leftmost dot.
extern const uint8_t kPcFont[256][8];

// Pen-up mark in a stroked glyph's vertex list.
constexpr int8_t kPenUp = -128;

// One stroked glyph: horizontal bounds and its vertices, in font units with y downwards.
struct StrokeGlyph {
  int8_t left, right;
  uint16_t first, count;  // vertex pairs in the font's point list; a pair with x == kPenUp lifts the pen
};

// A stroked font of the printable bytes 32..126.
struct StrokeFont {
  const StrokeGlyph* glyphs;  // 95 glyphs
  const int8_t* points;       // x, y pairs
  int8_t top;                 // the highest point of any glyph: drawn at the text's top row
};

extern const StrokeFont kSmallStrokes;
extern const StrokeFont kGothicStrokes;
