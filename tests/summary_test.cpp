// The design summary: moving the pen, leaving the screen, the slide and the file-name field.
#include <cstring>
#include <memory>
#include <string>

#include "core/struc.h"
#include "gui/graphics.h"
#include "phases/last.h"
#include "phases/last_internal.h"
#include "tests/support/screen_test.h"
#include "tests/support/summary_probe.h"

namespace {
using Summary = ScreenTest;

// Keys that bring the pen from option 0 to each option.
const char* const kGoTo[6] = {"", "<Down>", "<Right>", "<Right><Down>", "<Right><Right>", "<Right><Right><Down>"};

// ProgramEnd comes back as -1, which sets a run cut off by the end of its keys apart from the 0
// and 1 that DesignSummary itself returns in these tests. The screen is left as the last key made
// it, so a test can look at it afterwards.
int RunSummaryUntilKeysRunOut() {
  try {
    return DesignSummary();
  } catch (const ProgramEnd&) {
    return -1;
  }
}

// The option whose place holds the pen (its top right pixels), -1 when none or several.
int PenAt() {
  int at = -1;
  for (int p = 0; p < 6; ++p) {
    // The options fill the grid column by column, two to a column: p / 2 picks the column, 180
    // pixels wide, and p % 2 the row. Option 3 is therefore looked for at x 240, y 115.
    const int x = 60 + 180 * (p / 2), y = p % 2 ? 115 : 95;
    if (Screen().px[y][x + 15] == 15 && Screen().px[y][x + 17] == 15 && Screen().px[y + 17][x] == 15) {
      // A second hit gives -1 at once, so a pen that was not wiped from its old place fails a test
      // just as a missing pen does.
      if (at != -1) return -1;
      at = p;
    }
  }
  return at;
}

// Five sample pixels stand for the whole dialog. The tests use the answer both ways: it must be
// false after abandoning and true once the name field has been opened.
bool DialogShown(const Framebuffer& s) {
  return s.px[280][315] == 15 && s.px[281][316] == 8 && s.px[282][317] == 15 && s.px[300][320] == 8 &&
         s.px[250][361] == 7;
}
}  // namespace

TEST_F(Summary, StartsOnRecordElementsPage) {
  InitDataStruc();
  EXPECT_EQ(RunSummaryUntilKeysRunOut(), -1);
  EXPECT_EQ(PageShown(), 0);
  EXPECT_EQ(TabStripLook(), "RBBB");
  EXPECT_EQ(PenAt(), 0);
}

TEST_F(Summary, ArrowsMoveOnTheGridAndStopAtItsEdges) {
  struct Case {
    const char* keys;
    int page;
  };
  const Case cases[] = {
      {"", 0},
      {"<Left>", 0},
      {"<Up>", 0},
      {"<Down>", 1},
      {"<Down><Down>", 1},
      {"<Down><Up>", 0},
      {"<Down><Left>", 1},
      {"<Right>", 2},
      {"<Right><Down>", 3},
      {"<Right><Right>", 4},
      {"<Right><Right><Right>", 4},
      {"<Right><Right><Up>", 4},
      {"<Right><Right><Down>", 5},
      {"<Right><Right><Down><Right>", 5},
      {"<Right><Right><Down><Down>", 5},
      {"<Right><Right><Down><Left>", 3},
      {"<Down><Right><Right><Left><Left>", 1},
      {"<Down><Right><Up><Left>", 0},
      {"x<0x09><Space><0x00><0x3B><Alt+I>", 0},  // keys without a meaning here
  };
  for (const Case& c : cases) {
    InitDataStruc();
    // The screen is blanked for each case, so that a page or pen left by the case before cannot
    // satisfy the checks.
    Fill(0);
    Keys(c.keys);
    EXPECT_EQ(RunSummaryUntilKeysRunOut(), -1) << c.keys;
    EXPECT_EQ(PageShown(), c.page) << c.keys;
    // Page and pen are held against the same number, so a move that updates one without the other
    // fails.
    EXPECT_EQ(PenAt(), c.page) << c.keys;
  }
}

TEST_F(Summary, AbandonReturnsZeroAtOnceWithoutDialog) {
  for (const char* keys : {"<Esc>Z", "<Right><Right><Down><Enter>Z", "<Down><Esc>Z"}) {
    InitDataStruc();
    Fill(0);
    Keys(keys);
    EXPECT_EQ(DesignSummary(), 0) << keys;
    // The Z after the leaving key is a sentinel: with exactly one key still pending, DesignSummary
    // has returned without waiting for another.
    EXPECT_EQ(backend().PendingKeys(), 1u) << keys;
    EXPECT_FALSE(DialogShown(Screen())) << keys;
    EXPECT_STREQ(PasFName, "") << keys;
    // Besides proving which key was left, this takes the Z out of the queue, so the next case
    // begins with its own keys.
    EXPECT_EQ(getch(), 'Z');
  }
}

TEST_F(Summary, AltNFromEveryOptionAndEnterOnSourceCodeLeadToTheNameField) {
  std::string ways[7];
  for (int p = 0; p < 6; ++p) ways[p] = std::string(kGoTo[p]) + "<Alt+N>";
  // The seventh way is Enter on option 4; the first six press Alt+N on options 0 to 5.
  ways[6] = std::string(kGoTo[4]) + "<Enter>";
  for (const std::string& way : ways) {
    InitDataStruc();
    // Zeroed for each way, so that the "AB.Pas" found below was stored by this run and not by the
    // one before.
    std::memset(PasFName, 0, sizeof PasFName);
    Fill(0);
    Keys(way + "AB<Enter>");
    EXPECT_EQ(DesignSummary(), 1) << way;
    EXPECT_STREQ(PasFName, "AB.Pas") << way;
    EXPECT_TRUE(DialogShown(Screen())) << way;
    EXPECT_EQ(Px(101, 201), 15) << "the sheet ends at x 100: " << way;
    EXPECT_EQ(TabStripLook(), "BBBB") << way;
  }
}

TEST_F(Summary, SlideMovesThePictureFourteenStepsLeavingStrips) {
  InitDataStruc();
  SummaryLayout();
  ShowTabDetails(4);
  // Mark the picture's right columns so that the strips it leaves can be told apart.
  for (int y = 200; y <= 395; ++y)
    for (int x = 436; x <= 445; ++x) putpixel(x, y, (x + y) % 16);
  // Every expected pixel below is worked out from this copy, taken before the slide alters the
  // screen.
  const auto before = std::make_unique<Framebuffer>(Screen());
  const uint64_t t0 = backend().NowMs();
  SlideSpecPicture();
  // Fourteen steps of 20 ms make 280 ms on the backend's clock.
  EXPECT_EQ(backend().NowMs() - t0, 14u * 20u);
  int wrong = 0;
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      int want = before->px[y][x];
      // Fourteen steps of 10 pixels move the picture 140 to the left: column 100 must show what
      // was at 240, and column 305 what was at 445.
      if (y >= 200 && y <= 395 && x >= 100 && x <= 305) want = before->px[y][x + 140];
      // Each step leaves the picture's last 10 columns behind, so columns 436 to 445 repeat
      // fourteen times across 306 to 445. For x 317, (317 - 306) % 10 is 1, which gives old column
      // 437.
      if (y >= 200 && y <= 395 && x >= 306 && x <= 445) want = before->px[y][436 + (x - 306) % 10];
      // The count goes up for each mismatch, but just the first five are reported one by one; the
      // check after the loops shows the total.
      if (Px(x, y) != want && wrong++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(Summary, FileNameRules) {
  struct Case {
    const char* keys;
    const char* name;
  };
  const Case cases[] = {
      {"ABCD<Enter>", "ABCD.Pas"},
      {"ABCDEFGHIJKLM<Enter>", "ABCDEFGHIJKLM.Pas"},
      {"ABCDEFGHIJKLMNO<Enter>", "ABCDEFGHIJKLM.Pas"},  // the 14th and 15th are not typed
      {"ABCDEFGHIJKLMN<Backspace>X<Enter>", "ABCDEFGHIJKLX.Pas"},
      {"<Enter>", ""},
      {"XY<Esc>", ""},
      {"a b.c<Enter>", "a b.c.Pas"},  // stored as typed
  };
  for (const Case& c : cases) {
    InitDataStruc();
    // A mixed set of flags, so that a reset of Opt to all zeros or all ones during the name entry
    // would show in the comparison below.
    const int16_t flags[kModuleCount] = {1, 0, 0, 1, 1, 0, 0};
    std::memcpy(Opt, flags, sizeof Opt);
    RecEle elements[kMaxElements];
    std::memcpy(elements, EleLst, sizeof elements);
    // Filled with text beforehand, so the cases that expect an empty name prove that the field was
    // emptied and not merely left alone.
    std::memset(PasFName, 'q', sizeof PasFName);
    PasFName[sizeof PasFName - 1] = '\0';
    Fill(0);
    Keys(std::string("<Alt+N>") + c.keys);
    EXPECT_EQ(DesignSummary(), 1) << c.keys;
    EXPECT_STREQ(PasFName, c.name) << c.keys;
    EXPECT_EQ(std::memcmp(Opt, flags, sizeof Opt), 0) << c.keys;
    EXPECT_EQ(std::memcmp(EleLst, elements, sizeof elements), 0) << c.keys;
    // Nothing may stay in the queue: letters typed beyond the limit have to be swallowed by the
    // field.
    EXPECT_EQ(backend().PendingKeys(), 0u) << c.keys;
  }
}

TEST_F(Summary, ReopenedPhaseStartsUnderAClearTop) {
  // The black fill before a phase starts at y 45: the title above it must not reach into the work area.
  for (int p = 0; p < 4; ++p) {
    InitDataStruc();
    Fill(0);
    Keys(std::string(kGoTo[p]) + "<Enter>");
    // Enter opens the phase, which then waits for keys until none are left, hence -1 and not a
    // return value of the summary.
    EXPECT_EQ(RunSummaryUntilKeysRunOut(), -1);
    EXPECT_TRUE(AllOf(29, 30, 601, 44, 0)) << "phase of option " << p;
  }
}

TEST_F(Summary, LoweredTabLabelsEndAboveTheBarUnderThem) {
  // A lowered tab's label is drawn at y 155 and the black bar over the panel's top comes at y 163.
  const char* const labels[] = {"Record Element Design", "Function Implant", "Data Structure Design",
                                "Main Menu Design", "gjpqy"};
  for (const char* label : labels) {
    Fill(7);
    settextstyle(SMALL_FONT, HORIZ_DIR, 4);
    setcolor(0);
    outtextxy(44, 155, label);
    EXPECT_TRUE(AllOf(0, 163, 639, 479, 7)) << label;
    // Without this second check the first would also pass if no label had been drawn at all.
    EXPECT_FALSE(AllOf(0, 155, 639, 162, 7)) << label;
  }
}

// The screens as a whole, against pictures checked by eye against the layout.
TEST_F(Summary, ScreensMatchTheirPictures) {
  struct Case {
    const char* golden;
    const char* keys;
    bool typical;  // the typical run's design instead of the defaults
  };
  const Case cases[] = {
      {"summary_page0", "", false},
      {"summary_page1", "<Down>", false},
      {"summary_page2", "<Right>", false},
      {"summary_page3", "<Right><Down>", false},
      {"summary_page4", "<Right><Right>", false},
      {"summary_page5", "<Right><Right><Down>", false},
      {"summary_typical_page0", "", true},
      {"summary_typical_page2", "<Right>", true},
      {"summary_name_dialog", "<Alt+N>STUDENT", true},
  };
  for (const Case& c : cases) {
    InitDataStruc();
    if (c.typical) {
      // Slot 0 stays as InitDataStruc left it. LstInd 3 counts it along with the two slots set
      // here, and DBKey 2 is the slot index of "Name".
      EleLst[1] = RecEle{2, "Age", "Student Age", "Integer", 0};
      EleLst[2] = RecEle{3, "Name", "Student Name", "String", 30};
      LstInd = 3;
      DBKey = 2;
      DStrucItem.DStrucType = 1;
      DStrucItem.ArrMax = 50;
    }
    Fill(0);
    Keys(c.keys);
    // No case leaves the summary, so the picture compared is the one after the last key; the name
    // dialog is caught with its field still open.
    EXPECT_EQ(RunSummaryUntilKeysRunOut(), -1) << c.golden;
    EXPECT_TRUE(MatchesGolden(c.golden));
  }
}
