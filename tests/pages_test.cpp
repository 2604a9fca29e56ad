// The summary's detail pages: the tab strip that remembers earlier pages, and what each page shows.
#include <cstring>
#include <memory>

#include "core/struc.h"
#include "gui/graphics.h"
#include "phases/last.h"
#include "tests/harness.h"
#include "tests/summary_probe.h"

namespace {
using Pages = ScreenTest;

std::unique_ptr<Framebuffer> Copy() { return std::make_unique<Framebuffer>(Screen()); }

bool SameScreen(const Framebuffer& a) { return std::memcmp(a.px, Screen().px, sizeof a.px) == 0; }
}  // namespace

TEST_F(Pages, TabStripRemembersRaisedTabs) {
  struct Step {
    int page;
    const char* look;
  };
  const Step steps[] = {{3, "NNNR"}, {2, "NNRB"}, {1, "NRBB"}, {0, "RBBB"},
                        {4, "BBBB"}, {5, "BBBB"}, {1, "BRBB"}, {9, "BBBB"}};
  for (const Step& s : steps) {
    ShowTabDetails(s.page);
    EXPECT_EQ(TabStripLook(), s.look) << "after page " << s.page;
  }
}

TEST_F(Pages, PicturePageOnFreshScreenRaisesNoTab) {
  ShowTabDetails(4);
  EXPECT_EQ(TabStripLook(), "NNNN");
  EXPECT_EQ(PageShown(), 4);
}

TEST_F(Pages, EmptyPanelCoversWhatWasThere) {
  InitDataStruc();
  ShowTabDetails(0);
  ShowTabDetails(5);
  EXPECT_TRUE(AllOf(31, 166, 599, 414, 7));
  EXPECT_TRUE(AllOf(30, 165, 600, 165, 15));
  EXPECT_TRUE(AllOf(30, 415, 600, 415, 15));
  EXPECT_TRUE(AllOf(30, 166, 30, 414, 15));
  EXPECT_TRUE(AllOf(600, 166, 600, 414, 15));
  EXPECT_EQ(PageShown(), 5);
  const auto five = Copy();
  ShowTabDetails(6);
  EXPECT_TRUE(SameScreen(*five)) << "a page above 5 is the empty panel";
}

TEST_F(Pages, RecordPageFrameAndGrid) {
  InitDataStruc();
  ShowTabDetails(0);
  EXPECT_EQ(Px(68, 198), 15);   // raised outer frame
  EXPECT_EQ(Px(552, 382), 0);
  EXPECT_EQ(Px(69, 199), 0);    // sunken inner frame
  EXPECT_EQ(Px(551, 381), 15);
  EXPECT_EQ(Px(70, 300), 7);    // light grey outline of the dark table
  EXPECT_EQ(Px(75, 300), 8);
  for (int x : {110, 260, 410, 480}) EXPECT_TRUE(AllOf(x, 245, x, 380, 7)) << x;  // below the one row
  EXPECT_TRUE(AllOf(71, 220, 549, 220, 7));
}

TEST_F(Pages, MenuPagePreviewsTheColours) {
  InitDataStruc();
  ScrItem.MenuBKColor = 2;
  ScrItem.MenuColor = 4;
  ScrItem.BorderColor = 6;
  ShowTabDetails(3);
  EXPECT_EQ(Px(157, 182), 15);
  EXPECT_EQ(Px(159, 184), 0);
  EXPECT_EQ(Px(165, 300), 2);   // background
  EXPECT_EQ(Px(245, 340), 4);   // menu box
  EXPECT_EQ(Px(389, 354), 4);   // its last pixel: w x h exactly
  EXPECT_EQ(Px(395, 300), 0);   // shadow to the right
  EXPECT_EQ(Px(300, 360), 0);   // shadow below
  EXPECT_EQ(Px(162, 194), 6);   // top bar
  EXPECT_EQ(Px(162, 394), 6);   // bottom bar
  EXPECT_EQ(Px(162, 196), 2);
}

TEST_F(Pages, PicturePageSheetAndSquare) {
  ShowTabDetails(4);
  EXPECT_EQ(Px(241, 201), 15);   // sheet
  EXPECT_EQ(Px(382, 230), 0);    // its shadow
  EXPECT_EQ(Px(329, 300), 15);   // raised frame of the square
  EXPECT_EQ(Px(335, 300), 1);    // blue body
  EXPECT_EQ(Px(380, 300), 7);    // tab over its top edge
  EXPECT_EQ(Px(380, 330), 15);   // label area
  EXPECT_EQ(Px(433, 300), 0);    // shadow of the square
  EXPECT_EQ(Px(334, 384), 0);    // small black squares
  EXPECT_EQ(Px(426, 384), 0);
}
