// The screen's place in windows of every size, the screen pixels each window pixel shows, and the
// window size limit.
#include "backends/window_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

// The side that limits the scale fills the window, the other follows at 4:3, and fractions are
// dropped. 1000 x 700 is limited by its height: 700 * 4 / 3 gives 933, and half the 67 columns
// left over puts x at 33. No side falls below 1, even for a 0 x 0 window.
TEST(WindowView, FillsTheWindowInProportionCentred) {
  struct Case {
    int win_w, win_h;
    int x, y, w, h;
  };
  const Case cases[] = {
      {640, 480, 0, 0, 640, 480},       {1280, 960, 0, 0, 1280, 960},   {1280, 1024, 0, 32, 1280, 960},
      {1279, 1024, 0, 32, 1279, 959},   {1281, 960, 0, 0, 1280, 960},   {1920, 1080, 240, 0, 1440, 1080},
      {1000, 700, 33, 0, 933, 700},     {639, 479, 0, 0, 638, 479},     {320, 240, 0, 0, 320, 240},
      {200, 400, 0, 125, 200, 150},     {4000, 10, 1993, 0, 13, 10},    {1, 1, 0, 0, 1, 1},
      {0, 0, 0, 0, 1, 1},               {2880, 2880, 0, 360, 2880, 2160},
  };
  for (const Case& c : cases) {
    const WindowView v = FitView(c.win_w, c.win_h);
    const std::string at = std::to_string(c.win_w) + "x" + std::to_string(c.win_h);
    EXPECT_EQ(v.x, c.x) << at;
    EXPECT_EQ(v.y, c.y) << at;
    EXPECT_EQ(v.w, c.w) << at;
    EXPECT_EQ(v.h, c.h) << at;
  }
}

TEST(WindowView, WholeMultiplesShowWholeBlocks) {
  for (int k = 1; k <= 4; ++k) {
    const WindowView v = FitView(kScreenW * k, kScreenH * k);
    for (int wx = 0; wx < v.w; ++wx) ASSERT_EQ(ScreenColumnAt(v, wx), wx / k) << "scale " << k;
    for (int wy = 0; wy < v.h; ++wy) ASSERT_EQ(ScreenRowAt(v, wy), wy / k) << "scale " << k;
  }
}

// Every window pixel of the view shows a screen pixel; columns run in order, the first and the last
// screen columns show, and no screen column is more than one window pixel wider than another.
TEST(WindowView, FractionalScalesSampleEvenly) {
  for (const int w : {1279, 933, 638, 320, 13, 1}) {
    // The height is far more than any of these widths needs, so the width alone sets the scale.
    const WindowView v = FitView(w, 10000);
    ASSERT_EQ(v.w, w);
    int widths[kScreenW] = {};
    int last = -1;
    for (int wx = v.x; wx < v.x + v.w; ++wx) {
      const int c = ScreenColumnAt(v, wx);
      ASSERT_GE(c, last) << "width " << w;
      // This must stop the test, not just report, because c is the index into widths on the next
      // line.
      ASSERT_LT(c, kScreenW);
      ++widths[c];
      last = c;
    }
    EXPECT_EQ(ScreenColumnAt(v, v.x), 0);
    // A view narrower than the screen has to skip columns, and one pixel wide it shows column 0
    // alone, so the last column is not required there.
    if (w >= kScreenW) {
      EXPECT_EQ(last, kScreenW - 1) << "width " << w;
    }
    int lo = v.w, hi = 0;
    for (int c = 0; c < kScreenW; ++c) {
      // Skipped columns are left out only below full width. From 640 up a count of 0 makes lo 0,
      // so a missing column fails the check below; width 933 needs 293 columns two pixels wide and
      // 347 one wide.
      if (w >= kScreenW || widths[c] > 0) lo = std::min(lo, widths[c]);
      hi = std::max(hi, widths[c]);
    }
    EXPECT_LE(hi - lo, 1) << "width " << w;
  }
}

// The span of a screen rectangle is exactly the window pixels that show a pixel inside it.
TEST(WindowView, SpansCoverExactlyTheWindowPixelsThatShowTheRectangle) {
  for (const auto& [ww, wh] : {std::pair{1280, 960}, {1279, 1024}, {1000, 700}, {639, 479}, {320, 240}, {7, 5}}) {
    const WindowView v = FitView(ww, wh);
    struct Box {
      int x0, y0, x1, y1;
    };
    // Ends are exclusive. In the smaller views a one-pixel box may show nowhere, and its span must
    // then hold no window pixel.
    for (const Box b : {Box{0, 0, kScreenW, kScreenH}, Box{1, 1, 2, 2}, Box{100, 37, 351, 300}, Box{639, 479, 640, 480}}) {
      int l, t, r, bt;
      WindowSpan(v, b.x0, b.y0, b.x1, b.y1, &l, &t, &r, &bt);
      for (int wx = v.x; wx < v.x + v.w; ++wx) {
        const int c = ScreenColumnAt(v, wx);
        // Comparing the two conditions catches both a span that is too wide and one that is too
        // narrow.
        EXPECT_EQ(wx >= l && wx < r, c >= b.x0 && c < b.x1) << ww << "x" << wh << " column " << wx;
      }
      for (int wy = v.y; wy < v.y + v.h; ++wy) {
        const int row = ScreenRowAt(v, wy);
        EXPECT_EQ(wy >= t && wy < bt, row >= b.y0 && row < b.y1) << ww << "x" << wh << " row " << wy;
      }
    }
  }
}

// Too large a window keeps its proportions: both sides shrink by the square root of limit over
// area, rounded down. 100000 x 1000 shrinks by 0.288 to 28800 x 288, while exactly 3840 x 2160
// stays as it is.
TEST(WindowView, WindowsAreHeldToA4kWindowsWorthOfPixels) {
  struct Case {
    int w, h;
    bool changed;
    int want_w, want_h;
  };
  const Case cases[] = {
      {3840, 2160, false, 3840, 2160}, {1280, 960, false, 1280, 960}, {3841, 2160, true, 3840, 2159},
      {16000, 16000, true, 2880, 2880}, {32767, 100, false, 32767, 100},  // long, but few pixels
      {32767, 32767, true, 2880, 2880}, {100000, 1000, true, 28800, 288},
  };
  for (const Case& c : cases) {
    int w = c.w, h = c.h;
    const bool changed = LimitWindowSize(&w, &h);
    const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_LE(static_cast<long>(w) * h, kMaxWindowPixels) << at;
    EXPECT_EQ(changed, c.changed) << at;
    EXPECT_EQ(w, c.want_w) << at;
    EXPECT_EQ(h, c.want_h) << at;
  }
}

// The tighter side decides: 1920 x 1050 has room for 3 across but only 2 down. The factor is 1
// even where the screen does not fit, as in 600 x 400.
TEST(WindowView, TheFirstWindowTakesTheLargestWholeFactorWithinTheLimit) {
  struct Case {
    int w, h, scale;
  };
  const Case cases[] = {
      {1280, 1024, 2}, {1279, 1024, 1}, {640, 480, 1}, {600, 400, 1}, {1920, 1050, 2},
      {3840, 2100, 4}, {7680, 4320, 5},  // 6 would be 3840 x 2880, over the limit
  };
  for (const Case& c : cases) EXPECT_EQ(WholeScaleWithin(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

}  // namespace
