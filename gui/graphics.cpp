// The BGI-style calls: drawing on the in-memory screen, clipped to it, and key, time and tone calls
// forwarded to the current backend.
#include "gui/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gui/backend.h"
#include "gui/text.h"

// Keeps one screen, one set of drawing settings and a pointer to the backend, shared by all calls
// here. Shapes take their colours from the settings, write clipped palette indices through Plot or
// HLine, and then call Touch so that a backend can notice the change. SetBackend has to come
// before initgraph, which fails without a backend; on success it blackens the screen and resets
// the settings. Its outcome stays stored until graphresult collects it, and key, time and tone
// calls go straight to the backend.
const char gothic_font[] = "gothic";
const char small_font[] = "small";
const char EGAVGA_driver[] = "egavga";

namespace {

Framebuffer g_screen;
// Not owned: closegraph calls Close on it, but nothing here deletes it.
Backend* g_backend = nullptr;

struct State {
  int colour = White;
  int fill = White;
  int font = DEFAULT_FONT;
  int size = 1;
  int result = grOk;
  bool open = false;
};
State g_state;

inline bool OnScreen(int x, int y) { return x >= 0 && y >= 0 && x < kScreenW && y < kScreenH; }

// Takes long so that callers can add offsets to a coordinate before the bounds test without
// overflowing int, where long is the wider type. The mask keeps every stored pixel within 0..15.
inline void Plot(long x, long y, int c) {
  if (x >= 0 && y >= 0 && x < kScreenW && y < kScreenH) g_screen.px[y][x] = static_cast<uint8_t>(c & 15);
}

// After a drawing call that may have changed rows y0 to y1 (inclusive; clipped here).
void Touch(long y0, long y1) {
  const bool marked = g_screen.marked_generation == g_screen.generation;
  const uint64_t now = ++g_screen.generation;
  for (long y = std::max(y0, 0L); y <= std::min(y1, static_cast<long>(kScreenH - 1)); ++y) g_screen.row_generation[y] = now;
  if (marked) g_screen.marked_generation = now;
}

void HLine(long x1, long x2, long y, int c) {
  if (y < 0 || y >= kScreenH) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, 0L);
  x2 = std::min(x2, static_cast<long>(kScreenW - 1));
  for (long x = x1; x <= x2; ++x) g_screen.px[y][x] = static_cast<uint8_t>(c & 15);
}

// One error term serves all directions, and both end points are drawn. From (0,0) to (3,1) err
// starts at 2 and the pixels are (0,0), (1,0), (2,1), (3,1). e2 is taken before either update
// because both tests must see the same error; a step may move along both axes.
void Bresenham(long x1, long y1, long x2, long y2, int c) {
  long dx = std::labs(x2 - x1), dy = -std::labs(y2 - y1);
  long sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  long err = dx + dy;
  for (;;) {
    Plot(x1, y1, c);
    if (x1 == x2 && y1 == y2) break;
    long e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
}

// Cuts a far-reaching segment down to the part near the screen, so that drawing stays cheap.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2) {
  // The box reaches two pixels past the screen on each side, so the rounded cut ends fall outside
  // the visible area and the line still runs to the edge.
  const double lo[2] = {-2.0, -2.0}, hi[2] = {kScreenW + 1.0, kScreenH + 1.0};
  double t0 = 0, t1 = 1, d[2] = {x2 - x1, y2 - y1}, p0[2] = {x1, y1};
  for (int a = 0; a < 2; ++a) {
    // A segment parallel to this axis would divide by zero below; it is either inside the band for
    // its whole length or not visible at all.
    if (d[a] == 0) {
      if (p0[a] < lo[a] || p0[a] > hi[a]) return false;
      continue;
    }
    // ta and tb are the fractions of the segment at which it enters and leaves the band; t0 keeps
    // the latest entry and t1 the earliest exit. A level line from x = -10000 to 10000 enters at
    // 9998/20000 = 0.4999 and leaves at 10641/20000 = 0.53205.
    double ta = (lo[a] - p0[a]) / d[a], tb = (hi[a] - p0[a]) / d[a];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  double nx1 = p0[0] + t0 * d[0], ny1 = p0[1] + t0 * d[1];
  x2 = p0[0] + t1 * d[0];
  y2 = p0[1] + t1 * d[1];
  x1 = nx1;
  y1 = ny1;
  return true;
}

void DrawLine(int x1, int y1, int x2, int y2, int c) {
  // Below this limit the exact end points are stepped, at most 16382 steps. Only longer reaches
  // are cut first, since rounding the cut ends can shift the slope slightly.
  constexpr long kNear = 8192;
  if (std::labs(static_cast<long>(x1)) < kNear && std::labs(static_cast<long>(y1)) < kNear &&
      std::labs(static_cast<long>(x2)) < kNear && std::labs(static_cast<long>(y2)) < kNear) {
    Bresenham(x1, y1, x2, y2, c);
    return;
  }
  double a = x1, b = y1, e = x2, f = y2;
  if (ClipSegment(a, b, e, f)) Bresenham(std::lround(a), std::lround(b), std::lround(e), std::lround(f), c);
}

// Midpoint circle: calls fn(cx, cy, dx, dy) for each octant point pair.
template <typename Fn>
void CirclePoints(int r, Fn fn) {
  // err tells whether the next point would fall outside the circle, in which case x moves in by
  // one. For r = 2 the pairs are (2,0) and (2,1), and the callers mirror them into the full ring;
  // r = 0 gives the single pair (0,0).
  int x = r, y = 0, err = 1 - r;
  while (x >= y) {
    fn(x, y);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

// Stands at the front of a getimage buffer, followed by one byte per pixel, row by row. It is
// copied with memcpy because the caller's buffer need not be aligned for int32_t.
struct ImageHeader {
  int32_t w, h;
};

}  // namespace

Framebuffer& Screen() { return g_screen; }
void SetBackend(Backend* b) { g_backend = b; }

int registerbgifont(const void* font) {
  // Compares addresses, not text: a copy of the string "gothic" is refused.
  if (font == gothic_font) return GOTHIC_FONT;
  if (font == small_font) return SMALL_FONT;
  return grInvalidFont;
}

int registerbgidriver(const void* driver) { return driver == EGAVGA_driver ? VGA : grInvalidDriver; }

void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
  if (g_backend == nullptr || !g_backend->Open(&g_screen)) {
    g_state.result = grNotDetected;
    if (graphdriver) *graphdriver = grNotDetected;
    return;
  }
  std::memset(g_screen.px, 0, sizeof g_screen.px);
  Touch(0, kScreenH - 1);
  g_state = State{};
  g_state.open = true;
  if (graphdriver) *graphdriver = VGA;
  if (graphmode) *graphmode = VGAHI;
}

const char* GraphicsFailureDetail() { return g_backend ? g_backend->OpenError() : nullptr; }

// Reading clears the code: a second call in a row gives grOk, so a caller that needs the value
// twice must keep it.
int graphresult() {
  int r = g_state.result;
  g_state.result = grOk;
  return r;
}

const char* grapherrormsg(int errorcode) {
  switch (errorcode) {
    case grOk: return "No error";
    case grNoInitGraph: return "Graphics not initialized";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found";
    case grInvalidDriver: return "Invalid device driver file";
    case grNoLoadMem: return "Not enough memory to load driver";
    case grInvalidFont: return "Invalid font file";
    default: return "Unknown graphics error";
  }
}

// The open flag makes a repeated call, or one without a successful initgraph before it, do
// nothing.
void closegraph() {
  if (!g_state.open) return;
  g_state.open = false;
  if (g_backend) g_backend->Close();
}

void setcolor(int color) { g_state.colour = color & 15; }
int getcolor() { return g_state.colour; }
void setfillstyle(int /*pattern*/, int color) { g_state.fill = color & 15; }

void bar(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  top = std::max(top, 0);
  bottom = std::min(bottom, kScreenH - 1);
  for (int y = top; y <= bottom; ++y) HLine(left, right, y, g_state.fill);
  Touch(top, bottom);
}

void line(int x1, int y1, int x2, int y2) {
  DrawLine(x1, y1, x2, y2, g_state.colour);
  Touch(std::min(y1, y2), std::max(y1, y2));
}

void putpixel(int x, int y, int color) {
  Plot(x, y, color);
  Touch(y, y);
}

unsigned getpixel(int x, int y) { return OnScreen(x, y) ? g_screen.px[y][x] : 0; }

void circle(int cx, int cy, int radius) {
  if (radius < 0 || radius > 4 * kScreenW) return;
  const long x = cx, y = cy;
  const int c = g_state.colour;
  CirclePoints(radius, [&](int dx, int dy) {
    Plot(x + dx, y + dy, c); Plot(x - dx, y + dy, c); Plot(x + dx, y - dy, c); Plot(x - dx, y - dy, c);
    Plot(x + dy, y + dx, c); Plot(x - dy, y + dx, c); Plot(x + dy, y - dx, c); Plot(x - dy, y - dx, c);
  });
  Touch(y - radius, y + radius);
}

void pieslice(int cx, int cy, int /*stangle*/, int /*endangle*/, int radius) {
  // Only whole discs are in use (0 to 360): the fill, then the outline in the drawing colour.
  if (radius < 0 || radius > 4 * kScreenW) return;
  const long x = cx, y = cy;
  const int f = g_state.fill;
  CirclePoints(radius, [&](int dx, int dy) {
    HLine(x - dx, x + dx, y + dy, f); HLine(x - dx, x + dx, y - dy, f);
    HLine(x - dy, x + dy, y + dx, f); HLine(x - dy, x + dy, y - dx, f);
  });
  // circle does the Touch for the whole disc.
  circle(cx, cy, radius);
}

void settextstyle(int font, int /*direction*/, int charsize) {
  g_state.font = font;
  g_state.size = charsize;
}

void outtextxy(int x, int y, const char* textstring) {
  if (textstring == nullptr) return;
  int top = 0, bottom = -1;
  DrawText(g_state.font, g_state.size, x, y, textstring, g_state.colour, &top, &bottom);
  Touch(top, bottom);
}

unsigned imagesize(int left, int top, int right, int bottom) {
  // Corners count as part of the image: (0,0) to (9,4) is 10 by 5 pixels, so 8 header bytes and 50
  // pixels make 58.
  long w = std::labs(static_cast<long>(right) - left) + 1, h = std::labs(static_cast<long>(bottom) - top) + 1;
  if (w > kScreenW || h > kScreenH) return 0;  // larger than the screen: no buffer for it
  return static_cast<unsigned>(sizeof(ImageHeader) + w * h);
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  // The same size test guards both calls, so an area for which imagesize gave 0 is never written.
  // For the rest, bitmap must have room for imagesize bytes; pixels off the screen are stored as
  // 0.
  if (bitmap == nullptr || imagesize(left, top, right, bottom) == 0) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  ImageHeader hdr{right - left + 1, bottom - top + 1};
  std::memcpy(bitmap, &hdr, sizeof hdr);
  uint8_t* out = static_cast<uint8_t*>(bitmap) + sizeof hdr;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) *out++ = static_cast<uint8_t>(getpixel(x, y));
}

void putimage(int left, int top, const void* bitmap, int /*op*/) {
  if (bitmap == nullptr) return;
  ImageHeader hdr;
  std::memcpy(&hdr, bitmap, sizeof hdr);
  if (hdr.w <= 0 || hdr.h <= 0 || hdr.w > kScreenW || hdr.h > kScreenH) return;
  const uint8_t* in = static_cast<const uint8_t*>(bitmap) + sizeof hdr;
  for (int r = 0; r < hdr.h; ++r)
    for (int c = 0; c < hdr.w; ++c) Plot(long{left} + c, long{top} + r, in[r * hdr.w + c]);
  Touch(top, long{top} + hdr.h - 1);
}

// Without a backend this gives 27, the Esc byte, at once instead of waiting.
int getch() { return g_backend ? g_backend->ReadKeyByte() : 27; }
int kbhit() { return g_backend && g_backend->KeyWaiting() ? 1 : 0; }
void delay(unsigned ms) {
  // Limited to ten minutes before the cast, so that a huge unsigned value cannot turn into a
  // negative int.
  if (g_backend) g_backend->Delay(static_cast<int>(std::min(ms, 600000u)));
}
void sound(unsigned hz) {
  if (g_backend) g_backend->Sound(static_cast<int>(hz));
}
void nosound() {
  if (g_backend) g_backend->NoSound();
}
