// The summary's detail pages: the tab strip that remembers earlier pages, and what each page shows.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/struc.h"
#include "gui/graphics.h"
#include "phases/last.h"
#include "tests/support/screen_test.h"
#include "tests/support/summary_probe.h"

namespace {
using Pages = ScreenTest;

std::unique_ptr<Framebuffer> Copy() { return std::make_unique<Framebuffer>(Screen()); }

// Compares the copy with the screen as it stands at the call, pixels only.
bool SameScreen(const Framebuffer& a) { return std::memcmp(a.px, Screen().px, sizeof a.px) == 0; }
}  // namespace

TEST_F(Pages, TabStripRemembersRaisedTabs) {
  struct Step {
    int page;
    const char* look;
  };
  // The steps share one screen, so each look depends on the pages before it. Counting from 0,
  // letter i belongs to page i: page 3 gives NNNR, then page 2 raises its own tab and turns the
  // last letter from R to B. Pages 4, 5 and 9 raise no tab, which leaves BBBB once all four have
  // been shown.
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
  // The record page goes first so that the empty panel has something to cover.
  ShowTabDetails(0);
  ShowTabDetails(5);
  EXPECT_TRUE(AllOf(31, 166, 599, 414, 7));
  EXPECT_TRUE(OutlineOf(30, 165, 600, 415, 15));
  EXPECT_EQ(PageShown(), 5);
  const auto five = Copy();
  ShowTabDetails(6);
  EXPECT_TRUE(SameScreen(*five)) << "a page above 5 is the empty panel";
}

TEST_F(Pages, RecordPageFrameAndGrid) {
  InitDataStruc();
  ShowTabDetails(0);
  // Light at the top left and dark at the bottom right reads as raised; the inner frame, one pixel
  // further in, has the two colours swapped.
  EXPECT_EQ(Px(68, 198), 15);   // raised outer frame
  EXPECT_EQ(Px(552, 382), 0);
  EXPECT_EQ(Px(69, 199), 0);    // sunken inner frame
  EXPECT_EQ(Px(551, 381), 15);
  EXPECT_EQ(Px(70, 300), 7);    // light grey outline of the dark table
  EXPECT_EQ(Px(75, 300), 8);
  for (int x : {110, 260, 410, 480}) EXPECT_TRUE(AllOf(x, 245, x, 380, 7)) << x;  // below the one row
  EXPECT_TRUE(AllOf(71, 220, 549, 220, 7));
}

TEST_F(Pages, StructurePageShowsTheChosenPicture) {
  struct Case {
    int type;
    bool array;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
    InitDataStruc();
    DStrucItem.DStrucType = static_cast<int16_t>(c.type);
    // Without this, the picture of the type before could still be there when the pixels are read.
    Fill(0);
    ShowTabDetails(2);
    EXPECT_EQ(Px(158, 223), 15) << c.type;  // raised frame
    EXPECT_EQ(Px(159, 224), 0) << c.type;   // sunken frame
    EXPECT_EQ(Px(165, 230), 8) << c.type;
    // Comparing two truth values checks both ways: the colour has to be there for one picture and
    // absent for the other.
    EXPECT_EQ(Px(176, 261) == 12, c.array) << "array cell, type " << c.type;
    EXPECT_EQ(Px(196, 256) == 13, !c.array) << "list node, type " << c.type;
  }
}

TEST_F(Pages, RecordPageKeyIconMarksTheSearchKeyRow) {
  const std::vector<std::string> key = {".7777..", "770077.", "770.770", ".777700", "..7700.", "..770..",
                                        "..770..", "..777..", "..7770.", "..7700.", "..777..", "..7770.",
                                        "..7700.", "...70..", "....0.."};
  // The dots stand for background and become 8, the dark grey of the table, so the pixels round
  // the icon are checked too. The icon is seven columns by fifteen rows, hence x 78 to 84 and y to
  // y + 14.
  auto KeyAt = [&](int y) {
    std::vector<std::string> want = key;
    for (auto& row : want)
      for (char& ch : row)
        if (ch == '.') ch = '8';
    return Grid(78, y, 84, y + 14) == want;
  };
  struct Case {
    int used, dbkey, key_y;  // key_y -1: no key icon anywhere
  };
  // Rows are 15 pixels apart from 224 on: key 2 gives 224 + 2 * 15 = 254 and key 9 gives 359. In
  // the last case DBKey is 0 but slot 0 is free, so no icon is expected.
  for (const Case c : {Case{1, 0, 224}, Case{3, 2, 254}, Case{10, 9, 359}, Case{0, 0, -1}}) {
    InitDataStruc();
    for (int i = 0; i < kMaxElements; ++i) {
      // A No of 0 marks a slot as free. The texts are filled in for free slots too, so only No
      // tells the two kinds apart.
      EleLst[i].No = static_cast<int16_t>(i < c.used ? i + 1 : 0);
      SetText(EleLst[i].Name, "Field");
      SetText(EleLst[i].Desc, "Some field");
      SetText(EleLst[i].Type, "Integer");
    }
    LstInd = static_cast<int16_t>(c.used);
    DBKey = static_cast<int16_t>(c.dbkey);
    Fill(0);
    ShowTabDetails(0);
    if (c.key_y >= 0) {
      EXPECT_TRUE(KeyAt(c.key_y)) << c.used << " rows, key " << c.dbkey;
      if (c.key_y != 224) {
        EXPECT_TRUE(AllOf(78, 224, 84, 238, 8)) << c.used;
      }
    } else {
      EXPECT_TRUE(AllOf(71, 221, 109, 379, 8)) << "no rows, no key icon";
    }
  }
}

TEST_F(Pages, FunctionPageMarksSelectedModules) {
  struct Marker {
    int index, x, y;
  };
  const Marker markers[] = {{0, 285, 250}, {2, 285, 290}, {4, 285, 335}, {1, 420, 250}, {3, 420, 290}, {5, 420, 335}};
  // 0 means selected. The second row is the first with its six module flags flipped, so each
  // marker is seen both as a tick and as a cross; the seventh number is flag 6, which has no
  // marker here.
  const int16_t patterns[][kModuleCount] = {{0, 0, 1, 1, 0, 1, 0}, {1, 1, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0, 0}};
  for (const auto& flags : patterns) {
    std::memcpy(Opt, flags, sizeof Opt);
    ShowTabDetails(1);
    for (const Marker& m : markers) {
      const bool selected = flags[m.index] == 0;
      EXPECT_EQ(Px(m.x + 6, m.y) == 10, selected) << "tick of module " << m.index;
      EXPECT_EQ(Px(m.x, m.y) == 12, !selected) << "cross of module " << m.index;
    }
  }
  EXPECT_EQ(Px(172, 210), 1);  // blue header bar
  EXPECT_EQ(Px(175, 300), 8);  // dark body
  EXPECT_TRUE(AllOf(310, 233, 310, 363, 15));
}

TEST_F(Pages, MenuPagePreviewsTheColours) {
  InitDataStruc();
  // These three differ from each other and from the defaults 8, 9 and 7, so a pixel tells which
  // setting painted it.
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

TEST_F(Pages, MenuPageCentresTitleAndAuthorByFivePixelsACharacter) {
  struct Case {
    const char* text;
    int x;  // 300 - length * 5 / 2
  };
  for (const Case c : {Case{"ABCDEFGHIJ", 275}, Case{"ABCDEFGHIJK", 273}, Case{"", 300}}) {
    InitDataStruc();
    ScrItem.BorderTxtColor = 14;
    SetText(ScrItem.TitleTxt, c.text);
    SetText(ScrItem.AuthorTxt, c.text);
    Fill(0);
    ShowTabDetails(3);
    // The expected picture is built by hand: the same page with both texts empty, then the text
    // written over it at the x under test. Eleven characters give 300 - 55 / 2 = 273, as the
    // division drops the half.
    const auto page = Copy();
    SetText(ScrItem.TitleTxt, "");
    SetText(ScrItem.AuthorTxt, "");
    Fill(0);
    ShowTabDetails(3);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    setcolor(14);
    outtextxy(c.x, 183, c.text);
    outtextxy(c.x, 383, c.text);
    EXPECT_TRUE(SameScreen(*page)) << c.text;
  }
}

TEST_F(Pages, MenuPageCentresThePromptOn304) {
  InitDataStruc();
  SetText(ScrItem.MenuAskTxt, "Choose :");  // 8 characters: x 284
  ShowTabDetails(3);
  const auto page = Copy();
  SetText(ScrItem.MenuAskTxt, "");
  // Drawn without clearing the screen first, so the match also needs the page to cover the earlier
  // prompt.
  ShowTabDetails(3);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  setcolor(ScrItem.TxtColor);
  outtextxy(284, 325, "Choose :");
  EXPECT_TRUE(SameScreen(*page));
}

TEST_F(Pages, RecordPageRowsStopAtTheFirstFreeSlot) {
  auto Draw = [&](int16_t third_no, int16_t max_len) {
    InitDataStruc();
    EleLst[1] = RecEle{2, "Age", "Student Age", "Integer", max_len};
    EleLst[3] = RecEle{third_no, "Ghost", "Not shown", "String", 20};
    LstInd = 2;
    Fill(0);
    ShowTabDetails(0);
    return Copy();
  };
  const auto shown = Draw(0, 0);
  // Columns 111 to 259 lie between the grid lines at 110 and 260; a row that is drawn leaves text
  // pixels there, an empty one is plain dark grey.
  EXPECT_FALSE(AllOf(111, 240, 259, 252, 8)) << "row 2 is shown";
  EXPECT_TRUE(AllOf(111, 257, 259, 268, 8)) << "row 3 is not";
  EXPECT_TRUE(SameScreen(*Draw(4, 0))) << "a slot after a free one is not shown";
  EXPECT_TRUE(SameScreen(*Draw(4, -3))) << "a length below 1 shows Auto";
  const auto with_length = Draw(0, 12);
  EXPECT_FALSE(std::memcmp(shown->px, with_length->px, sizeof shown->px) == 0) << "a length of 12 is shown";
}

TEST_F(Pages, StructurePageNamesTheListKind) {
  auto Draw = [&](int16_t single) {
    InitDataStruc();
    DStrucItem.SingleList = single;
    Fill(0);
    ShowTabDetails(2);
    return Copy();
  };
  const auto single = Draw(1);
  EXPECT_TRUE(SameScreen(*Draw(5))) << "any non-zero value is a single list";
  // The returned copy is dropped: the double list's picture stays on the screen, where SameScreen
  // compares it with the single list's copy.
  Draw(0);
  EXPECT_FALSE(SameScreen(*single)) << "0 is a double list";
}
