// The Windows programs (build-windows/torvane.exe, torvane-headless.exe) under Wine on a virtual X display,
// held against the Linux programs: the same keys give the same screens and the same files.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "backends/png_io.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/run.h"
#include "tests/support/typical_run.h"
#include "tests/support/x_display.h"
#include "tests/windows_support.h"

namespace {

// The cross build's folder: TORVANE_WINDOWS_BUILD (set by the Windows build's ctest), else build-windows/.
std::string WindowsBuild() {
  const char* dir = std::getenv("TORVANE_WINDOWS_BUILD");
  return dir && *dir ? dir : std::string(TORVANE_SOURCE_DIR) + "/build-windows";
}

// CRLF for every LF of text.
std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}
std::string Lf(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

void CopyData(const std::string& dir) {
  for (const std::string& f : FilesIn(std::string(TORVANE_SOURCE_DIR) + "/data"))
    WriteFile(dir + "/" + f, ReadFile(std::string(TORVANE_SOURCE_DIR) + "/data/" + f));
}

class WinWizard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!FileExists(WindowsBuild() + "/torvane.exe")) return;
    if (!windows::Missing().empty() || !OnPath("Xvfb") || !OnPath("xdotool")) return;
    display_ = new VirtualDisplay;
    if (!display_->Start(&start_error_)) {
      delete display_;
      display_ = nullptr;
      return;
    }
    // Every Wine program of these tests, the prefix's own services too, is on this suite's display.
    setenv("DISPLAY", display_->name().c_str(), 1);
    prefix_ = windows::WinePrefix(&start_error_, "wineprefix-window");
    // A server left from an earlier run keeps its desktop on a display that is gone.
    if (!prefix_.empty()) {
      windows::StopWineServer(prefix_);
      windows::WinePrefix(&start_error_, "wineprefix-window");
    }
  }
  static void TearDownTestSuite() {
    if (!prefix_.empty()) windows::StopWineServer(prefix_);
    unsetenv("DISPLAY");
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    if (!FileExists(WindowsBuild() + "/torvane.exe")) GTEST_SKIP() << "no Windows build in " << WindowsBuild() << " (tools/windows.sh)";
    if (!windows::Missing().empty()) GTEST_SKIP() << "missing:" << windows::Missing();
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_NE(display_, nullptr) << start_error_;
    ASSERT_FALSE(prefix_.empty()) << "no Wine prefix: " << start_error_;
    xlib::XSetErrorHandler([](xlib::Display*, xlib::XErrorEvent*) { return 0; });
    x_ = xlib::XOpenDisplay(display_->name().c_str());
    ASSERT_NE(x_, nullptr);
    win_dir_ = MakeTestDir("winwizard");
    linux_dir_ = MakeTestDir("winwizard-linux");
    ASSERT_FALSE(win_dir_.empty() || linux_dir_.empty());
    CopyData(win_dir_);
    CopyData(linux_dir_);
  }
  void TearDown() override {
    child_.Kill();
    if (x_) xlib::XCloseDisplay(x_);
    if (!HasFailure()) {
      RemoveTree(win_dir_);
      RemoveTree(linux_dir_);
    }
  }

  std::string Wine(const std::string& exe, const std::string& args) const {
    return windows::WineCommand(prefix_, WindowsBuild() + "/" + exe) + " " + args;
  }
  // A Windows program run to its end in the Windows folder: its status and its output (CRLF as LF).
  RunResult RunWindows(const std::string& exe, const std::string& args) const {
    RunResult r = RunShell("cd " + Quote(win_dir_) + " && DISPLAY=" + display_->name() + " " + Wine(exe, args) +
                           " 2>&1 </dev/null");
    r.out = Lf(r.out);
    return r;
  }
  // The same with the Linux program (torvane or torvane-headless) in the Linux folder.
  RunResult RunLinux(const std::string& program, const std::string& args) const {
    return RunShell("cd " + Quote(linux_dir_) + " && " + program + " " + args + " 2>&1 </dev/null");
  }

  void Launch(const std::string& args) {
    const auto env = EnvWith({{"DISPLAY", display_->name().c_str()}});
    Child::Options o;
    o.dir = win_dir_;
    o.env = &env;
    o.outFile = "wine.log";
    ASSERT_TRUE(child_.Start({"/bin/sh", "-c", Wine("torvane.exe", args)}, o));
    win_ = FindWindow(x_, display_->name(), child_.Pid());
    ASSERT_NE(win_, 0u) << "no window titled \"" << kWindowTitle << "\" appeared";
    ASSERT_TRUE(Focus(display_->name(), win_));
  }
  // Presses the keys of a key script in the window, as a user types them.
  void Type(const std::string& script) { Press(Keysyms(script)); }
  void Press(const std::vector<std::string>& keysyms) {
    std::string cmd = "xdotool key --delay 30";
    for (const std::string& k : keysyms) cmd += " " + k;
    DisplayShell(display_->name(), cmd);
  }
  // Waits until the window shows the golden picture NAME (at scale 1), within the tests' patience.
  ::testing::AssertionResult Shows(const std::string& name, int scale = 1) {
    return ShowsPicture(std::string(TORVANE_SOURCE_DIR) + "/tests/golden/" + name + ".png", name, scale);
  }
  ::testing::AssertionResult ShowsPicture(const std::string& golden, const std::string& name, int scale = 1) {
    static Framebuffer want, got;
    if (!ReadPng(golden, &want)) return ::testing::AssertionFailure() << "cannot read " << golden;
    std::string why = "no picture";
    for (int waited = 0; waited <= kPatienceMs; waited += kPollMs) {
      why = ScreenInShot(Capture(x_, win_), scale, 0, 0, &got);
      if (why.empty() && std::memcmp(want.px, got.px, sizeof want.px) == 0) return ::testing::AssertionSuccess();
      Nap();
    }
    const std::string actual = TestOutDir("golden-failures") + "/" + name + ".wine.actual.png";
    if (why.empty()) WritePng(got, actual);
    return ::testing::AssertionFailure() << "the window never showed " << name << ": "
                                         << (why.empty() ? "its picture is in " + actual : why);
  }
  // Waits for the window program to end; its exit status.
  int Ended() {
    int status = 0;
    if (!child_.Wait(3 * kPatienceMs, &status)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Both folders made afresh with the data files and the design.
  void FreshFolders(const std::string& design) {
    for (const std::string& dir : {win_dir_, linux_dir_}) {
      RemoveTree(dir);
      RunShell("mkdir -p " + Quote(dir));
      CopyData(dir);
      WriteFile(dir + "/design.json", design);
    }
  }
  std::string InWin(const std::string& f) const { return ReadFile(win_dir_ + "/" + f); }
  std::string InLinux(const std::string& f) const { return ReadFile(linux_dir_ + "/" + f); }
  // The files of both folders are the same, by name and byte for byte.
  void ExpectSameFolders() {
    EXPECT_EQ(FilesIn(win_dir_), FilesIn(linux_dir_));
    for (const std::string& f : FilesIn(linux_dir_)) EXPECT_TRUE(InWin(f) == InLinux(f)) << f << " differs";
  }

  static VirtualDisplay* display_;
  static std::string start_error_, prefix_;
  xlib::Display* x_ = nullptr;
  std::string win_dir_, linux_dir_;
  Child child_;
  unsigned long win_ = 0;
};
VirtualDisplay* WinWizard::display_ = nullptr;
std::string WinWizard::start_error_, WinWizard::prefix_;

// The Windows file code's own tests (tests/win32/), cross-built, pass under Wine.
TEST_F(WinWizard, FileCodeTestsPassUnderWine) {
  const std::string exe = WindowsBuild() + "/torvane_win32_tests.exe";
  ASSERT_TRUE(FileExists(exe)) << exe;
  const RunResult r = RunShell("cd " + Quote(win_dir_) + " && " + windows::WineCommand(prefix_, exe) + " 2>&1 </dev/null");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("[  PASSED  ]"), std::string::npos) << r.out;
}

// The typical run typed into the Windows window: three of its screens as the goldens show them, and the
// source, the unit and the design written as the Linux runner writes them for the same keys.
TEST_F(WinWizard, TypicalRunTypedIntoTheWindowWritesWhatLinuxWrites) {
  Launch("design.json");
  EXPECT_TRUE(Shows("screen_check_found"));
  Type(TypicalRunUpTo(kTypRecord));
  EXPECT_TRUE(Shows("screen_rec_first"));
  Type(TypicalRun()[kTypRecord] + TypicalRun()[kTypStructure]);
  EXPECT_TRUE(Shows("screen_mod_first"));
  Type(TypicalRun()[kTypModules] + TypicalRun()[kTypMenu] + TypicalRun()[kTypSummary]);
  ASSERT_EQ(Ended(), 0) << InWin("wine.log");
  EXPECT_EQ(InWin("wine.log"), "");
  std::remove((win_dir_ + "/wine.log").c_str());

  const RunResult linux_run = RunLinux(TORVANE_HEADLESS, "-k " + Quote(TypicalRunUpTo(kTypSteps)) + " design.json");
  ASSERT_EQ(linux_run.status, 0) << linux_run.out;
  EXPECT_NE(InWin("STUDENT.Pas").find("Age"), std::string::npos);
  ExpectSameFolders();
}

// The window as Windows opens it on a 1280 x 1024 screen (whose frame leaves no room for twice the size)
// shows the picture at scale 1; made 1280 x 960, at scale 2, each pixel a sharp 2 x 2 block.
TEST_F(WinWizard, ThePictureIsShownAtWholeScales) {
  Launch("");
  xlib::XWindowAttributes a;
  ASSERT_TRUE(xlib::XGetWindowAttributes(x_, win_, &a));
  EXPECT_EQ(a.width, 640);
  EXPECT_EQ(a.height, 480);
  EXPECT_TRUE(Shows("screen_check_found"));
  DisplayShell(display_->name(), "xdotool windowmove --sync " + std::to_string(win_) + " 0 0 windowsize --sync " +
                                     std::to_string(win_) + " 1280 960");
  EXPECT_TRUE(Shows("screen_check_found", 2));
  Type("<Esc><Esc>");
  EXPECT_EQ(Ended(), 0) << InWin("wine.log");
}

// A design is used by one run at a time: while the window holds it, the runner given it is refused at
// once, and the window's run then writes it back as usual.
TEST_F(WinWizard, ASecondRunOfADesignIsRefused) {
  Launch("design.json");
  EXPECT_TRUE(Shows("screen_check_found"));
  const RunResult second = RunWindows("torvane-headless.exe", "-k '<Esc>' design.json");
  EXPECT_EQ(second.status, 2) << second.out;
  EXPECT_NE(second.out.find("design.json: another run of Torvane has this design open"), std::string::npos)
      << second.out;
  SendClose(x_, win_);
  ASSERT_EQ(Ended(), 0) << InWin("wine.log");
  EXPECT_FALSE(InWin("design.json").empty());
}

// Closing the window mid-run writes the design so far back, as closing the Linux window does.
TEST_F(WinWizard, ClosingTheWindowWritesTheDesignBack) {
  const std::string keys = TypicalRunUpTo(kTypRecord) + TypicalRun()[kTypRecord];
  Launch("design.json");
  Type(keys);
  EXPECT_TRUE(Shows("screen_dat_first"));
  SendClose(x_, win_);
  ASSERT_EQ(Ended(), 0) << InWin("wine.log");
  std::remove((win_dir_ + "/wine.log").c_str());

  // The Linux runner whose keys run out at the same place ends the run at once, as a close does.
  const RunResult linux_run = RunLinux(TORVANE_HEADLESS, "-k " + Quote(keys) + " design.json");
  ASSERT_EQ(linux_run.status, 3) << linux_run.out;
  ASSERT_FALSE(InLinux("design.json").empty());
  ExpectSameFolders();
}

// The keys of every kind the program reads, on a German keyboard: Alt chords and F10 that open no menu,
// arrows, Del, Backspace, Esc, Enter, and letters typed with AltGr or outside ASCII, reach the program as
// the Linux runner's script gives them: the design written back on closing is the same.
TEST_F(WinWizard, KeysOfEveryKindReachTheProgramAsOnLinux) {
  ASSERT_EQ(DisplayShell(display_->name(), "setxkbmap de && echo ok"), "ok");
  struct Restore {
    std::string display;
    ~Restore() { DisplayShell(display, "setxkbmap us"); }
  } restore{display_->name()};
  // In the record phase: an element whose name is typed, corrected and given up with Esc, two whose
  // descriptions hold '@' (AltGr+Q) and an umlaut, the first of them deleted again; F10 and Alt+K between;
  const std::string before = TypicalRunUpTo(kTypRecord) + "<Alt+I>Mail";
  const std::string after =
      "home<Enter><Down><Down><Enter><F10><Alt+I>Gross<Backspace><Backspace>xx<Esc><Alt+I>Size<Enter>Gr";
  // Last a reserved word, whose error box beeps (waveOut; Wine here has no sound device) and waits.
  const std::string last = "n<Enter><Down><Enter><Up><Del><Down><Alt+K><Alt+I>begin<Enter>";
  const std::string linux_keys = before + "<Enter>Mail@" + after + "<0x94>" + last;
  std::vector<std::string> syms = Keysyms(before);
  syms.push_back("Return");
  for (const std::string& k : Keysyms("Mail")) syms.push_back(k);
  syms.push_back("ISO_Level3_Shift+q");
  for (const std::string& k : Keysyms(after)) syms.push_back(k);
  syms.push_back("odiaeresis");
  for (const std::string& k : Keysyms(last)) syms.push_back(k);

  const std::string shot = TestOutDir("winwizard") + "/keys_end.png";
  const RunResult linux_run = RunLinux(TORVANE_HEADLESS, "-k " + Quote(linux_keys + "<snap " + shot + ">") + " design.json");
  ASSERT_EQ(linux_run.status, 3) << linux_run.out;

  Launch("design.json");
  Press(syms);
  // The last key has been taken when the window shows what the runner showed: then it is closed.
  EXPECT_TRUE(ShowsPicture(shot, "keys_end"));
  SendClose(x_, win_);
  ASSERT_EQ(Ended(), 0) << InWin("wine.log");
  std::remove((win_dir_ + "/wine.log").c_str());
  EXPECT_NE(InLinux("design.json").find("Mail@home"), std::string::npos);
  ExpectSameFolders();
}

// The zip holds what a run needs: unpacked, its headless runner, started in an empty folder, reads the
// templates beside it and writes the typical run's files as Linux does; its texts have CRLF line ends.
TEST_F(WinWizard, TheZipHoldsWhatARunNeeds) {
  const std::vector<std::string> zips = FilesIn(WindowsBuild());
  std::string zip;
  for (const std::string& f : zips)
    if (f.size() > 16 && f.compare(f.size() - 16, 16, "-windows-x64.zip") == 0) zip = WindowsBuild() + "/" + f;
  ASSERT_FALSE(zip.empty()) << "no zip in " << WindowsBuild();
  const std::string unpacked = MakeTestDir("winwizard-zip");
  ASSERT_EQ(RunShell("cd " + Quote(unpacked) + " && unzip -q " + Quote(zip)).status, 0);
  const std::vector<std::string> top = FilesIn(unpacked);
  ASSERT_EQ(top.size(), 1u);
  const std::string folder = unpacked + "/" + top[0];
  const std::vector<std::string> want = {"Declare.res", "LICENSE.txt", "Menus.res", "Module.res", "README.txt",
                                         "RWord.Dic", "TorvaneRecords.res", "torvane-headless.exe", "torvane.exe"};
  std::vector<std::string> got = FilesIn(folder);
  got.erase(std::remove(got.begin(), got.end(), "examples"), got.end());
  EXPECT_EQ(got, want);
  for (const char* text : {"README.txt", "LICENSE.txt"}) {
    const std::string bytes = ReadFile(folder + "/" + text);
    EXPECT_NE(bytes.find("\r\n"), std::string::npos) << text;
    EXPECT_EQ(Crlf(Lf(bytes)), bytes) << text << ": every line ends in CRLF";
  }

  RemoveTree(win_dir_);
  RunShell("mkdir -p " + Quote(win_dir_));
  const RunResult win = RunShell("cd " + Quote(win_dir_) + " && " + windows::WineCommand(prefix_, folder + "/torvane-headless.exe") +
                                 " -k " + Quote(TypicalRunUpTo(kTypSteps)) + " 2>&1 </dev/null");
  ASSERT_EQ(win.status, 0) << win.out;
  const RunResult lin = RunLinux(TORVANE_HEADLESS, "-k " + Quote(TypicalRunUpTo(kTypSteps)));
  ASSERT_EQ(lin.status, 0) << lin.out;
  for (const char* f : {"STUDENT.Pas", "TorvaneRecords.pas"}) EXPECT_TRUE(InWin(f) == InLinux(f)) << f;
  RemoveTree(unpacked);
}

// Started from a console (cmd, in a terminal), the window program takes Ctrl+C typed there as the end of
// the run: the design so far is written back, as closing the window writes it.
TEST_F(WinWizard, CtrlCInItsConsoleWritesTheDesignBack) {
  const std::string keys = "<Enter><Alt+I>Age<Enter>";
  const std::string shot = TestOutDir("winwizard") + "/ctrl_c.png";
  const RunResult linux_run = RunLinux(TORVANE_HEADLESS, "-k " + Quote(keys + "<snap " + shot + ">") + " design.json");
  ASSERT_EQ(linux_run.status, 3) << linux_run.out;

  std::string exe = "Z:" + WindowsBuild() + "/torvane.exe";
  std::replace(exe.begin(), exe.end(), '/', '\\');
  // Wine below the session's shell, not exec'd into it, in a session of its own: Wine hands the
  // terminal's Ctrl+C to its console's programs as Windows does only so (a window respawned in a
  // session, as windows::Terminal makes them, does not get it).
  std::string wine = windows::WineCommand(prefix_, "cmd");
  wine.erase(wine.find("exec "), 5);
  const std::string tmux = "tmux -L torvane-winwizard-" + std::to_string(getpid()) + " ";
  const std::string run = "cd " + Quote(win_dir_) + " && " + wine + " /c " + Quote(exe) + " design.json; sleep 60";
  ASSERT_EQ(RunShell(tmux + "new-session -d -s t -x 80 -y 25 " + Quote(run)).status, 0);
  struct Server {
    std::string tmux;
    ~Server() { RunShell(tmux + "kill-server"); }
  } server{tmux};
  const std::string id = DisplayShell(display_->name(), "timeout 30 xdotool search --sync --onlyvisible --name '^" +
                                                            std::string(kWindowTitle) + "$' | head -n 1");
  ASSERT_FALSE(id.empty()) << "no window appeared";
  win_ = std::stoul(id);
  ASSERT_TRUE(Focus(display_->name(), win_));
  Type(keys);
  EXPECT_TRUE(ShowsPicture(shot, "ctrl_c"));
  RunShell(tmux + "send-keys -t t C-c");
  // cmd ends at once; the program, once it has written the design back and let go of the folder.
  for (int waited = 0; waited < kPatienceMs && FilesIn(win_dir_) != FilesIn(linux_dir_); waited += kPollMs) Nap();
  EXPECT_NE(InWin("design.json").find("\"Age\""), std::string::npos);
  ExpectSameFolders();
}

// --generate of both Windows programs writes the files that Linux writes, and says so on the output.
TEST_F(WinWizard, GenerateWritesWhatLinuxWrites) {
  const RunResult made = RunLinux(TORVANE_HEADLESS, "-k " + Quote(TypicalRunUpTo(kTypSteps)) + " design.json");
  ASSERT_EQ(made.status, 0) << made.out;
  const std::string design = InLinux("design.json");
  for (const char* exe : {"torvane.exe", "torvane-headless.exe"}) {
    SCOPED_TRACE(exe);
    FreshFolders(design);
    const RunResult win = RunWindows(exe, "--generate design.json");
    const RunResult lin = RunLinux(TORVANE_WINDOW, "--generate design.json");
    EXPECT_EQ(win.status, lin.status) << win.out;
    EXPECT_EQ(win.out, lin.out);
    EXPECT_EQ(lin.out, "STUDENT.Pas\nTorvaneRecords.pas\n");
    ExpectSameFolders();
  }
}

// The files are found without regard to letter case, as on Linux: a user's student.pas and
// torvanerecords.PAS are the files that --generate writes, under the names they have.
TEST_F(WinWizard, FilesAreFoundInAnyLetterCase) {
  const RunResult made = RunLinux(TORVANE_HEADLESS, "-k " + Quote(TypicalRunUpTo(kTypSteps)) + " design.json");
  ASSERT_EQ(made.status, 0) << made.out;
  const std::string design = InLinux("design.json");
  const std::string source = InLinux("STUDENT.Pas"), unit = InLinux("TorvaneRecords.pas");
  FreshFolders(design);
  for (const std::string& dir : {win_dir_, linux_dir_}) {
    std::remove((dir + "/RWord.Dic").c_str());
    WriteFile(dir + "/rword.DIC", ReadFile(std::string(TORVANE_SOURCE_DIR) + "/data/RWord.Dic"));
    WriteFile(dir + "/student.pas", ReplacedOnce(source, "\nbegin\n", "\nbegin\n  { mine }\n"));
    WriteFile(dir + "/torvanerecords.PAS", unit);
  }
  const RunResult win = RunWindows("torvane.exe", "--generate design.json");
  const RunResult lin = RunLinux(TORVANE_WINDOW, "--generate design.json");
  EXPECT_EQ(lin.status, 0) << lin.out;
  EXPECT_EQ(win.status, lin.status) << win.out;
  EXPECT_EQ(win.out, lin.out);
  EXPECT_NE(InLinux("student.pas").find("{ mine }"), std::string::npos) << "merged into the user's file";
  EXPECT_FALSE(FileExists(linux_dir_ + "/STUDENT.Pas"));
  ExpectSameFolders();
}

// A design file with CRLF line ends is read as on Linux, and a source whose user saved it with CRLF line
// ends is merged line by line with the redesigned one, giving the files that Linux gives.
TEST_F(WinWizard, CrlfDesignAndCrlfSourceAreMergedAsOnLinux) {
  const RunResult made = RunLinux(TORVANE_HEADLESS, "-k " + Quote(TypicalRunUpTo(kTypSteps)) + " design.json");
  ASSERT_EQ(made.status, 0) << made.out;
  const std::string design = Crlf(InLinux("design.json"));
  // The user's own line, in a source saved by a Windows editor.
  const std::string source =
      Crlf(ReplacedOnce(InLinux("STUDENT.Pas"), "\nbegin\n", "\nbegin\n  { the user's own line }\n"));
  // The redesign: the field's description changes.
  const std::string redesigned = ReplacedOnce(design, "Student Age", "Age (years)");
  FreshFolders(design);
  // First the CRLF design as it is: the same files as from the LF one.
  RunResult win = RunWindows("torvane.exe", "--generate design.json");
  RunResult lin = RunLinux(TORVANE_WINDOW, "--generate design.json");
  ASSERT_EQ(lin.status, 0) << lin.out;
  EXPECT_EQ(win.status, 0) << win.out;
  ExpectSameFolders();
  // Then the user's CRLF source with the redesign.
  for (const std::string& dir : {win_dir_, linux_dir_}) {
    WriteFile(dir + "/STUDENT.Pas", source);
    WriteFile(dir + "/design.json", redesigned);
  }
  win = RunWindows("torvane.exe", "--generate design.json");
  lin = RunLinux(TORVANE_WINDOW, "--generate design.json");
  EXPECT_EQ(lin.status, 0) << lin.out;
  EXPECT_EQ(win.status, lin.status) << win.out;
  EXPECT_EQ(win.out, lin.out);
  const std::string merged = InLinux("STUDENT.Pas");
  EXPECT_NE(merged.find("{ the user's own line }\r\n"), std::string::npos) << "the user's line is kept";
  EXPECT_NE(merged.find("Age (years)"), std::string::npos) << "the redesign is merged in";
  ExpectSameFolders();
}

}  // namespace
