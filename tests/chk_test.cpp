// The start-up check: which files count as present, the five marks, the summary line, the key wait.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "gui/backend.h"
#include "gui/drawing.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "phases/chk.h"
#include "tests/support/screen_test.h"
#include "tests/support/pixel_maps.h"

namespace {
class Check : public ScreenTest {
 protected:
  void AllFourFiles() {
    for (const char* f : {"RWord.Dic", "Declare.res", "Module.res", "Menus.res"}) WriteFile(f, "x\n");
  }
};

const int kLineY[] = {195, 210, 225, 240, 255};

// The panel as ChkFiles leaves it while it waits: the script runs out at its key read.
void ShowPanel() { EXPECT_THROW(ChkFiles(), ProgramEnd); }
}  // namespace

TEST_F(Check, NotFoundMatchesOrdinaryFilesInAnyCase) {
  WriteFile("rword.dic", "");
  WriteFile("DECLARE.RES", "");
  WriteFile("Empty.Res", "");
  ASSERT_EQ(mkdir("Module.Res", 0755), 0);
  ASSERT_EQ(mkdir("sub", 0755), 0);
  WriteFile("sub/Menus.Res", "");
  struct Probe {
    const char* name;
    bool found;
  } probes[] = {
      {"RWord.Dic", true}, {"RWord.dic", true},    {"rword.dic", true},  {"Declare.Res", true},
      {"Empty.Res", true},  // an empty file is still a file
      {"Module.Res", false},  // a directory of the name counts as missing
      {"Menus.Res", false},   {"sub/Menus.Res", false}, {"Nothing.Res", false}, {"", false},
  };
  for (const Probe& p : probes) EXPECT_EQ(NotFound(p.name) == 0, p.found) << p.name;
}

TEST_F(Check, AllFilesPresentGiveFiveTicks) {
  AllFourFiles();
  Fill(3);
  ShowPanel();
  for (int y : kLineY) EXPECT_EQ(Grid(385, y, 393, y + 6), OnBackground(kTickMap, '9')) << y;
  // Panel: light blue inside a black inner and a white outer outline.
  EXPECT_TRUE(OutlineOf(160, 150, 485, 310, 15));
  EXPECT_TRUE(OutlineOf(161, 151, 484, 309, 0));
  EXPECT_TRUE(AllOf(162, 300, 483, 308, 9));
  EXPECT_TRUE(AllOf(0, 0, 639, 149, 3));
  EXPECT_TRUE(AllOf(0, 311, 639, 479, 3));
  Snap("check_all_present");
}

TEST_F(Check, MissingFilesGiveCrosses) {
  struct Setup {
    std::vector<const char*> files;
    std::vector<bool> marks;  // one per line: tick for a file found
  };
  const Setup setups[] = {
      {{"Declare.res", "Module.res", "Menus.res"}, {false, true, true, true, false}},
      {{"RWord.Dic"}, {true, false, false, false, true}},
      {{}, {false, false, false, false, false}},
      {{"rword.DIC", "declare.RES", "MODULE.res", "menus.res"}, {true, true, true, true, true}},
  };
  for (const Setup& s : setups) {
    for (const char* f : s.files) WriteFile(f, "");
    Fill(0);
    ShowPanel();
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(Grid(385, kLineY[i], 393, kLineY[i] + 6), OnBackground(s.marks[i] ? kTickMap : kCrossMap, '9'))
          << "line " << i + 1 << " with " << s.files.size() << " files";
    for (const char* f : s.files) std::remove(f);
  }
  WriteFile("Declare.res", "");
  WriteFile("Module.res", "");
  ShowPanel();
  Snap("check_some_missing");
}

TEST_F(Check, OneKeyEndsItAndThePanelIsErased) {
  AllFourFiles();
  for (const char* key : {"x", "<Esc>", "<Enter>", "<Left>"}) {
    Fill(0);
    Keys(key);
    ChkFiles();
    EXPECT_TRUE(AllOf(0, 0, 639, 479, 0)) << key;
    // One byte is read: of an extended key the scan code is left.
    EXPECT_EQ(backend().PendingKeys(), std::string(key) == "<Left>" ? 1u : 0u) << key;
    while (backend().PendingKeys() > 0) getch();
  }
}

TEST_F(Check, LabelsAndSummaryLine) {
  struct Case {
    bool all;
    const char* summary;
    int x;
  };
  for (const Case& c : {Case{true, "All dependency file found.", 220}, Case{false, "Insufficient dependency files !", 200}}) {
    if (c.all) AllFourFiles();
    else std::remove("Menus.res");
    Fill(0);
    ShowPanel();
    const auto summary = Grid(163, 270, 482, 302);
    const auto labels = Grid(163, 193, 383, 264);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
    EXPECT_EQ(labels, TextsOn(163, 193, 383, 264, 9, 15,
                              {{240, 195, "\xFE RWord.Dic ....."},
                               {240, 210, "\xFE Declare.res ..."},
                               {240, 225, "\xFE Module.res ...."},
                               {240, 240, "\xFE Menus.res ....."},
                               {240, 255, "\xFE RWord.res ....."}}));
    setfillstyle(SOLID_FILL, 9);
    bar(163, 265, 483, 302);
    Shadow(c.summary, c.x, 276, 11);
    Shadow("Press any key to continue", 220, 290, 11);
    EXPECT_EQ(summary, Grid(163, 270, 482, 302)) << c.summary;
  }
}
