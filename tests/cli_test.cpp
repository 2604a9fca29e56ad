// Both programs' command lines: design files kept across runs, --generate without a screen, refusals,
// --help and --version, and the runner's own failures.
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <fstream>
#include <iterator>
#include <set>

#include "app/design_file.h"
#include "backends/png_io.h"
#include "tests/support/files.h"
#include "tests/support/screen_test.h"
#include "tests/support/typical_run.h"

namespace {
// One finished command. The status is the exit code, or -1 when the command could not be started
// or was ended by a signal. The two streams are kept apart so that a test can say on which one a
// message must appear.
struct Ran {
  int status;
  std::string out, err;
};

// Runs a shell command in the test's folder with no display, standard input from /dev/null.
Ran Shell(const std::string& cmd) {
  // The redirections come after the command. The file for standard error lies in the test's own
  // folder, so it must be gone again before a test compares the folder's names with those it
  // listed earlier.
  const std::string full = "env -u DISPLAY -u WAYLAND_DISPLAY " + cmd + " </dev/null 2>cli.err";
  // Status -1 stays if popen fails, and no test expects it, so a command that never started cannot
  // pass for one that ran.
  Ran r{-1, {}, {}};
  if (FILE* p = popen(full.c_str(), "r")) {
    char buf[4096];
    // Standard output is read to its end before pclose; a program with more to print than the pipe
    // holds would otherwise wait for a reader that is itself waiting for the program.
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    // pclose gives a wait status, not an exit code: exit 2 has to be taken out with WEXITSTATUS,
    // and a crash has no exit code at all.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  std::ifstream in("cli.err", std::ios::binary);
  // Read in binary to the end, so the text is what the program wrote, byte for byte.
  r.err.assign(std::istreambuf_iterator<char>(in), {});
  std::remove("cli.err");
  return r;
}

// Both paths are set by the build and go into shell commands unquoted, so they must hold no space
// or other character that the shell would interpret.
const std::string kHeadless = TORVANE_HEADLESS;
const std::string kWindow = TORVANE_WINDOW;

// The typical run: check, Age as Integer, an array of 50, the default modules, a blue menu, STUDENT.
std::string Typical() { return TypicalRunUpTo(kTypSteps); }
// Past the check, Age added, still in the record element design.
const char kAddAge[] = "<Enter><Alt+I>Age<Enter>Student Age<Enter><Down><Down><Enter>";

// Single quotes keep the shell from taking the < and > of key tokens such as <Enter> for
// redirections. The text itself must hold no single quote, which would end the quoting early.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// A set, so that two listings of a folder compare equal whatever order the files were found in. It
// shows files added or removed, not changed contents; tests that care about those read the file as
// well.
std::set<std::string> Names(const std::string& dir) {
  const auto v = FilesIn(dir);
  return {v.begin(), v.end()};
}
}  // namespace

using Cli = ScreenTest;

// The source made through the screens is the measure for --generate: it is read, removed, and made
// again by each program from the design file alone.
TEST_F(Cli, ATypicalRunKeepsItsDesignAndGenerateWritesTheSameSource) {
  CopyShippedData();
  const Ran r = Shell(kHeadless + " -k " + Quoted(Typical()) + " class.json");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  Design d;
  std::string error;
  ASSERT_EQ(ReadDesignFile("class.json", &d, &error), DesignRead::kRead) << error;
  // LstInd counts the elements while EleLst is indexed from 0: with two of them, the added Age is
  // EleLst[1].
  EXPECT_EQ(d.LstInd, 2);
  EXPECT_STREQ(d.EleLst[1].Name, "Age");
  EXPECT_EQ(d.DStrucItem.ArrMax, 50);
  EXPECT_EQ(d.ScrItem.MenuColor, 1);
  EXPECT_STREQ(d.PasFName, "STUDENT.Pas");
  const std::string interactive = ReadFile("STUDENT.Pas");
  ASSERT_FALSE(interactive.empty());
  // With the source gone, what is read below can only have come from --generate.
  std::remove("STUDENT.Pas");

  // Without any display, from either program: the same bytes, the name printed, the design untouched.
  const std::string design = ReadFile("class.json");
  for (const std::string& prog : {kHeadless, kWindow}) {
    const Ran g = Shell(prog + " --generate class.json");
    EXPECT_EQ(g.status, 0) << prog << g.err;
    EXPECT_EQ(g.out, "STUDENT.Pas\nTorvaneRecords.pas\n") << prog;
    EXPECT_EQ(ReadFile("STUDENT.Pas"), interactive) << prog;
    // Making the same source again leaves nothing new to record, so the design file must keep
    // every byte.
    EXPECT_EQ(ReadFile("class.json"), design);
    // The second program must start from the same folder as the first and not find the first one's
    // source.
    std::remove("STUDENT.Pas");
  }
}

// The model is dumped right after the check panel and compared with the file it was read from; a
// field lost or changed in reading or writing shows as a difference in the text.
TEST_F(Cli, ARunStartsFromItsDesignAndWritesItBackUnchanged) {
  CopyShippedData();
  ASSERT_EQ(Shell(kHeadless + " -k " + Quoted(Typical()) + " class.json").status, 0);
  const std::string design = ReadFile("class.json");
  // The model as the first phase sees it, and the summary drawn from it.
  const Ran r = Shell(kHeadless + " -k '<Enter><dump start.json><Alt+N><Alt+N><Alt+N><Alt+N><snap summary.png><Esc>' class.json");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile("start.json"), design);
  // Leaving with Esc on the summary still writes the design, and with no edits made the text must
  // come out the same.
  EXPECT_EQ(ReadFile("class.json"), design);
  Framebuffer fb;
  // This shows only that the picture was taken and can be decoded; its pixels are not compared.
  EXPECT_TRUE(ReadPng("summary.png", &fb));
  // A design file that does not exist yet starts from the defaults.
  ASSERT_EQ(Shell(kHeadless + " -k '<Enter><dump fresh.json><Esc>' new.json").status, 0);
  // The programs run in processes of their own and do not touch this one's model. It is reset here
  // so that ModelToJson gives the text of a default design to compare with.
  InitDataStruc();
  EXPECT_EQ(ReadFile("fresh.json"), ModelToJson());
  EXPECT_EQ(ReadFile("new.json"), ModelToJson());
}

// The bytes are the same before and after, so the contents alone cannot show that a write took
// place; the inode number is compared for that.
TEST_F(Cli, ARunEndedOnTheCheckPanelWritesItsDesignBackAsItWas) {
  CopyShippedData();
  ASSERT_EQ(Shell(kHeadless + " -k " + Quoted(Typical()) + " class.json").status, 0);
  const std::string design = ReadFile("class.json");
  struct stat before;
  ASSERT_EQ(stat("class.json", &before), 0);
  const Ran r = Shell(kHeadless + " -k '' class.json");  // like a window closed before any phase
  // Status 3 is for a script that runs out while the program still waits for keys; an empty script
  // does so at once.
  EXPECT_EQ(r.status, 3) << r.err;
  struct stat after;
  ASSERT_EQ(stat("class.json", &after), 0);
  // A new inode means that another file was put in the old one's place, instead of the old one
  // being rewritten where it was.
  EXPECT_NE(after.st_ino, before.st_ino) << "written back";
  EXPECT_EQ(ReadFile("class.json"), design);
  // Without a design file yet, such a run leaves the defaults.
  ASSERT_EQ(Shell(kHeadless + " -k '' new.json").status, 3);
  InitDataStruc();
  EXPECT_EQ(ReadFile("new.json"), ModelToJson());
}

// One way to leave the program after an edit. The keys are appended to kAddAge, so they start in
// the record element design with Age already in the list.
struct WayOut {
  const char* what;
  const char* keys;  // after Age was added in the first phase
  int status;
};

// Lets the test framework print a case by its description in a failure, not as raw bytes.
std::ostream& operator<<(std::ostream& os, const WayOut& w) { return os << w.what; }

class CliWayOut : public ScreenTest, public ::testing::WithParamInterface<WayOut> {};

// Whatever the way out and its status, the design file must hold the Age added before it; an edit
// is not lost because the run was broken off or ended without a source.
TEST_P(CliWayOut, SavesTheDesign) {
  CopyShippedData();
  const Ran r = Shell(kHeadless + " -k " + Quoted(std::string(kAddAge) + GetParam().keys) + " d.json");
  EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
  Design d;
  std::string error;
  ASSERT_EQ(ReadDesignFile("d.json", &d, &error), DesignRead::kRead) << error;
  EXPECT_EQ(d.LstInd, 2);
  EXPECT_STREQ(d.EleLst[1].Name, "Age");
}

// The cases that end without leaving the program run out of keys, hence status 3. In the last one
// a third element is only half typed, \"Na\", and must not be counted: LstInd is still 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliWayOut,
    ::testing::Values(WayOut{"Esc in record design", "<Esc>", 0},
                      WayOut{"Esc in data structure design", "<Alt+N><Esc>", 0},
                      WayOut{"Esc in module selection", "<Alt+N><Alt+N><Esc>", 0},
                      WayOut{"Esc in main menu design", "<Alt+N><Alt+N><Alt+N><Esc>", 0},
                      WayOut{"Esc on the summary", "<Alt+N><Alt+N><Alt+N><Alt+N><Esc>", 0},
                      WayOut{"Abort and Back to Menu", "<Alt+N><Alt+N><Alt+N><Alt+N><Right><Right><Down><Enter>", 0},
                      WayOut{"an empty file name", "<Alt+N><Alt+N><Alt+N><Alt+N><Alt+N><Enter>", 0},
                      WayOut{"the source written", "<Alt+N><Alt+N><Alt+N><Alt+N><Alt+N>X<Enter>", 0},
                      WayOut{"the window closed in a later phase", "<Alt+N><Alt+N>", 3},
                      WayOut{"the window closed while adding", "<Alt+I>Na", 3}),
    CaseName<WayOut>);

// A design file the screens could not have made, and what the refusal says.
struct Refused {
  const char* what;
  // An empty text stands for the default design with its ArrMax changed to 12345, which the test
  // builds itself since the default text is only known at run time.
  const char* text;
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const Refused& c) { return os << c.what; }

class CliRefused : public ScreenTest, public ::testing::WithParamInterface<Refused> {};

// Each refused design is given to both programs, with and without --generate. All four commands
// must end with status 2, name the file and the reason, and leave the folder and the design as
// they were.
TEST_P(CliRefused, BeforeAnythingIsDrawnAndNothingIsWritten) {
  CopyShippedData();
  InitDataStruc();
  std::string text = GetParam().text;
  if (text.empty()) {  // the default design with one field replaced
    text = ModelToJson();
    const std::string from = "\"ArrMax\": 100";
    // This relies on ModelToJson writing the default as \"ArrMax\": 100 with one space. If that
    // text is not found, find gives npos and replace throws, so the case fails loudly instead of
    // testing an unchanged design.
    text.replace(text.find(from), from.size(), "\"ArrMax\": 12345");
  }
  WriteFile("d.json", text);
  // Listed after d.json is written, so that the file under test is part of what must stay.
  const auto before = Names(dir_);
  // The snap comes first in the script: had the runner drawn even its first screen, s.png would
  // turn up in the folder.
  const std::string script = Quoted("<snap s.png>" + Typical());
  for (const std::string& cmd : {kHeadless + " -k " + script + " d.json", kHeadless + " --generate d.json",
                                 kWindow + " d.json", kWindow + " --generate d.json"}) {
    const Ran r = Shell(cmd);
    EXPECT_EQ(r.status, 2) << cmd << "\n" << r.out << r.err;
    EXPECT_NE(r.err.find("d.json: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // The runner prints virtual-ms when a run ends, so its absence shows that no run took place.
    EXPECT_EQ(r.out.find("virtual-ms"), std::string::npos) << cmd;
    EXPECT_EQ(Names(dir_), before) << cmd;
    EXPECT_EQ(ReadFile("d.json"), text);
  }
}

// The column counts from 1: in \"LstInd\":1,, the name with its quotes takes columns 1 to 8, the
// colon 9, the digit 10 and the commas 11 and 12, so the second comma is the one reported. The
// second case is valid JSON but has no Format, and the third is over the limit of 9999.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliRefused,
    ::testing::Values(Refused{"bad JSON", "{\n\"LstInd\":1,,\n}", "not valid JSON: line 2, column 12"},
                      Refused{"a dump of something else", "{\"LstInd\":1}", "Format: missing"},
                      Refused{"an array too large", "", "DStrucItem.ArrMax: 12345 is not 0 to 9999"}),
    CaseName<Refused>);

// The default design has an empty PasFName, so there is no file to generate into. A design that
// does not exist is refused too, unlike in a normal run, where a new name starts from the
// defaults.
TEST_F(Cli, GenerateRefusesADesignWithoutAFileNameAndWritesNothing) {
  CopyShippedData();
  InitDataStruc();
  WriteFile("d.json", ModelToJson());
  const auto before = Names(dir_);
  const Ran r = Shell(kHeadless + " --generate d.json");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("PasFName: empty"), std::string::npos) << r.err;
  EXPECT_EQ(Names(dir_), before);
  const Ran none = Shell(kHeadless + " --generate none.json");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("none.json: no such design file"), std::string::npos) << none.err;
}

// The design is good in both halves, so the failure is of the writing and gives status 1, not the
// 2 of a refused design.
TEST_F(Cli, GenerateThatCannotWriteTheSourceFailsWithStatusOne) {
  InitDataStruc();
  SetText(PasFName, "STUDENT.Pas");
  WriteFile("d.json", ModelToJson());
  // No template and no intermediate file: nothing to join, so no source at all.
  Ran r = Shell(kHeadless + " --generate d.json");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no template"), std::string::npos) << r.err;
  EXPECT_FALSE(FileExists("STUDENT.Pas"));
  // A folder in the source file's place.
  CopyShippedData();
  // A folder cannot be replaced by a file, not even by root, so this case works whoever runs the
  // tests.
  ASSERT_EQ(mkdir("STUDENT.Pas", 0755), 0);
  r = Shell(kWindow + " --generate d.json");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("could not be written"), std::string::npos) << r.err;
  // Nothing may be left inside the folder either, such as a source written into it by mistake.
  EXPECT_TRUE(FilesIn(dir_ + "/STUDENT.Pas").empty());
}

// First the unit's data file is missing while the templates need it, then the same folder is used
// with templates that do not. Only the templates change between the two runs.
TEST_F(Cli, GenerateWritesTheUnitOnlyWhenTheTemplatesUseIt) {
  InitDataStruc();
  SetText(PasFName, "STUDENT.Pas");
  WriteFile("d.json", ModelToJson());
  CopyShippedData();
  // The shipped templates use the unit: without its data file nothing is written.
  std::remove("TorvaneRecords.res");
  Ran r = Shell(kHeadless + " --generate d.json");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("STUDENT.Pas: the source could not be written: TorvaneRecords.res was not found, and "
                       "the templates use the unit TorvaneRecords"),
            std::string::npos)
      << r.err;
  // Neither file may appear: a source without the unit it uses would not compile.
  EXPECT_FALSE(FileExists("STUDENT.Pas"));
  EXPECT_FALSE(FileExists("TorvaneRecords.pas"));
  // Templates without the extension's marker name no unit: the source alone is written and printed.
  for (const char* t : {"Declare.res", "Module.res", "Menus.res"}) {
    std::string text = ReadFile(t);
    // The marker torvane-extended is 16 characters long. Each of the three templates must contain
    // it, or replace throws; only its first occurrence is changed.
    text.replace(text.find("torvane-extended"), 16, "an old template");
    WriteFile(t, text);
  }
  r = Shell(kHeadless + " --generate d.json");
  EXPECT_EQ(r.status, 0) << r.err;
  // TorvaneRecords.res is still missing here, which no longer matters once no template names the
  // unit.
  EXPECT_EQ(r.out, "STUDENT.Pas\n");
  EXPECT_FALSE(FileExists("TorvaneRecords.pas"));
}

// A design that could not be written back at the end is refused before the run, so that no run is
// lost: the rule of every file the program writes.
struct Unwritable {
  const char* what;
  // Run just before its case, in the test's folder. What it makes stays there for the cases after
  // it.
  std::function<void()> plant;  // makes DESIGN what it is
  std::string design;
  bool asUser;  // root may write any file: the case needs an ordinary user
  const char* message;
};

// Both programs must refuse each design before they do anything else, since an edit made in a run
// that cannot be saved would be lost.
TEST_F(Cli, ADesignThatCouldNotBeWrittenBackIsRefusedBeforeTheRun) {
  CopyShippedData();
  InitDataStruc();
  const std::string defaults = ModelToJson();
  WriteFile("mine.json", defaults);
  const std::string longName = std::string(245, 'd') + ".json";  // 250 bytes: no room for a temporary beside it
  // The order matters: the last case makes mine.json read-only and nothing undoes it, so a case
  // placed after it would meet the changed rights.
  const Unwritable cases[] = {
      {"a link to a design", [] { EXPECT_EQ(symlink("mine.json", "link.json"), 0); }, "link.json", false, "is a symbolic link"},
      {"a link to nothing", [] { EXPECT_EQ(symlink("none.json", "dangling.json"), 0); }, "dangling.json", false,
       "dangling.json: a symbolic link to a file that does not exist: a design is never written through a link"},
      {"a design in a missing folder", [] {}, "no/folder/d.json", false, "its folder no/folder does not exist"},
      {"a name of 250 bytes", [] {}, longName, false, "a name here has at most"},
      {"a design the user may not write", [] { chmod("mine.json", 0444); }, "mine.json", true, "may not be written"},
  };
  for (const Unwritable& c : cases) {
    SCOPED_TRACE(c.what);
    c.plant();
    const auto before = Names(dir_);
    // As root, by the rights of nobody (the folder must let nobody in).
    const std::string as = c.asUser && geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    if (!as.empty()) {
      // With the folder open to everyone, the rights of mine.json itself are the only thing left
      // to refuse.
      ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    }
    for (const std::string& prog : {kHeadless + " -k '<Enter><Esc>'", kWindow}) {
      const Ran r = Shell(as + prog + " " + Quoted(c.design));
      EXPECT_EQ(r.status, 2) << prog << "\n" << r.out << r.err;
      // The link to nothing is refused with a message of its own, without this beginning; its full
      // text is checked below.
      if (c.design != "dangling.json") {
        EXPECT_NE(r.err.find("the design could not be written back at the end: "), std::string::npos) << r.err;
      }
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "") << "nothing ran";
      // Compared with the listing made after plant, so the links count as already there, and a
      // temporary file left by a trial write would show.
      EXPECT_EQ(Names(dir_), before);
    }
    // Takes back the rights given above, so that the next case starts with a closed folder.
    chmod(dir_.c_str(), 0700);
    EXPECT_EQ(ReadFile("mine.json"), defaults) << "what a link points to is never written";
  }
}

// Both programs' command lines, by the GNU conventions, and what each gives.
struct Line {
  const char* what;
  bool runner;        // torvane-headless, else torvane
  // These may hold redirections of their own, such as >/dev/full, besides options and operands.
  const char* args;   // after the program, as the shell reads them
  const char* input;  // standard input
  int status;
  const char* out;  // a part of standard output ("" for none at all)
  const char* err;  // a part of standard error ("" for none at all)
};

std::ostream& operator<<(std::ostream& os, const Line& c) { return os << c.what; }

class CliLine : public ScreenTest, public ::testing::WithParamInterface<Line> {};

// Each case finds a folder with the shipped data, a design d.json that can be generated, and a key
// script s.keys that enters and leaves the program, so a case needs only its arguments.
TEST_P(CliLine, GivesItsStatusAndMessage) {
  CopyShippedData();
  InitDataStruc();
  // Without a file name the --generate cases would be refused for the design and not reach what
  // they test.
  SetText(PasFName, "STUDENT.Pas");
  WriteFile("d.json", ModelToJson());
  WriteFile("s.keys", "<Enter><Esc>");
  const Line& c = GetParam();
  WriteFile("in.txt", c.input);
  // The test's own redirections first, so that those of the case win.
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + (c.runner ? kHeadless : kWindow) +
                          " <in.txt >out.txt 2>err.txt " + c.args;
  // Run directly and not through Shell, which would fix standard input to /dev/null and put its
  // redirections after those of the case, where they would win.
  const int st = std::system(cmd.c_str());
  const int status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  const std::string out = ReadFile("out.txt"), err = ReadFile("err.txt");
  EXPECT_EQ(status, c.status) << cmd << "\n" << out << err;
  // An empty expectation is strict: nothing at all may be printed. Only where the case sends its
  // output to /dev/full is nothing asked of out.txt, which then receives none of it.
  if (*c.out) {
    EXPECT_NE(out.find(c.out), std::string::npos) << out;
  } else if (std::string(c.args).find("/dev/full") == std::string::npos) {
    EXPECT_EQ(out, "");
  }
  if (*c.err) {
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
  } else {
    EXPECT_EQ(err, "");
  }
  // A bad command line is one line that names it, and one that points to --help.
  if (c.status == 2 && std::string(c.args).find("/proc") == std::string::npos) {
    // The /proc cases are left out because they also give status 2 but for a file that cannot be
    // read, where pointing to --help would be no use.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("\nTry '"), std::string::npos) << err;
  }
}

// Joined to the message before it as one string literal, so prog must be a literal too. The
// leading newline makes the check exact: the message must end there and the hint must follow at
// once.
#define TRY(prog) "\nTry '" prog " --help' for more information.\n"

INSTANTIATE_TEST_SUITE_P(
    Cases, CliLine,
    ::testing::Values(
        Line{"help", false, "--help", "", 0, "Usage: torvane [DESIGN]\n  or:  torvane --generate DESIGN\n", ""},
        Line{"help short", false, "-h", "", 0, "-h, --help", ""},
        Line{"help names where bugs go", false, "--help", "", 0, "Report bugs on the project's page: <http", ""},
        Line{"help of the runner", true, "-h", "", 0, "-f, --keys-file=FILE", ""},
        Line{"help gives every status", false, "--help", "", 0,
             "5 the design could not be written back; 6 --generate\nwrote the files, but conflicts are marked in one", ""},
        Line{"help of the runner gives every status", true, "--help", "", 0,
             "5 the design could not be\nwritten back; 6 the files were written, but conflicts are marked in one", ""},
        Line{"version", false, "--version", "", 0, "torvane (Torvane for Pascal) 1.0.0\nCopyright (C) 2026", ""},
        Line{"version names the licence", true, "--version", "", 0, "License MIT", ""},
        Line{"version shortened", false, "--vers", "", 0, "torvane (Torvane for Pascal)", ""},
        Line{"an unknown option", false, "--bogus", "", 2, "", "torvane: unrecognized option '--bogus'" TRY("torvane")},
        Line{"an unknown option of the runner", true, "--bogus", "", 2, "",
             "torvane-headless: unrecognized option '--bogus'" TRY("torvane-headless")},
        Line{"an unknown letter", false, "-x", "", 2, "", "torvane: invalid option -- 'x'" TRY("torvane")},
        Line{"the runner's option in the window", false, "-k '<Esc>'", "", 2, "", "invalid option -- 'k'"},
        Line{"an ambiguous beginning", true, "--key x", "", 2, "", "option '--key' is ambiguous"},
        Line{"no option name before '='", false, "--=x", "", 2, "", "unrecognized option '--=x'" TRY("torvane")},
        Line{"quiet", true, "--generate d.json -q", "", 0, "", ""},
        Line{"quiet, long, first", false, "--quiet --generate=d.json", "", 0, "", ""},
        Line{"not quiet", false, "--generate=d.json", "", 0, "STUDENT.Pas\nTorvaneRecords.pas\n", ""},
        Line{"quiet without --generate", true, "-q -k x", "", 2, "", "--quiet (-q) is for --generate"},
        Line{"an output folder without --generate", false, "-C . d.json", "", 2, "", "--output (-C) is for --generate"},
        Line{"an empty output folder", false, "--generate d.json --output=", "", 2, "", "--output: a folder name cannot be empty"},
        Line{"two output folders", true, "--generate d.json -C . -C .", "", 2, "", "--output (-C) is given twice"},
        Line{"an argument to --help", false, "--help=x", "", 2, "", "option '--help=x' takes no argument"},
        Line{"--generate without its design", false, "--generate", "", 2, "", "option '--generate' requires an argument"},
        Line{"-k without its script", true, "-k", "", 2, "", "option requires an argument -- 'k'"},
        Line{"--generate with =FILE", false, "--generate=d.json", "", 0, "STUDENT.Pas\n", ""},
        Line{"--generate then FILE", true, "--generate d.json", "", 0, "STUDENT.Pas\n", ""},
        Line{"--generate shortened", false, "--gen d.json", "", 0, "STUDENT.Pas\n", ""},
        Line{"--generate empty", false, "--generate=", "", 2, "", "--generate: a design file name cannot be empty"},
        Line{"--generate and a design", false, "--generate d.json e.json", "", 2, "", "extra operand 'e.json'"},
        Line{"--generate and a script", true, "-k x --generate d.json", "", 2, "", "--generate runs no key script"},
        Line{"two designs", false, "a.json b.json", "", 2, "", "torvane: extra operand 'b.json'" TRY("torvane")},
        Line{"an empty design", true, "-k '<Esc>' ''", "", 2, "", "a design file name cannot be empty"},
        Line{"no key script", true, "", "", 2, "", "a key script is needed: -k SCRIPT or -f SCRIPTFILE"},
        Line{"two key scripts", true, "-k x -f s.keys", "", 2, "", "only one key script"},
        Line{"a key script inline", true, "--keys='<Enter><Esc>'", "", 0, "end=program\n", ""},
        Line{"a key script file", true, "--keys-file=s.keys", "", 0, "end=program\n", ""},
        Line{"a key script on standard input", true, "-f -", "<Enter><Esc>", 0, "end=program\n", ""},
        Line{"-- ends the options", true, "-k '<Enter><Esc>' -- -d.json", "", 0, "end=program\n", ""},
        Line{"options after the design", true, "d.json -k '<Enter><Esc>'", "", 0, "end=program\n", ""},
        Line{"an unreadable design", false, "--generate /proc/self/mem", "", 2, "",
             "torvane: /proc/self/mem: cannot be read: the disk reported an error (Input/output error)"},
        Line{"an unreadable design for the runner", true, "-k '<Esc>' /proc/self/mem", "", 2, "",
             "/proc/self/mem: cannot be read"},
        Line{"an unreadable key script", true, "-f /proc/self/mem", "", 2, "",
             "torvane-headless: cannot read /proc/self/mem: the disk reported an error (Input/output error)"},
        Line{"help into a full disk", false, "--help >/dev/full", "", 1, "",
             "torvane: standard output could not be written: the disk is full"},
        Line{"version into a full disk", true, "--version >/dev/full", "", 1, "", "standard output could not be written"},
        Line{"the written name into a full disk", false, "--generate d.json >/dev/full", "", 1, "",
             "standard output could not be written"},
        Line{"the runner's last line into a full disk", true, "-k '<Enter><Esc>' >/dev/full", "", 1, "",
             "standard output could not be written"}),
    CaseName<Line>);

// The list is kept by hand: a new key token is checked against the help only once it is added
// here.
TEST_F(Cli, TheRunnersHelpNamesEveryKeyToken) {
  const std::string usage = Shell(kHeadless + " --help").out;
  for (const char* token : {"<Enter>", "<Esc>", "<Space>", "<Tab>", "<Backspace>", "<lt>", "<Up>", "<Down>", "<Left>",
                            "<Right>", "<Del>", "<Home>", "<End>", "<PgUp>", "<PgDn>", "<Ins>", "<F1>", "<F10>",
                            "<Alt+A>", "<Alt+Z>", "<Ctrl+A>", "<Ctrl+Z>", "<0xNN>", "<wait N>", "<snap NAME.png>",
                            "<dump NAME.json>"})
    EXPECT_NE(usage.find(token), std::string::npos) << token;
}

struct RunnerFailure {
  const char* what;
  const char* args;
  int status;
  const char* message;
};

std::ostream& operator<<(std::ostream& os, const RunnerFailure& c) { return os << c.what; }

class CliRunnerFailure : public ScreenTest, public ::testing::WithParamInterface<RunnerFailure> {};

// No shipped data is copied, since none of these scripts gets as far as writing a source.
TEST_P(CliRunnerFailure, PrintsALineAndItsStatus) {
  const Ran r = Shell(kHeadless + " " + GetParam().args);
  EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

// Status 4 is for a picture or dump that was not made, 2 for arguments that cannot be used. A
// failed snap outranks the script running out, which alone would give 3. In the case with x, the
// program ends at <Esc>, so the x is never taken and the dump waiting behind it is reported as
// never taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliRunnerFailure,
    ::testing::Values(
        RunnerFailure{"a snap that cannot be written", "-k '<snap no/x.png><Enter><Esc>'", 4, "cannot write no/x.png"},
        RunnerFailure{"a dump that cannot be written", "-k '<Enter><dump no/x.json><Esc>'", 4, "cannot write no/x.json"},
        RunnerFailure{"a snap still pending at the end", "-k '<Enter><Esc><snap late.png>'", 4,
                      "<snap late.png> never taken"},
        RunnerFailure{"a dump behind keys never taken", "-k '<Enter><Esc>x<dump late.json>'", 4,
                      "<dump late.json> never taken"},
        RunnerFailure{"a failing snap and a script that runs out", "-k '<snap no/x.png><Enter>'", 4, "cannot write no/x.png"},
        RunnerFailure{"a folder as script", "-f .", 2, "not a regular file"},
        RunnerFailure{"an endless device as script", "-f /dev/zero", 2, "not a regular file"},
        RunnerFailure{"a DESIGN that is empty", "-k '<Esc>' ''", 2, "a design file name cannot be empty"}),
    CaseName<RunnerFailure>);

TEST_F(Cli, GenerateWritesIntoAnotherFolderAndLeavesNoIntermediateFile) {
  CopyShippedData();
  InitDataStruc();
  SetText(PasFName, "STUDENT.Pas");
  WriteFile("d.json", ModelToJson());
  ASSERT_EQ(mkdir("class", 0755), 0);
  const Ran r = Shell(kHeadless + " --generate d.json -C class");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "STUDENT.Pas\nTorvaneRecords.pas\n");
  EXPECT_TRUE(FileExists("class/STUDENT.Pas"));
  EXPECT_TRUE(FileExists("class/TorvaneRecords.pas"));
  EXPECT_FALSE(FileExists("STUDENT.Pas")) << "nothing written here";
  for (const char* t : {"Declare.tmp", "ProgMod.tmp", "Menus.tmp"}) {
    EXPECT_FALSE(FileExists(t)) << t;
    EXPECT_FALSE(FileExists(std::string("class/") + t)) << t;
  }
  // The design, read from here, keeps what was written there.
  EXPECT_NE(ReadFile("d.json").find("\"Name\": \"STUDENT.Pas\""), std::string::npos);
  const Ran again = Shell(kHeadless + " --output=class -q --generate=d.json");
  EXPECT_EQ(again.status, 0) << again.out;
  EXPECT_EQ(again.out, "");
  const Ran none = Shell(kHeadless + " --generate d.json -C nowhere");
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("nowhere: no such folder to write into"), std::string::npos) << none.err;
}

TEST_F(Cli, ANoteIsKeptByARunByGenerateAndInADump) {
  CopyShippedData();
  InitDataStruc();
  SetText(PasFName, "STUDENT.Pas");
  DesignNote = "Week 3: add a field \"Phone\" \xc3\xa0 la main";
  WriteFile("d.json", ModelToJson());
  DesignNote.clear();
  const auto noteOf = [](const std::string& path) {
    Design d;
    std::string error;
    EXPECT_EQ(ReadDesignFile(path, &d, &error), DesignRead::kRead) << error;
    return d.Note;
  };
  const std::string note = "Week 3: add a field \"Phone\" \xc3\xa0 la main";
  ASSERT_EQ(Shell(kHeadless + " -k '<Enter><dump dumped.json><Alt+N><Esc>' d.json").status, 0);
  EXPECT_EQ(noteOf("d.json"), note) << "written back after a run";
  EXPECT_EQ(noteOf("dumped.json"), note) << "in the runner's dump";
  ASSERT_EQ(Shell(kHeadless + " --generate d.json").status, 0);
  EXPECT_EQ(noteOf("d.json"), note) << "written back by --generate with what it wrote";
  EXPECT_NE(ReadFile("d.json").find("\"Written\": [\n    {"), std::string::npos);
  ASSERT_EQ(Shell(kWindow + " --generate d.json -q").status, 0);
  EXPECT_EQ(noteOf("d.json"), note);
}
