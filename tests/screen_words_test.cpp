// The words on the screen: which texts drawn are read out, in what order, and when they are gone.
#include <string>
#include <vector>

#include "gui/graphics.h"
#include "gui/gui12h.h"
#include "gui/saverect.h"
#include "gui/screen_words.h"
#include "tests/support/screen_test.h"

namespace {
class ScreenWordsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    KeepScreenWords(true);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 0);
  }
  void TearDown() override {
    KeepScreenWords(false);
    ScreenTest::TearDown();
  }
  static void Text(int x, int y, const char* s, int colour) {
    setcolor(colour);
    outtextxy(x, y, s);
  }
  static void Panel(int x1, int y1, int x2, int y2, int colour) {
    setfillstyle(SOLID_FILL, colour);
    bar(x1, y1, x2, y2);
  }
  static std::vector<std::string> Words() { return ScreenWords(Screen()); }
};
using Lines = std::vector<std::string>;
}  // namespace

TEST_F(ScreenWordsTest, NothingIsKeptUntilABackendAsks) {
  KeepScreenWords(false);
  Text(10, 10, "Hidden", White);
  KeepScreenWords(true);
  EXPECT_EQ(Words(), Lines{});
}

TEST_F(ScreenWordsTest, TextsAreReadLineByLineLeftToRight) {
  Text(300, 40, "right", White);
  Text(10, 41, "left", Yellow);  // a row lower, the same line
  Text(10, 100, "below", White);
  settextstyle(SMALL_FONT, HORIZ_DIR, 4);
  Text(10, 20, "Title", LightGreen);
  EXPECT_EQ(Words(), (Lines{"Title", "left  right", "below"}));
}

TEST_F(ScreenWordsTest, WhatIsNoLongerSeenIsNotRead) {
  struct Case {
    const char* what;
    void (*act)();
    Lines want;
  };
  const Case cases[] = {
      {"covered by a panel", [] { Panel(0, 0, 200, 20, Blue); }, {"kept"}},
      {"drawn again in the background's colour", [] { Text(10, 10, "gone", Black); }, {"kept"}},
      {"under a panel of its own colour", [] { Panel(0, 0, 200, 20, White); }, {"kept"}},
      {"drawn again where it began", [] { Text(10, 10, "new text", White); }, {"new text", "kept"}},
      {"drawn again in part", [] { Text(10, 10, "go", White); }, {"go", "kept"}},
  };
  for (const Case& c : cases) {
    ForgetScreenWords();
    Fill(Black);
    Text(10, 10, "gone", White);
    Text(10, 60, "kept", White);
    c.act();
    EXPECT_EQ(Words(), c.want) << c.what;
  }
}

TEST_F(ScreenWordsTest, ABoxThatPutsTheScreenBackBringsItsWordsBack) {
  Text(200, 220, "under the box", White);
  ScreenSave save = SaveRect(175, 195, 475, 255);
  Panel(175, 195, 475, 255, Red);
  Text(220, 205, "Press a key", Yellow);
  EXPECT_EQ(Words(), Lines{"Press a key"});
  RestoreRect(save, 175, 195, 475, 255);
  EXPECT_EQ(Words(), Lines{"under the box"});
}

TEST_F(ScreenWordsTest, AShadowIsReadOnceAndMarksNotAtAll) {
  Shadow("Torvane for Pascal", 20, 20, LightGreen);
  Text(20, 60, "......", White);
  Text(20, 80, "!", White);
  {
    UnspokenText cursor;
    Text(20, 100, "cursor", White);
  }
  EXPECT_EQ(Words(), Lines{"Torvane for Pascal"});
}

TEST_F(ScreenWordsTest, ThePcCharactersAreGivenAsUnicode) {
  Text(10, 10, "Caf\x82 \x9C" "5", White);
  EXPECT_EQ(Words(), Lines{"Caf\xC3\xA9 \xC2\xA3" "5"});
}

TEST_F(ScreenWordsTest, TheFieldBeingEditedIsNamed) {
  Text(10, 10, "Name", White);
  EditingAt(60, 10, "Ag");
  Text(60, 10, "Ag", White);
  std::string typed;
  EXPECT_FALSE(EditedText(&typed)) << "nothing typed yet";
  EXPECT_EQ(Words(), Lines{"Name  Editing: Ag"});
  EditingAt(60, 10, "Age");
  Text(60, 10, "Age", White);
  ASSERT_TRUE(EditedText(&typed));
  EXPECT_EQ(typed, "Age");
  EditingAt(60, 10, "");
  Text(60, 10, "Age", Black);
  EXPECT_EQ(Words(), Lines{"Name  Editing an empty field"});
  EditEnded();
  EXPECT_FALSE(EditedText(&typed));
  EXPECT_EQ(Words(), Lines{"Name"});
}

TEST_F(ScreenWordsTest, TheWordsAreStaleOnlyWhenTheyMayHaveChanged) {
  Text(10, 10, "Name", White);
  EXPECT_TRUE(WordsStale()) << "a text drawn";
  Words();
  EXPECT_FALSE(WordsStale());
  {
    UnspokenText cursor;
    Text(200, 10, "_", White);
  }
  ScreenChanged(Screen(), 200, 10, 208, 18);
  EXPECT_FALSE(WordsStale()) << "a cursor away from the texts";
  Text(10, 30, "Gone", White);
  Panel(10, 30, 60, 40, Black);
  Words();
  {
    UnspokenText cursor;
    Text(10, 30, "_", White);
  }
  ScreenChanged(Screen(), 10, 30, 18, 38);
  EXPECT_FALSE(WordsStale()) << "a cursor over a text long gone";
  Panel(10, 10, 40, 20, Blue);
  ScreenChanged(Screen(), 10, 10, 41, 21);
  EXPECT_TRUE(WordsStale()) << "a text covered";
  Words();
  EditingAt(60, 10, "");
  EXPECT_TRUE(WordsStale()) << "an edit begun";
}
