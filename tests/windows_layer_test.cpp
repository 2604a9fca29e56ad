// The platform layer of the written program (tests/platform_layer/LAYER.pas, a small record keeper
// around it): it compiles for Linux and 64-bit Windows with no warning and no note, and on both, in a
// real terminal, keeps its records, shows the sixteen backgrounds, knows the terminal's size, refuses a
// second copy and a data file that is a FIFO, and leaves no lock behind when killed.
#include <signal.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/screen_test.h"
#include "tests/pascal_support.h"
#include "tests/windows_support.h"

namespace {

const int kColumns = 90, kLines = 28;

struct System {
  const char* what;
  bool windows;
};
void PrintTo(const System& s, std::ostream* os) { *os << s.what; }

// Each test in its own folder (ScreenTest's), removed when it ends.
class WindowsLayer : public ScreenTest, public ::testing::WithParamInterface<System> {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    const std::string missing = windows::Missing();
    ASSERT_TRUE(missing.empty()) << "missing:" << missing;
    source_ = dir_ + "/LAYER.pas";
    WriteFile(source_, ReadFile(std::string(TORVANE_SOURCE_DIR) + "/tests/platform_layer/LAYER.pas"));
    ASSERT_FALSE(ReadFile(source_).empty());
  }

  // Compiles LAYER for the system under test, hints, notes and warnings counted as errors; fpc's output.
  // Compiled must be false when the source is meant to fail.
  std::string Compile(bool Compiled = true) {
    std::string log;
    bool ok = false;
    if (GetParam().windows) {
      ok = windows::CrossCompile(source_, &log);
    } else {
      int status = -1;
      log = pascal::Shell("cd " + Quote(dir_) + " && fpc -Sewnh -vwnh LAYER.pas", &status);
      ok = status == 0;
    }
    EXPECT_EQ(ok, Compiled) << log;
    return log;
  }

  // The command that starts the compiled program in its folder.
  std::string Command() {
    if (!GetParam().windows) return "exec ./LAYER";
    std::string log;
    const std::string prefix = windows::WinePrefix(&log);
    EXPECT_FALSE(prefix.empty()) << log;
    return windows::WineCommand(prefix, "LAYER.exe");
  }

  std::string source_;
};

TEST_P(WindowsLayer, CompilesWithNoWarningNoNoteAndNoHint) {
  const std::string log = Compile();
  EXPECT_TRUE(windows::Remarks(log).empty()) << log;
  // The check itself: a note on the program's own source is seen, and stops the compiler.
  const std::string original = ReadFile(source_);
  const std::size_t at = original.find("\nvar\n  Size : TTerminal;");
  std::string text = original;
  WriteFile(source_, text.insert(at, "\nprocedure Unused;\nvar\n  N : Integer;\nbegin\nend;\n"));
  EXPECT_FALSE(windows::Remarks(Compile(false)).empty());
  // And so does a hint alone.
  text = original;
  WriteFile(source_, text.insert(at, "\nprocedure Unused(N : Integer);\nbegin\nend;\n"));
  const std::vector<std::string> remarks = windows::Remarks(Compile(false));
  ASSERT_EQ(remarks.size(), 1u) << log;
  EXPECT_NE(remarks[0].find("Hint: Parameter \"N\" not used"), std::string::npos) << remarks[0];
}

TEST_P(WindowsLayer, KeepsRecordsAndShowsTheDesignedScreen) {
  Compile();
  const std::string run = Command();
  windows::Terminal term(kColumns, kLines);
  term.Start("one", dir_, run);
  ASSERT_TRUE(term.WaitFor("one", "0 records.")) << term.Text("one");
  EXPECT_NE(term.Text("one").find("Terminal " + std::to_string(kColumns) + " x " + std::to_string(kLines)),
            std::string::npos)
      << term.Text("one");

  // Swatch i is letter 'A' + i in colour 15 - i on background i. Wine gives the pair 7 on 0 as the
  // terminal's default colours.
  const std::vector<windows::Cell> swatches = windows::Find(term.Colours("one"), " A  B  C  D  E  F  G  H  I  J  K  L  M  N  O  P");
  ASSERT_FALSE(swatches.empty()) << term.Text("one");
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE("swatch " + std::to_string(i));
    const windows::Cell& c = swatches[static_cast<std::size_t>(3 * i + 1)];
    EXPECT_TRUE(c.bg == i || (i == 0 && c.bg == -1)) << c.bg;
    EXPECT_TRUE(c.fg == 15 - i || (15 - i == 7 && c.fg == -1)) << c.fg;
  }

  term.Type("one", "1");
  ASSERT_TRUE(term.WaitFor("one", "Name:"));
  term.Type("one", "Ada Lovelace");
  term.Press("one", "Enter");
  ASSERT_TRUE(term.WaitFor("one", "Kept: Ada Lovelace")) << term.Text("one");

  // A second copy in the same folder is turned away while the first runs.
  term.Start("two", dir_, run);
  ASSERT_TRUE(term.WaitFor("two", "in use by another copy")) << term.Text("two");
  EXPECT_EQ(term.KeysUntilEnd("two", "x"), 2) << term.Text("two") << windows::Processes("LAYER");

  // Killed outright, the first copy leaves no lock: the next one starts and finds the record.
  ASSERT_EQ(kill(term.Pid("one"), SIGKILL), 0);
  EXPECT_EQ(term.WaitForEnd("one"), 128 + SIGKILL);
  term.Start("three", dir_, run);
  ASSERT_TRUE(term.WaitFor("three", "1 records.")) << term.Text("three");
  term.Type("three", "2");
  ASSERT_TRUE(term.WaitFor("three", "1. Ada Lovelace")) << term.Text("three");

  // The whole file replaced by a new one: the delete is kept.
  term.Type("three", "3");
  ASSERT_TRUE(term.WaitFor("three", "Deleted.")) << term.Text("three");
  EXPECT_EQ(term.KeysUntilEnd("three", "4"), 0) << term.Text("three") << windows::Processes("LAYER");
  EXPECT_FALSE(FileExists(dir_ + "/LAYER.new"));
  EXPECT_EQ(ReadFile(dir_ + "/LAYER.dat"), "");
  term.Start("four", dir_, run);
  ASSERT_TRUE(term.WaitFor("four", "0 records.")) << term.Text("four");
}

TEST_P(WindowsLayer, RefusesADataFileThatIsAFifo) {
  Compile();
  ASSERT_EQ(mkfifo((dir_ + "/LAYER.dat").c_str(), 0644), 0);
  windows::Terminal term(kColumns, kLines);
  term.Start("fifo", dir_, Command());
  ASSERT_TRUE(term.WaitFor("fifo", "LAYER.dat is not a regular file.")) << term.Text("fifo");
  EXPECT_EQ(term.KeysUntilEnd("fifo", "x"), 2) << term.Text("fifo") << windows::Processes("LAYER");
}

INSTANTIATE_TEST_SUITE_P(Both, WindowsLayer, ::testing::Values(System{"Linux", false}, System{"Win64", true}),
                         CaseName<System>);

}  // namespace
