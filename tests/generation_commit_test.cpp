// A generation's one durable commit: the outputs synced each and their folder once, the intermediate
// files unsynced, a file that would not change left alone, the dictionary read once, and the old
// source whole after a kill at any moment.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/cli.h"
#include "codegen/code.h"
#include "core/model_json.h"
#include "core/safe_file.h"
#include "core/struc.h"
#include "phases/rec.h"
#include "tests/support/file_calls.h"
#include "tests/support/files.h"
#include "tests/support/model.h"
#include "tests/support/process.h"
#include "tests/support/run.h"

namespace {
const char* const kOutputs[] = {"STUDENT.Pas", "TorvaneRecords.pas"};

struct Stamp {
  ino_t inode;
  timespec mtime;
};
Stamp StampOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return {st.st_ino, st.st_mtim};
}
bool operator==(const Stamp& a, const Stamp& b) {
  return a.inode == b.inode && a.mtime.tv_sec == b.mtime.tv_sec && a.mtime.tv_nsec == b.mtime.tv_nsec;
}

// A command run under strace: LeakSanitizer (of a sanitizer build) cannot work under ptrace, and would
// end the program with its own failure.
std::string UnderStrace(const std::string& Options, const std::string& Command) {
  return "env ASAN_OPTIONS=detect_leaks=0 strace " + Options + " " + Command;
}

long Count(const std::vector<FileCall>& Calls, const std::string& Call) {
  return std::count_if(Calls.begin(), Calls.end(), [&](const FileCall& c) { return c.call == Call; });
}

class GenerationCommit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(getcwd(was_, sizeof was_), nullptr);
    dir_ = MakeTestDir("generation-commit");
    ASSERT_FALSE(dir_.empty());
    ASSERT_EQ(RunShell("cp " + Quote(std::string(TORVANE_SOURCE_DIR)) + "/data/* " + Quote(dir_)).status, 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    if (chdir(was_) != 0) ADD_FAILURE() << "cannot go back to " << was_;
    RemoveTree(dir_);
  }
  // --generate in this process, with its file calls recorded.
  std::vector<FileCall> Generate(int* Status) {
    StartRecordingFileCalls();
    *Status = GenerateFromDesignFile("torvane", "design.json");
    return StopRecordingFileCalls();
  }
  char was_[PATH_MAX] = {};
  std::string dir_;
};
}  // namespace

TEST_F(GenerationCommit, ARegenerationWaitsForAtMostThreeSyncsAndOneThatChangesNothingWritesNothing) {
  WriteFile("design.json", TypicalDesign());
  int status = -1;
  // The first generation: the source, the unit and the design (its new bases) synced, their folder once.
  std::vector<FileCall> calls = Generate(&status);
  ASSERT_EQ(status, kExitOk);
  EXPECT_EQ(Count(calls, "fsync"), 4);
  char here[PATH_MAX];
  ASSERT_NE(realpath(".", here), nullptr);
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [&](const FileCall& c) { return c.call == "fsync" && c.path == here; }),
            1)
      << "the folder is synced once";
  EXPECT_EQ(calls.back().call, "fsync");
  EXPECT_EQ(calls.back().path, here) << "the folder's sync comes after the last rename";

  // Nothing changed: no file is synced, the source, the unit and the design are neither written nor
  // renamed, and each keeps its inode and time stamp (the intermediate files, which --generate removes
  // when it ends, are made again, unsynced).
  std::vector<Stamp> before;
  for (const char* f : kOutputs) before.push_back(StampOf(f));
  const Stamp design = StampOf("design.json");
  calls = Generate(&status);
  ASSERT_EQ(status, kExitOk);
  for (const FileCall& c : calls) {
    EXPECT_NE(c.call, "fsync") << c.path;
    for (const char* f : {"STUDENT.Pas", "TorvaneRecords.pas", "design.json"})
      EXPECT_EQ((c.path + " " + c.to).find(f), std::string::npos) << c.call << " " << c.path << " " << c.to;
  }
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(StampOf(kOutputs[i]) == before[i]) << kOutputs[i];
  EXPECT_TRUE(StampOf("design.json") == design);

  // A redesign changes the source alone: the source and the design synced, the folder once.
  const std::string unit = ReadFile("TorvaneRecords.pas");
  const std::string source = ReadFile("STUDENT.Pas");
  WriteFile("design.json", ReplacedOnce(ReadFile("design.json"), "\"ArrMax\": 50", "\"ArrMax\": 60"));
  calls = Generate(&status);
  ASSERT_EQ(status, kExitOk);
  EXPECT_LE(Count(calls, "fsync"), 3);
  EXPECT_EQ(Count(calls, "fsync"), 3) << "the source, the design and their folder";
  EXPECT_NE(ReadFile("STUDENT.Pas"), source);
  EXPECT_NE(ReadFile("STUDENT.Pas").find("60"), std::string::npos);
  EXPECT_TRUE(StampOf("TorvaneRecords.pas") == before[1]) << "the unit did not change";
  EXPECT_EQ(ReadFile("TorvaneRecords.pas"), unit);
  for (const std::string& f : FilesIn(".")) EXPECT_EQ(f.find(".torvane~"), std::string::npos) << f;
}

TEST_F(GenerationCommit, AFileThatWouldNotChangeIsLeftAloneButTheRulesOfEveryWriteStillHold) {
  struct Case {
    const char* name;
    std::string bytes;
    bool same;
  };
  const Case cases[] = {{"the same bytes", "bytes\n", true},
                        {"one byte more", "bytes\n\n", false},
                        {"one byte changed", "bytez\n", false},
                        {"empty", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("same.txt", "bytes\n");
    const Stamp before = StampOf("same.txt");
    bool same = !c.same;
    std::string why;
    EXPECT_TRUE(WriteFileUnlessSame("same.txt", c.bytes, &same, &why)) << why;
    EXPECT_EQ(same, c.same);
    EXPECT_EQ(ReadFile("same.txt"), c.bytes);
    if (c.same) {
      EXPECT_TRUE(StampOf("same.txt") == before);
    }
  }
  // A link is refused even when what it points to holds the bytes; a new file is written.
  WriteFile("target.txt", "bytes\n");
  ASSERT_EQ(symlink("target.txt", "link.txt"), 0);
  bool same = true;
  std::string why;
  EXPECT_FALSE(WriteFileUnlessSame("link.txt", "bytes\n", &same, &why));
  EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
  EXPECT_TRUE(WriteFileUnlessSame("new.txt", "bytes\n", &same, &why)) << why;
  EXPECT_FALSE(same);
  EXPECT_EQ(ReadFile("new.txt"), "bytes\n");
}

TEST_F(GenerationCommit, ADesignCheckReadsTheDictionaryOnceAndAScreenCheckReadsItAfresh) {
  WriteFile("RWord.Dic", "begin\nend\n");
  RecEle none[1] = {};
  {
    const ReservedWordsHeld held;
    EXPECT_EQ(DeclareNameCode("begin", none, 0), kNameReserved);
    WriteFile("RWord.Dic", "Age\n");  // changed while held: the words read at the start count
    EXPECT_EQ(DeclareNameCode("Age", none, 0), kNameValid);
    EXPECT_EQ(DeclareNameCode("END", none, 0), kNameReserved);
    const ReservedWordsHeld inner;  // a second one changes nothing, nor does its end
  }
  EXPECT_EQ(DeclareNameCode("Age", none, 0), kNameReserved) << "read afresh once none is held";
  EXPECT_EQ(DeclareNameCode("begin", none, 0), kNameValid);
  std::remove("RWord.Dic");
  {
    const ReservedWordsHeld held;
    WriteFile("RWord.Dic", "Age\n");
    EXPECT_EQ(DeclareNameCode("Age", none, 0), kNameValid) << "no dictionary when the check began";
  }
  if (!OnPath("strace")) GTEST_SKIP() << "strace is not installed";
  // A design of ten fields: --generate opens the dictionary once.
  WriteFile("RWord.Dic", "begin\nend\n");
  InitDataStruc();
  for (int i = 0; i < kMaxElements; ++i) {
    const std::string name = "Field" + std::to_string(i);
    EleLst[i] = {static_cast<int16_t>(i + 1), "", "A field", "Integer", 0};
    SetText(EleLst[i].Name, name.c_str());
  }
  LstInd = kMaxElements;
  SetText(PasFName, "STUDENT.Pas");
  WriteFile("design.json", ModelToJson());
  const RunResult r =
      RunShell(UnderStrace("-f -e trace=open,openat -o trace.txt", Quote(TORVANE_HEADLESS) + " --generate design.json 2>&1"));
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string trace = ReadFile("trace.txt");
  std::size_t opens = 0;
  for (std::size_t at = 0; (at = trace.find("RWord.", at)) != std::string::npos; ++at) ++opens;
  EXPECT_EQ(opens, 1u) << trace;
}

TEST_F(GenerationCommit, AKillAtAnyCallLeavesTheOldOrTheNewFilesWholeAndTheNextRunNoTemporary) {
  if (!OnPath("strace")) GTEST_SKIP() << "strace is not installed";
  // The old files: a generation of the typical design; the new ones, of a redesign.
  WriteFile("design.json", TypicalDesign());
  ASSERT_EQ(RunShell(Quote(TORVANE_HEADLESS) + " --generate design.json >/dev/null 2>&1").status, 0);
  const std::string oldSource = ReadFile("STUDENT.Pas"), oldDesign = ReadFile("design.json");
  WriteFile("design.json", ReplacedOnce(oldDesign, "\"ArrMax\": 50", "\"ArrMax\": 60"));
  const std::string startDesign = ReadFile("design.json");
  ASSERT_EQ(RunShell(Quote(TORVANE_HEADLESS) + " --generate design.json >/dev/null 2>&1").status, 0);
  const std::string newSource = ReadFile("STUDENT.Pas"), newDesign = ReadFile("design.json");
  const std::string unit = ReadFile("TorvaneRecords.pas");
  ASSERT_NE(oldSource, newSource);
  int kills = 0;
  for (const char* call : {"openat", "write", "fsync", "rename", "close"}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(call) + " #" + std::to_string(n));
      WriteFile("STUDENT.Pas", oldSource);
      WriteFile("design.json", startDesign);
      // The Nth such call of the run is never made: the process is killed as it would make it.
      const RunResult r = RunShell(UnderStrace("-f -qq -o /dev/null -e trace=" + std::string(call) + " -e inject=" + call +
                                                   ":signal=KILL:when=" + std::to_string(n),
                                               Quote(TORVANE_HEADLESS) + " --generate design.json >/dev/null 2>&1"));
      const std::string source = ReadFile("STUDENT.Pas"), design = ReadFile("design.json");
      EXPECT_TRUE(source == oldSource || source == newSource) << "the source is neither the old nor the new";
      EXPECT_TRUE(design == startDesign || design == newDesign) << "the design is neither the old nor the new";
      EXPECT_EQ(ReadFile("TorvaneRecords.pas"), unit);
      if (r.status == 0) break;  // the run made fewer such calls: it ended unharmed
      ++kills;
      EXPECT_NE(r.status, kExitOk);
      ASSERT_LT(n, 400) << "runaway";
    }
  }
  EXPECT_GT(kills, 10) << "the runs were killed at their calls";
  // The next run puts everything right and leaves no temporary.
  WriteFile("design.json", startDesign);
  ASSERT_EQ(RunShell(Quote(TORVANE_HEADLESS) + " --generate design.json >/dev/null 2>&1").status, 0);
  EXPECT_EQ(ReadFile("STUDENT.Pas"), newSource);
  for (const std::string& f : FilesIn(".")) EXPECT_EQ(f.find(".torvane~"), std::string::npos) << f;
}

TEST_F(GenerationCommit, AWindowRunThatChangesNothingLeavesEveryFileAsItWas) {
  // As "Give me Source Code Now" twice over: the intermediate files stay, as the source and the unit do.
  InitDataStruc();
  SetText(PasFName, "STUDENT.Pas");
  ASSERT_TRUE(GenerateSourceFiles());
  const std::vector<const char*> files = {"Declare.tmp", "ProgMod.tmp", "Menus.tmp", "STUDENT.Pas", "TorvaneRecords.pas"};
  std::vector<Stamp> before;
  for (const char* f : files) before.push_back(StampOf(f));
  StartRecordingFileCalls();
  ASSERT_TRUE(GenerateSourceFiles());
  const std::vector<FileCall> calls = StopRecordingFileCalls();
  EXPECT_EQ(Count(calls, "fsync"), 0);
  EXPECT_EQ(Count(calls, "rename"), 0);
  EXPECT_EQ(Count(calls, "write"), 0);
  for (std::size_t i = 0; i < files.size(); ++i) EXPECT_TRUE(StampOf(files[i]) == before[i]) << files[i];
  for (const std::string& f : FilesIn(".")) EXPECT_EQ(f.find(".torvane~"), std::string::npos) << f;
  // A change to the design rewrites the intermediate file it touches, and the source.
  DStrucItem.DStrucType = 1;
  DStrucItem.ArrMax = 42;
  ASSERT_TRUE(GenerateSourceFiles());
  EXPECT_FALSE(StampOf("Declare.tmp") == before[0]);
  EXPECT_NE(ReadFile("Declare.tmp").find("42"), std::string::npos);
  EXPECT_FALSE(StampOf("STUDENT.Pas") == before[3]);
  EXPECT_TRUE(StampOf("TorvaneRecords.pas") == before[4]);
}
