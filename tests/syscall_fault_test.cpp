// The system call fault injector (tests/support/syscall_fault.c) on a probe whose calls are known: the
// Nth matching call fails with the errno asked for, or writes less, only on the files named, in child
// processes too, with every act logged and the program's exit status passed on.
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/screen_test.h"

namespace {

class SyscallFault : public ScreenTest {
 protected:
  // Runs the probe on probe.txt in the test's folder under the injector with the given rules; its
  // report, *status its exit status, *log what the injector logged.
  std::string Probe(const std::string& rules, int* status, std::string* log) {
    std::remove("fault.log");
    const RunResult r = RunShell(std::string(TORVANE_SYSCALL_FAULT) + " --log fault.log " + rules + " -- " +
                                 TORVANE_SYSCALL_PROBE + " probe.txt");
    *status = r.status;
    *log = ReadFile("fault.log");
    return r.out;
  }
};

std::string Line(const std::string& call, int result) { return call + " " + std::to_string(result) + "\n"; }

// The probe's report when every call succeeds, with the results of the calls named changed.
std::string Report(const std::vector<std::pair<std::string, int>>& changed = {}) {
  const std::pair<std::string, int> calls[] = {{"open", 0},  {"write1", 4}, {"write2", 4}, {"write3", 6},
                                               {"fsync", 0}, {"close", 0},  {"rename", 0}, {"child-write", 6}};
  std::string report;
  for (auto [call, result] : calls) {
    for (const auto& [name, value] : changed)
      if (name == call) result = value;
    report += Line(call, result);
  }
  return report;
}

TEST_F(SyscallFault, WithoutRulesTheProgramRunsAsItIs) {
  int status = -1;
  std::string log;
  EXPECT_EQ(Probe("", &status, &log), Report());
  EXPECT_EQ(status, 3) << "the program's own exit status";
  EXPECT_EQ(log, "");
  EXPECT_EQ(ReadFile("probe.txt.moved"), "one\ntwo\nthree\n");
}

TEST_F(SyscallFault, TheNthCallOnTheNamedFileFailsWithTheErrno) {
  struct Case {
    const char* rules;
    std::string report;
    const char* file;  // probe.txt.moved afterwards
    const char* log;   // DIR/ stands for the test's folder
  };
  const Case cases[] = {
      {"--fail write@2:probe.txt=ENOSPC", Report({{"write2", -ENOSPC}}), "one\nthree\n",
       "write #2 DIR/probe.txt: ENOSPC\n"},
      {"--fail 'write@2+:probe.tx?=EIO'", Report({{"write2", -EIO}, {"write3", -EIO}}), "one\n",
       "write #2 DIR/probe.txt: EIO\nwrite #3 DIR/probe.txt: EIO\n"},
      {"--fail write@1:probe.txt=short:2", Report({{"write1", 2}}), "ontwo\nthree\n",
       "write #1 DIR/probe.txt: short:2\n"},
      {"--fail fsync=EIO", Report({{"fsync", -EIO}}), "one\ntwo\nthree\n", "fsync #1 DIR/probe.txt: EIO\n"},
      // A refused open: the probe then writes nothing and has nothing to rename.
      {"--fail openat:probe.txt=13", Line("open", -EACCES) + Line("rename", -ENOENT) + Line("child-write", 6), "",
       "openat #1 probe.txt: EACCES\n"},
      {"--fail rename:probe.txt.moved=EROFS", Report({{"rename", -EROFS}}), "", "rename #1 probe.txt.moved: EROFS\n"},
      // A child of the program is followed; a pattern with a '/' is matched against the whole path.
      {"--fail 'write:*/probe.txt.child=ENOSPC'", Report({{"child-write", -ENOSPC}}), "one\ntwo\nthree\n",
       "write #1 DIR/probe.txt.child: ENOSPC\n"},
      // Calls on other files (the report on standard output among them) are not counted.
      {"--fail write@4:probe.txt=EIO --fail write:other=EIO", Report(), "one\ntwo\nthree\n",
       "never: write@4:probe.txt=EIO\nnever: write:other=EIO\n"},
      // pass only logs; the first rule that acts on a call is the only one.
      {"--fail write@3:probe.txt=pass --fail write@3:probe.txt=EIO", Report(), "one\ntwo\nthree\n",
       "write #3 DIR/probe.txt: pass\nnever: write@3:probe.txt=EIO\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules);
    RemoveTree("probe.txt.moved");
    int status = -1;
    std::string log;
    EXPECT_EQ(Probe(c.rules, &status, &log), c.report);
    EXPECT_EQ(status, 3);
    std::string want_log = c.log;
    for (std::size_t at; (at = want_log.find("DIR/")) != std::string::npos;) want_log.replace(at, 4, dir_ + "/");
    EXPECT_EQ(log, want_log);
    EXPECT_EQ(ReadFile("probe.txt.moved"), c.file);
  }
}

TEST_F(SyscallFault, ExitStatusOfASignalAndRulesThatCannotBe) {
  const std::string tool = TORVANE_SYSCALL_FAULT;
  EXPECT_EQ(RunShell(tool + " -- sh -c 'kill -9 $$'").status, 128 + 9);
  for (const char* bad : {"--fail write", "--fail nosuchcall=EIO", "--fail write=ENOTANERRNO",
                          "--fail fsync=short:3", "--fail write@0=EIO", "--fail 'write:=EIO'"}) {
    SCOPED_TRACE(bad);
    const RunResult r = RunShell(tool + " " + bad + " -- true");
    EXPECT_EQ(r.status, 125);
    EXPECT_NE(r.out.find("usage: syscall_fault"), std::string::npos) << r.out;
  }
  EXPECT_EQ(RunShell(tool + " -- /nonexistent/program").status, 125);
}

// kill ends the program at the call, before the call is made: the second write never reaches the file.
TEST_F(SyscallFault, KillEndsTheProgramAtTheCallBeforeItIsMade) {
  int status = -1;
  std::string log;
  EXPECT_EQ(Probe("--fail write@2:probe.txt=kill", &status, &log), Line("open", 0) + Line("write1", 4));
  EXPECT_EQ(status, 128 + 9);
  EXPECT_EQ(log, "write #2 " + dir_ + "/probe.txt: kill\n");
  EXPECT_EQ(ReadFile("probe.txt"), "one\n");
}

}  // namespace
