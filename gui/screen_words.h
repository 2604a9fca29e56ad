// The words on the screen, for a reader who cannot see it: every text drawn, kept while its pixels
// stay as they were drawn, read out line by line. Off until a backend that offers them turns it on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/framebuffer.h"

void KeepScreenWords(bool on);
bool KeepingScreenWords();
// A text drawn with its pen at (x, y): its glyph pixels (offsets y * kScreenW + x) in colour.
void NoteWords(int x, int y, const char* s, uint8_t colour, std::vector<uint32_t> dots);
// While one lives, the texts drawn are marks, not words (a cursor).
struct UnspokenText {
  UnspokenText();
  ~UnspokenText();
  UnspokenText(const UnspokenText&) = delete;
  UnspokenText& operator=(const UnspokenText&) = delete;
};
bool TextUnspoken();
// The line editor's field at (x, y) while it is edited: its text is read as the field being edited.
void EditingAt(int x, int y, const std::string& text);
void EditEnded();
// The text typed into the field being edited (UTF-8), or false when none is or it holds what it held.
bool EditedText(std::string* text);
// Tells of a change of fb in the box (x0, y0)-(x1, y1), exclusive. WordsStale is false while the words
// cannot differ from those ScreenWords gave last (nothing noted, no edit begun or ended, no text come or
// gone under a change).
void ScreenChanged(const Framebuffer& fb, int x0, int y0, int x1, int y1);
bool WordsStale();
// The words that fb shows, one line per row of text in reading order, in UTF-8.
std::vector<std::string> ScreenWords(const Framebuffer& fb);
// Forgets every text (a new screen).
void ForgetScreenWords();
