// The whole program from start to end: the headless runner with real keys, and the chain in-process.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>
#include <string>

#include "driver/main.h"
#include "core/struc.h"
#include "gui/graphics.h"
#include "tests/support/run.h"
#include "tests/support/screen_test.h"
#include "tests/support/summary_probe.h"
#include "tests/support/typical_run.h"

namespace {
std::string UpToSummary() { return TypicalRunUpTo(kTypSummary); }
const std::string kCheck = TypicalRun()[kTypCheck];

// Files the tests themselves leave in the folder.
const std::set<std::string> kOurs = {"run.keys", "fpc.log", "run.log", "window.log", "model.json"};

class EndToEnd : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    CopyShippedData();
    shipped_ = Files();
  }

  static std::set<std::string> Files() {
    const std::vector<std::string> names = FilesIn(".");
    return {names.begin(), names.end()};
  }

  // Files that the run added to the folder, apart from the key script.
  std::set<std::string> Written() const {
    std::set<std::string> added;
    for (const std::string& f : Files())
      if (!shipped_.count(f) && !kOurs.count(f)) added.insert(f);
    return added;
  }

  static RunResult Headless(const std::string& script) {
    WriteFile("run.keys", script);
    return RunHeadless("-f run.keys");
  }

  static int Shell(const std::string& cmd) { return RunShell(cmd).status; }

  // Runs the whole program in this process until it ends or the keys run out.
  bool MainUntilKeysRunOut(const std::string& keys) {
    Keys(keys);
    try {
      TorvaneMain();
    } catch (const ProgramEnd&) {
      return false;
    }
    return true;
  }

  std::set<std::string> shipped_;
};

bool EndedNormally(const RunResult& r) {
  return r.status == 0 && r.out.find("end=program") != std::string::npos;
}
}  // namespace

TEST_F(EndToEnd, TypicalRunWritesACompilingProgram) {
  ASSERT_FALSE(shipped_.empty()) << "the shipped data files are missing";
  const RunResult r = Headless(UpToSummary() + "<dump model.json>" + TypicalRun()[kTypSummary]);
  ASSERT_TRUE(EndedNormally(r)) << r.out;
  const std::string model = ReadFile("model.json");
  const nlohmann::json m = nlohmann::json::parse(model);
  EXPECT_EQ(m["EleLst"][1], nlohmann::json::parse(R"({"No":2,"Name":"Age","Desc":"Student Age","Type":"Integer","MaxLen":0})"));
  EXPECT_EQ(m["DStrucItem"]["DStrucType"], 1);
  EXPECT_EQ(m["DStrucItem"]["ArrMax"], 50);
  EXPECT_EQ(m["Opt"], nlohmann::json::parse("[0,0,1,1,0,1,0]"));
  EXPECT_EQ(m["ScrItem"]["MenuColor"], 1);
  EXPECT_EQ(Written(), (std::set<std::string>{".torvane.sha256", "Declare.tmp", "Menus.tmp", "ProgMod.tmp",
                                             "STUDENT.Pas", "TorvaneRecords.pas"}));
  EXPECT_EQ(ReadFile("TorvaneRecords.pas"), ReadFile("TorvaneRecords.res")) << "the shipped unit as it stands";
  const std::string source = ReadFile("STUDENT.Pas");
  EXPECT_EQ(source, ReadFile("Declare.tmp") + ReadFile("ProgMod.tmp") + ReadFile("Menus.tmp"));
  EXPECT_NE(source.find("Age"), std::string::npos);
  EXPECT_NE(source.find("50"), std::string::npos);

  ASSERT_EQ(Shell("fpc -v0 -oSTUDENT STUDENT.Pas > fpc.log 2>&1"), 0) << ReadFile("fpc.log");
  // Add New, View and Delete, then the quit entry as number 4.
  EXPECT_EQ(Shell("printf 4 | timeout 10 ./STUDENT > run.log 2>&1"), 0) << ReadFile("run.log");
  const std::string shown = ReadFile("run.log");
  for (const char* entry : {"1. Add New", "2. View", "3. Delete", "4. Quit"})
    EXPECT_NE(shown.find(entry), std::string::npos) << entry << " in " << shown;
}

TEST(TypicalRun, TheReadmeQuotesTheKeyFile) {
  std::string quoted;
  for (const std::string& line : TypicalRun()) quoted += "    " + line + "\n";
  EXPECT_NE(ReadFile(std::string(TORVANE_SOURCE_DIR) + "/docs/teachers.md").find(quoted), std::string::npos) << quoted;
}

TEST_F(EndToEnd, EscOrAbortWritesNothing) {
  struct Case {
    const char* what;
    std::string keys;
  };
  const std::string a = kCheck;
  const Case cases[] = {
      {"record elements", a + "<Esc>"},
      {"data structure", a + "<Alt+N><Esc>"},
      {"modules", a + "<Alt+N><Alt+N><Esc>"},
      {"main menu", a + "<Alt+N><Alt+N><Alt+N><Esc>"},
      {"summary", a + "<Alt+N><Alt+N><Alt+N><Alt+N><Esc>"},
      {"summary after edits", UpToSummary() + "<Esc>"},
      {"abort option", UpToSummary() + "<Right><Right><Down><Enter>"},
      {"reopened phase, then abort", a + "<Alt+N><Alt+N><Alt+N><Alt+N><Enter><Esc><Right><Right><Down><Enter>"},
  };
  for (const Case& c : cases) {
    const RunResult r = Headless(c.keys);
    EXPECT_TRUE(EndedNormally(r)) << c.what << ": " << r.out;
    EXPECT_TRUE(Written().empty()) << c.what;
  }
}

TEST_F(EndToEnd, EmptyNameAbortsGeneration) {
  for (const char* name : {"<Enter>", "NAME<Esc>"}) {
    const RunResult r = Headless(UpToSummary() + "<Alt+N>" + name);
    EXPECT_TRUE(EndedNormally(r)) << r.out;
    EXPECT_TRUE(Written().empty()) << name;
  }
  // In-process, to see the refusal panel that stays on the screen at the end.
  ASSERT_TRUE(MainUntilKeysRunOut(UpToSummary() + "<Alt+N><Enter>"));
  EXPECT_STREQ(PasFName, "");
  EXPECT_EQ(Px(200, 230), 4);
  EXPECT_EQ(Px(180, 220), 15);
  EXPECT_TRUE(Written().empty());
}

TEST_F(EndToEnd, AltNFromEveryOptionGenerates) {
  const char* const go_to[6] = {"", "<Down>", "<Right>", "<Right><Down>", "<Right><Right>", "<Right><Right><Down>"};
  for (const char* keys : go_to) {
    const RunResult r = Headless(UpToSummary() + keys + "<Alt+N>ABC<Enter>");
    EXPECT_TRUE(EndedNormally(r)) << keys << ": " << r.out;
    EXPECT_TRUE(Written().count("ABC.Pas")) << keys;
    std::remove("ABC.Pas");
  }
}

// Each option reopens its phase; a change made there shows on the redrawn page, also after Esc.
TEST_F(EndToEnd, ReopenedPhaseKeepsItsChangeOnThePage) {
  struct Case {
    int page;
    const char* go_to;
    const char* edit;  // keys inside the reopened phase
    const char* leave;
  };
  const Case cases[] = {
      {0, "", "<Alt+I>Age<Enter>Student Age<Enter><Down><Down><Enter><Down><Alt+K>", "<Esc>"},
      {1, "<Down>", "<Space>", "<Esc>"},
      {2, "<Right>", "<Down>", "<Alt+N>"},  // the phase's result is ignored either way
      {3, "<Right><Down>", "<Down><Down><Down><Down><Down><Down><Enter><Right><Enter>", "<Alt+N>"},
  };
  for (const Case& c : cases) {
    std::memset(PasFName, 0, sizeof PasFName);
    Fill(0);
    const std::string keys = std::string(kCheck) + "<Alt+N><Alt+N><Alt+N><Alt+N>" + c.go_to + "<Enter>" + c.edit + c.leave;
    EXPECT_FALSE(MainUntilKeysRunOut(keys)) << c.page;
    EXPECT_EQ(PageShown(), c.page);
    switch (c.page) {
      case 0:
        EXPECT_EQ(LstInd, 2);
        EXPECT_EQ(DBKey, 1);
        EXPECT_EQ(Px(79, 239), 7) << "the key icon on the second row";
        EXPECT_EQ(Px(79, 224), 8) << "and not on the first";
        break;
      case 1:
        EXPECT_EQ(Opt[kAddNew], 1);
        EXPECT_EQ(Px(285, 250), 12) << "Add New shows the cross";
        break;
      case 2:
        EXPECT_EQ(DStrucItem.DStrucType, 1);
        EXPECT_EQ(Px(176, 261), 12) << "the array picture";
        break;
      case 3:
        EXPECT_EQ(ScrItem.MenuColor, 1);
        EXPECT_EQ(Px(245, 340), 1) << "the menu box in blue";
        break;
    }
  }
}

// Started from the desktop menu (in the home folder, no terminal), the window program works in
// ~/torvane, where the data files are (tools/run.sh puts them there; an installed program also finds
// its own), and the home folder gets nothing of its files.
TEST_F(EndToEnd, TypicalRunStartedFromTheMenuWorksInTorvane) {
  ASSERT_EQ(mkdir("torvane", 0755), 0);
  for (const std::string& f : shipped_) ASSERT_EQ(Shell("cp '" + f + "' torvane/"), 0);
  std::string cmd = "HOME=$PWD TORVANE_HOME= " + std::string(TORVANE_SOURCE_DIR) + "/tests/support/window_run.sh " +
                    TORVANE_WINDOW + " ";
  for (const std::string& k : Keysyms(TypicalRunUpTo(kTypSteps))) cmd += " " + k;
  const int status = Shell(cmd + " > window.log 2>&1 </dev/null");
  if (status == 77) GTEST_SKIP() << "Xvfb or xdotool is missing";
  ASSERT_EQ(status, 0) << ReadFile("window.log");
  EXPECT_EQ(Written(), (std::set<std::string>{"torvane"}));
  EXPECT_NE(ReadFile("torvane/STUDENT.Pas").find("Age"), std::string::npos);
}

// The real program in a real window: keys typed into it as a user types them.
TEST_F(EndToEnd, TypicalRunInARealWindow) {
  ASSERT_FALSE(shipped_.empty()) << "the shipped data files are missing";
  std::string cmd = std::string(TORVANE_SOURCE_DIR) + "/tests/support/window_run.sh " + TORVANE_WINDOW;
  for (const std::string& k : Keysyms(TypicalRunUpTo(kTypSteps))) cmd += " " + k;
  const int status = Shell(cmd + " > window.log 2>&1");
  if (status == 77) GTEST_SKIP() << "Xvfb or xdotool is missing";
  ASSERT_EQ(status, 0) << ReadFile("window.log");
  EXPECT_EQ(Written(), (std::set<std::string>{".torvane.sha256", "Declare.tmp", "Menus.tmp", "ProgMod.tmp",
                                             "STUDENT.Pas", "TorvaneRecords.pas"}));
  EXPECT_EQ(ReadFile("TorvaneRecords.pas"), ReadFile("TorvaneRecords.res")) << "the shipped unit as it stands";
  const std::string source = ReadFile("STUDENT.Pas");
  EXPECT_NE(source.find("Age"), std::string::npos);
  ASSERT_EQ(Shell("fpc -v0 -oSTUDENT STUDENT.Pas > fpc.log 2>&1"), 0) << ReadFile("fpc.log");
  // The same keys in the headless runner give the same program: no key was lost or doubled.
  ASSERT_TRUE(EndedNormally(Headless(TypicalRunUpTo(kTypSteps))));
  EXPECT_EQ(ReadFile("STUDENT.Pas"), source);
}
