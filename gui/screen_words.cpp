// The words on the screen: the texts drawn, each alive while its glyph pixels keep its colour and the
// pixels beside them do not (a text drawn in its background's colour erases, it says nothing).
#include "gui/screen_words.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/cp437.h"

namespace {

struct Words {
  int x, y;  // the pen
  std::string text;
  uint8_t colour;
  std::vector<uint32_t> dots;
  int x0, y0, x1, y1;  // the dots' box, inclusive
  bool shown;          // alive at the last ScreenWords
};

// Past this many texts the dead ones are dropped; a text covered for a while (by a box that puts back
// the screen under it) comes back to life, so they are not dropped sooner.
constexpr std::size_t kKept = 1024;

bool g_on = false;
int g_unspoken = 0;
std::vector<Words> g_words;
bool g_editing = false;
int g_edit_x = 0, g_edit_y = 0;
std::string g_edit_text, g_edit_initial;
bool g_stale = true;

bool Alive(const Framebuffer& fb, const Words& w) {
  std::size_t off = 0;
  for (uint32_t d : w.dots)
    if (fb.px[d / kScreenW][d % kScreenW] != w.colour) ++off;
  if (10 * off > w.dots.size()) return false;
  // Seen only where most of the pixels beside its strokes have another colour: a text under a panel of
  // its own colour is gone, though its pixels are still that colour.
  const int bw = w.x1 - w.x0 + 3, bh = w.y1 - w.y0 + 3;
  std::vector<bool> mine(static_cast<std::size_t>(bw * bh), false);
  const auto at = [&](int x, int y) { return static_cast<std::size_t>((y - w.y0 + 1) * bw + (x - w.x0 + 1)); };
  for (uint32_t d : w.dots) mine[at(static_cast<int>(d % kScreenW), static_cast<int>(d / kScreenW))] = true;
  int beside = 0, other = 0;
  for (uint32_t d : w.dots) {
    const int x = static_cast<int>(d % kScreenW), y = static_cast<int>(d / kScreenW);
    const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
    for (int k = 0; k < 4; ++k) {
      if (nx[k] < 0 || ny[k] < 0 || nx[k] >= kScreenW || ny[k] >= kScreenH || mine[at(nx[k], ny[k])]) continue;
      ++beside;
      if (fb.px[ny[k]][nx[k]] != w.colour) ++other;
    }
  }
  return 2 * other > beside;
}

bool Says(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::string Utf8(const std::string& s) {
  std::string out;
  for (unsigned char b : s) {
    const uint32_t cp = b == 0 ? ' ' : Cp437ToUnicode(b);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

void Prune(const Framebuffer& fb) {
  g_words.erase(std::remove_if(g_words.begin(), g_words.end(), [&](const Words& w) { return !Alive(fb, w); }),
                g_words.end());
  if (g_words.size() >= kKept) g_words.erase(g_words.begin(), g_words.begin() + kKept / 2);
}

}  // namespace

void KeepScreenWords(bool on) {
  g_on = on;
  if (!on) ForgetScreenWords();
}
bool KeepingScreenWords() { return g_on; }

UnspokenText::UnspokenText() { ++g_unspoken; }
UnspokenText::~UnspokenText() { --g_unspoken; }
bool TextUnspoken() { return g_unspoken > 0; }

void NoteWords(int x, int y, const char* s, uint8_t colour, std::vector<uint32_t> dots) {
  if (!g_on || g_unspoken > 0 || dots.empty()) return;
  // A text drawn where another began takes its place (a field drawn again, a list scrolled).
  g_words.erase(std::remove_if(g_words.begin(), g_words.end(), [&](const Words& w) { return w.x == x && w.y == y; }),
                g_words.end());
  Words w{x, y, s, colour, std::move(dots), kScreenW, kScreenH, -1, -1, false};
  for (uint32_t d : w.dots) {
    const int dx = static_cast<int>(d % kScreenW), dy = static_cast<int>(d / kScreenW);
    w.x0 = std::min(w.x0, dx);
    w.x1 = std::max(w.x1, dx);
    w.y0 = std::min(w.y0, dy);
    w.y1 = std::max(w.y1, dy);
  }
  g_words.push_back(std::move(w));
  g_stale = true;
  if (g_words.size() >= kKept) Prune(Screen());
}

void EditingAt(int x, int y, const std::string& text) {
  if (!g_editing) g_edit_initial = text;
  g_stale = true;
  g_editing = true;
  g_edit_x = x;
  g_edit_y = y;
  g_edit_text = text;
}
void EditEnded() {
  g_editing = false;
  g_stale = true;
}

void ScreenChanged(const Framebuffer& fb, int x0, int y0, int x1, int y1) {
  if (g_stale) return;
  // Only a text that came or went under the change changes the words (a cursor blinking over a text
  // long gone does not).
  g_stale = std::any_of(g_words.begin(), g_words.end(), [&](const Words& w) {
    return w.x0 < x1 && x0 <= w.x1 && w.y0 < y1 && y0 <= w.y1 && Alive(fb, w) != w.shown;
  });
}

bool WordsStale() { return g_stale; }

bool EditedText(std::string* text) {
  if (!g_editing || g_edit_text == g_edit_initial) return false;
  *text = Utf8(g_edit_text);
  return true;
}

void ForgetScreenWords() {
  g_words.clear();
  g_stale = true;
}

std::vector<std::string> ScreenWords(const Framebuffer& fb) {
  g_stale = false;
  struct Shown {
    int x, top, bottom;
    std::string text;
  };
  std::vector<Shown> shown;
  bool edited = false;
  for (Words& w : g_words) w.shown = Alive(fb, w);
  for (std::size_t i = 0; i < g_words.size(); ++i) {
    const Words& w = g_words[i];
    const bool field = g_editing && w.x == g_edit_x && w.y == g_edit_y;
    if (!field && !Says(w.text)) continue;
    if (!w.shown) continue;
    // A shadow: the same text drawn again a pixel or two away.
    bool again = false;
    for (std::size_t j = i + 1; j < g_words.size() && !again; ++j)
      again = g_words[j].text == w.text && std::abs(g_words[j].x - w.x) <= 2 && std::abs(g_words[j].y - w.y) <= 2 &&
              g_words[j].shown;
    if (again) continue;
    std::string text = Utf8(w.text);
    if (field) {
      text = "Editing: " + text;
      edited = true;
    }
    shown.push_back({w.x0, w.y0, w.y1, std::move(text)});
  }
  if (g_editing && !edited) shown.push_back({g_edit_x, g_edit_y, g_edit_y + 7, "Editing an empty field"});
  std::sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) {
    const int ca = a.top + a.bottom, cb = b.top + b.bottom;
    return ca != cb ? ca < cb : a.x < b.x;
  });
  // Texts whose middles are within a few rows of each other share a line, read left to right.
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < shown.size()) {
    std::size_t j = i + 1;
    while (j < shown.size() && (shown[j].top + shown[j].bottom) - (shown[i].top + shown[i].bottom) <= 8) ++j;
    std::sort(shown.begin() + static_cast<std::ptrdiff_t>(i), shown.begin() + static_cast<std::ptrdiff_t>(j),
              [](const Shown& a, const Shown& b) { return a.x < b.x; });
    std::string line;
    for (std::size_t k = i; k < j; ++k) line += (k > i ? "  " : "") + shown[k].text;
    lines.push_back(std::move(line));
    i = j;
  }
  return lines;
}
