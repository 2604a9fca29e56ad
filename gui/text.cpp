// Text rendering into the screen: the 8 x 8 PC font and the small and gothic stroked fonts.
#include "gui/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gui/framebuffer.h"
#include "gui/graphics.h"
#include "gui/screen_words.h"
#include "gui/text_fonts.h"

namespace {

constexpr int kMaxSize = 10;
constexpr int kFirstStroked = 32, kLastStroked = 126;

// A stroked glyph rasterised at one size: the dots relative to the pen's top-left, and its advance.
struct Dot {
  int16_t dx, dy;
};
struct RasterGlyph {
  std::vector<Dot> dots;
  int advance = 0;  // in 1/256 pixel, so that spacing stays even at small sizes
  int minX = 0, maxX = -1, minY = 0, maxY = -1;
};
struct RasterFont {
  std::array<RasterGlyph, kLastStroked - kFirstStroked + 1> glyphs;
  int minX = 0;  // the leftmost dot of any glyph, relative to its pen position
};

// Where glyph pixels may land, inclusive.
struct ClipRect {
  int64_t x1, y1, x2, y2;
};
constexpr ClipRect kWholeScreen = {0, 0, kScreenW - 1, kScreenH - 1};
ClipRect g_clip = kWholeScreen;

bool Inside(int64_t x, int64_t y) { return x >= g_clip.x1 && y >= g_clip.y1 && x <= g_clip.x2 && y <= g_clip.y2; }

struct Scale {
  double x, y;
};

// Pixels per font unit at sizes 1 to 4, chosen so that the screens' texts fit their panels. The small
// font at size 4 takes about 5 pixels a character and 8 rows from the top of the tallest glyph to the
// foot of a descender: the key legends such as "<Alt>+<N>" then end before their action texts, and a
// lowered tab's label, descenders included, ends above the black bar 8 rows under its top; 4 pixels a
// character at size 2 and 3 at size 1. The gothic font takes about 15 pixels a character at size 4 and
// half that at size 2, where it is drawn taller than wide to stay legible.
constexpr Scale kSmallScale[5] = {{0, 0}, {0.19, 0.21}, {0.235, 0.26}, {0.26, 0.25}, {0.29, 0.22}};
// Font units of empty cell above the gothic font's tallest glyph: the summary's title, drawn down to
// 6 rows above the work area, then leaves that area's top rows black.
constexpr int kGothicTopPad = 3;
constexpr Scale kGothicScale[5] = {{0, 0}, {0.3, 0.35}, {0.45, 0.55}, {0.675, 0.72}, {0.9, 0.9}};
// Sizes 5 to 10 grow from size 4 by these factors.
constexpr double kLargeFactor[kMaxSize + 1] = {0, 0, 0, 0, 1, 4.0 / 3, 5.0 / 3, 2, 8.0 / 3, 3, 4};

Scale ScaleFor(const Scale* table, int size) {
  if (size <= 4) return table[size];
  return {table[4].x * kLargeFactor[size], table[4].y * kLargeFactor[size]};
}

void AddLine(std::vector<Dot>& dots, int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    dots.push_back({static_cast<int16_t>(x1), static_cast<int16_t>(y1)});
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
}

RasterGlyph Rasterise(const StrokeFont& font, int top, const StrokeGlyph& g, Scale s) {
  RasterGlyph out;
  out.advance = static_cast<int>(std::lround((g.right - g.left) * s.x * 256));
  bool penDown = false;
  int px = 0, py = 0;
  for (unsigned i = 0; i < g.count; ++i) {
    const int8_t u = font.points[2 * (g.first + i)], v = font.points[2 * (g.first + i) + 1];
    if (u == kPenUp) {
      penDown = false;
      continue;
    }
    const int x = static_cast<int>(std::lround((u - g.left) * s.x));
    const int y = static_cast<int>(std::lround((v - top) * s.y));
    AddLine(out.dots, penDown ? px : x, penDown ? py : y, x, y);
    px = x;
    py = y;
    penDown = true;
  }
  std::sort(out.dots.begin(), out.dots.end(),
            [](Dot a, Dot b) { return a.dy != b.dy ? a.dy < b.dy : a.dx < b.dx; });
  out.dots.erase(std::unique(out.dots.begin(), out.dots.end(),
                             [](Dot a, Dot b) { return a.dx == b.dx && a.dy == b.dy; }),
                 out.dots.end());
  if (!out.dots.empty()) {
    out.minX = out.maxX = out.dots[0].dx;
    out.minY = out.dots.front().dy;
    out.maxY = out.dots.back().dy;
    for (Dot d : out.dots) {
      out.minX = std::min<int>(out.minX, d.dx);
      out.maxX = std::max<int>(out.maxX, d.dx);
    }
  }
  return out;
}

// The rasterised glyphs of one stroked font at one size, built on first use.
const RasterFont& RasterFor(bool gothic, int size) {
  static std::unique_ptr<RasterFont> cache[2][kMaxSize + 1];
  std::unique_ptr<RasterFont>& slot = cache[gothic][size];
  if (!slot) {
    const StrokeFont& font = gothic ? kGothicStrokes : kSmallStrokes;
    const Scale s = ScaleFor(gothic ? kGothicScale : kSmallScale, size);
    slot = std::make_unique<RasterFont>();
    for (size_t c = 0; c < slot->glyphs.size(); ++c) {
      slot->glyphs[c] = Rasterise(font, font.top - (gothic ? kGothicTopPad : 0), font.glyphs[c], s);
      slot->minX = std::min(slot->minX, slot->glyphs[c].minX);
    }
  }
  return *slot;
}

// The rows painted in by the text being drawn.
int64_t g_top, g_bottom;

inline void Paint(Framebuffer& fb, int64_t x, int64_t y, uint8_t colour) {
  fb.px[y][x] = colour;
  g_top = std::min(g_top, y);
  g_bottom = std::max(g_bottom, y);
}

// dots (when given) gets the offset of every glyph pixel drawn.
void DrawStroked(bool gothic, int size, int x, int y, const unsigned char* s, uint8_t colour,
                 std::vector<uint32_t>* dots) {
  if (size < 1) size = 4;
  size = std::min(size, kMaxSize);
  const RasterFont& font = RasterFor(gothic, size);
  const RasterGlyph& blank = font.glyphs[0];
  Framebuffer& fb = Screen();
  int64_t pen256 = static_cast<int64_t>(x) * 256;
  const int64_t top = y;
  for (; *s != 0 && ((pen256 + 128) >> 8) + font.minX < kScreenW; ++s) {
    if (*s < kFirstStroked || *s > kLastStroked) {
      pen256 += blank.advance;
      continue;
    }
    const RasterGlyph& g = font.glyphs[*s - kFirstStroked];
    const int64_t pen = (pen256 + 128) >> 8;
    if (g.maxX >= g.minX && pen + g.maxX >= 0 && pen + g.minX < kScreenW && top + g.maxY >= 0 &&
        top + g.minY < kScreenH) {
      for (Dot d : g.dots) {
        const int64_t px = pen + d.dx, py = top + d.dy;
        if (!Inside(px, py)) continue;
        Paint(fb, px, py, colour);
        if (dots) dots->push_back(static_cast<uint32_t>(py * kScreenW + px));
      }
    }
    pen256 += g.advance;
  }
}

void DrawPc(int size, int x, int y, const unsigned char* s, uint8_t colour, std::vector<uint32_t>* dots) {
  const int n = std::clamp(size, 1, kMaxSize);
  const int64_t cell = 8 * n;
  Framebuffer& fb = Screen();
  int64_t pen = x;
  const int64_t top = y;
  if (top >= kScreenH || top + cell <= 0) return;
  for (; *s != 0 && pen < kScreenW; ++s, pen += cell) {
    if (pen + cell <= 0) continue;
    const uint8_t* rows = kPcFont[*s];
    for (int r = 0; r < 8; ++r) {
      if (rows[r] == 0) continue;
      const int64_t y0 = std::max<int64_t>(top + r * n, 0), y1 = std::min<int64_t>(top + (r + 1) * n, kScreenH);
      for (int k = 0; k < 8; ++k) {
        if ((rows[r] & (0x80 >> k)) == 0) continue;
        const int64_t x0 = std::max<int64_t>(pen + k * n, 0), x1 = std::min<int64_t>(pen + (k + 1) * n, kScreenW);
        for (int64_t py = y0; py < y1; ++py)
          for (int64_t px = x0; px < x1; ++px)
            if (Inside(px, py)) {
              Paint(fb, px, py, colour);
              if (dots) dots->push_back(static_cast<uint32_t>(py * kScreenW + px));
            }
      }
    }
  }
}

}  // namespace

void DrawText(int font, int size, int x, int y, const char* s, int colour, int* Top, int* Bottom) {
  g_top = kScreenH;
  g_bottom = -1;
  if (Top) *Top = static_cast<int>(g_top);
  if (Bottom) *Bottom = static_cast<int>(g_bottom);
  if (s == nullptr) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(s);
  const auto c = static_cast<uint8_t>(colour & 15);
  std::vector<uint32_t> dots;
  std::vector<uint32_t>* keep = KeepingScreenWords() && !TextUnspoken() ? &dots : nullptr;
  if (font == SMALL_FONT || font == GOTHIC_FONT)
    DrawStroked(font == GOTHIC_FONT, size, x, y, bytes, c, keep);
  else
    DrawPc(size, x, y, bytes, c, keep);
  if (keep) NoteWords(x, y, s, c, std::move(dots));
  if (Top) *Top = static_cast<int>(g_top);
  if (Bottom) *Bottom = static_cast<int>(g_bottom);
}

void ClipText(int x1, int y1, int x2, int y2) {
  g_clip = {std::max<int64_t>(x1, 0), std::max<int64_t>(y1, 0), std::min<int64_t>(x2, kScreenW - 1),
            std::min<int64_t>(y2, kScreenH - 1)};
}

void UnclipText() { g_clip = kWholeScreen; }
