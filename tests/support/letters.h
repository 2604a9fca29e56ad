// The letters that every path of a text is tried with: a few of code page 437, past ASCII, and two it lacks.
#pragma once

struct Letter {
  const char* what;
  const char* utf8;  // as an editor saves it, and a UTF-8 terminal shows and types it
  int cp437;         // its byte inside the wizard and the program; -1 for a letter code page 437 lacks
};

inline constexpr Letter kLetters[] = {
    {"e acute", "\xc3\xa9", 0x82},        {"E acute", "\xc3\x89", 0x90},  {"u umlaut", "\xc3\xbc", 0x81},
    {"sharp s", "\xc3\x9f", 0xE1},        {"n tilde", "\xc3\xb1", 0xA4},  {"o slash", "\xc3\xb8", -1},
    {"C cedilla", "\xc3\x87", 0x80},      {"box line", "\xe2\x94\x80", 0xC4},  {"euro", "\xe2\x82\xac", -1},
};
