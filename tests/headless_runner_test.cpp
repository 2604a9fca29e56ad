// The headless runner as a user of it sees it: scripts in, exit status, last line, files out.
#include <cstdio>
#include <fstream>

#include "backends/png_io.h"
#include "tests/support/run.h"
#include "tests/support/screen_test.h"


using HeadlessRunner = ScreenTest;

TEST_F(HeadlessRunner, EscInTheFirstPhaseEndsTheProgramWithNothingWritten) {
  const RunResult r = RunHeadless("-k '<Esc><Esc>'");
  EXPECT_EQ(r.status, 0) << r.out;
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(LastLine(r.out).rfind("virtual-ms=", 0), 0u) << r.out;
  EXPECT_NE(LastLine(r.out).find(" end=program"), std::string::npos) << r.out;
  EXPECT_TRUE(FilesIn(dir_).empty());
}

// One Esc fewer than in the test above: the keys run out while the program still wants input,
// which gives status 3 and end=script instead of 0 and end=program.
TEST_F(HeadlessRunner, ScriptRunningOutEndsLikeAClosedWindow) {
  const RunResult r = RunHeadless("-k '<Esc>'");
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_NE(LastLine(r.out).find(" end=script"), std::string::npos) << r.out;
  EXPECT_TRUE(FilesIn(dir_).empty());
}

TEST_F(HeadlessRunner, MalformedScriptIsRefusedBeforeAnythingRuns) {
  const RunResult r = RunHeadless("-k 'abc<Nope><snap x.png>'");
  EXPECT_EQ(r.status, 2);
  // Positions count from 0: "abc" takes 0 to 2, so the bad token starts at 3.
  EXPECT_NE(r.out.find("position 3"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("virtual-ms"), std::string::npos);
  EXPECT_FALSE(FileExists("x.png"));
}

TEST_F(HeadlessRunner, SnapAndDumpHappenWhenTheProgramNextAsksForAKey) {
  // Relative names work for both sides because SetUp made dir_ the current folder. One snap comes
  // before the Esc, the other and the dump after it; the script then runs out, hence status 3.
  WriteFile("s.txt", "<snap start.png><Esc>\n<wait 50><dump model.json><snap first.png>");
  const RunResult r = RunHeadless("-f s.txt");
  EXPECT_EQ(r.status, 3) << r.out;
  Framebuffer fb;
  ASSERT_TRUE(ReadPng("start.png", &fb));
  ASSERT_TRUE(ReadPng("first.png", &fb));
  // The title line is drawn once the check panel has taken its key.
  const std::string json = ReadFile("model.json");
  EXPECT_NE(json.find("\"LstInd\": 1"), std::string::npos) << json;
  EXPECT_NE(json.find("\"Name\": \"VariableName\""), std::string::npos) << json;
}

// No arguments, an unknown option and an unreadable script file all give 2, the status a malformed
// script gets too, distinct from the 3 of a script that ran out.
TEST_F(HeadlessRunner, UsageErrors) {
  EXPECT_EQ(RunHeadless("").status, 2);
  EXPECT_EQ(RunHeadless("-x y").status, 2);
  EXPECT_EQ(RunHeadless("-f /nonexistent/script").status, 2);
}
