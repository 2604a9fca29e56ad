// The screen's row marks: every drawing call marks each row it changed, so that a backend may look at
// the marked rows alone; a change made past them leaves the marks unsure for good.
#include <cstring>
#include <functional>
#include <vector>

#include "gui/graphics.h"
#include "tests/support/screen_test.h"

using RowMarks = ScreenTest;

TEST_F(RowMarks, EveryDrawingCallMarksEachRowItChanged) {
  static uint8_t image[4 + 2 * sizeof(int) + 64 * 40];
  setfillstyle(SOLID_FILL, LightRed);
  bar(100, 100, 163, 139);
  getimage(100, 100, 163, 139, image);
  struct Case {
    const char* name;
    std::function<void()> draw;
  };
  const std::vector<Case> cases = {
      {"bar", [] { setfillstyle(SOLID_FILL, Yellow); bar(5, 470, 60, 500); }},
      {"line", [] { setcolor(White); line(630, 3, 20, 300); }},
      {"putpixel", [] { putpixel(639, 479, Cyan); }},
      {"circle at the top edge", [] { setcolor(Green); circle(320, 2, 30); }},
      {"pieslice", [] { setfillstyle(SOLID_FILL, Blue); pieslice(200, 300, 0, 360, 25); }},
      {"text, the PC font", [] { setcolor(White); settextstyle(DEFAULT_FONT, HORIZ_DIR, 1); outtextxy(10, 200, "Ag_|"); }},
      {"text, the PC font at size 3", [] { setcolor(LightGreen); settextstyle(DEFAULT_FONT, HORIZ_DIR, 3); outtextxy(300, 460, "gy"); }},
      {"text, the small font", [] { setcolor(White); settextstyle(SMALL_FONT, HORIZ_DIR, 5); outtextxy(50, 50, "Jy{}"); }},
      {"text, the gothic font", [] { setcolor(Yellow); settextstyle(GOTHIC_FONT, HORIZ_DIR, 6); outtextxy(20, 380, "Qgy"); }},
      {"putimage", [] { putimage(500, 450, image, COPY_PUT); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    static uint8_t before[kScreenH][kScreenW];
    Framebuffer& fb = Screen();
    std::memcpy(before, fb.px, sizeof before);
    const uint64_t was = fb.generation;
    c.draw();
    ASSERT_GT(fb.generation, was);
    EXPECT_EQ(fb.marked_generation, fb.generation) << "the marks hold";
    int changed = 0;
    for (int y = 0; y < kScreenH; ++y) {
      if (std::memcmp(before[y], fb.px[y], kScreenW) == 0) continue;
      ++changed;
      EXPECT_GT(fb.row_generation[y], was) << "row " << y << " changed unmarked";
    }
    EXPECT_GT(changed, 0) << "the call drew nothing";
  }
}

TEST_F(RowMarks, AChangeMadePastTheMarksLeavesThemUnsure) {
  Framebuffer& fb = Screen();
  putpixel(1, 1, White);
  ASSERT_EQ(fb.marked_generation, fb.generation);
  fb.px[300][300] = Red;  // as a test or another writer might
  ++fb.generation;
  EXPECT_NE(fb.marked_generation, fb.generation);
  putpixel(2, 2, White);
  EXPECT_NE(fb.marked_generation, fb.generation) << "a later drawing call cannot vouch for the earlier change";
}
