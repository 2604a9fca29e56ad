// The headless runner as a user of it sees it: scripts in, exit status, last line, files out.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "gui/png_io.h"
#include "tests/harness.h"

namespace {
struct RunResult {
  int status;
  std::string out;
};

RunResult Headless(const std::string& args) {
  const std::string cmd = std::string(TORVANE_HEADLESS) + " " + args + " 2>&1";
  RunResult r{-1, {}};
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return r;
}

std::string LastLine(const std::string& s) {
  std::string t = s;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  return t.substr(t.rfind('\n') == std::string::npos ? 0 : t.rfind('\n') + 1);
}

}  // namespace

using HeadlessRunner = ScreenTest;

TEST_F(HeadlessRunner, EscInTheFirstPhaseEndsTheProgramWithNothingWritten) {
  const RunResult r = Headless("-k '<Esc><Esc>'");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(LastLine(r.out).rfind("virtual-ms=", 0), 0u) << r.out;
  EXPECT_NE(LastLine(r.out).find(" end=program"), std::string::npos) << r.out;
  EXPECT_TRUE(FilesIn(dir_).empty());
}

TEST_F(HeadlessRunner, ScriptRunningOutEndsLikeAClosedWindow) {
  const RunResult r = Headless("-k '<Esc>'");
  EXPECT_EQ(r.status, 3) << r.out;
  EXPECT_NE(LastLine(r.out).find(" end=script"), std::string::npos) << r.out;
  EXPECT_TRUE(FilesIn(dir_).empty());
}

TEST_F(HeadlessRunner, MalformedScriptIsRefusedBeforeAnythingRuns) {
  const RunResult r = Headless("-k 'abc<Nope><snap x.png>'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("position 3"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("virtual-ms"), std::string::npos);
  EXPECT_FALSE(FileExists("x.png"));
}

TEST_F(HeadlessRunner, SnapAndDumpHappenWhenTheProgramNextAsksForAKey) {
  WriteFile("s.txt", "<snap start.png><Esc>\n<wait 50><dump model.json><snap first.png>");
  const RunResult r = Headless("-f s.txt");
  EXPECT_EQ(r.status, 3) << r.out;
  Framebuffer fb;
  ASSERT_TRUE(ReadPng("start.png", &fb));
  ASSERT_TRUE(ReadPng("first.png", &fb));
  // The title line is drawn once the check panel has taken its key.
  const std::string json = ReadFile("model.json");
  EXPECT_NE(json.find("\"LstInd\":1"), std::string::npos) << json;
  EXPECT_NE(json.find("\"Name\":\"VariableName\""), std::string::npos) << json;
}

TEST_F(HeadlessRunner, UsageErrors) {
  EXPECT_EQ(Headless("").status, 2);
  EXPECT_EQ(Headless("-x y").status, 2);
  EXPECT_EQ(Headless("-f /nonexistent/script").status, 2);
}
