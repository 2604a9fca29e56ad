// --generate and the design file at the edges: a design named like an output, the name printed,
// leftovers of another design, temporaries, why a source could not be written, the first dump and
// the file name a run keeps.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "app/design_file.h"
#include "codegen/code.h"
#include "core/model_json.h"
#include "core/safe_file.h"
#include "core/struc.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/screen_test.h"

namespace {
const std::string kHeadless = TORVANE_HEADLESS;
// Past the check panel and the four phases, onto the file-name field.
const char kToFileName[] = "<Enter><Alt+N><Alt+N><Alt+N><Alt+N><Alt+N>";
constexpr const char* kOld = "the user's own file\n";

std::set<std::string> Names() {
  const auto v = FilesIn(".");
  return {v.begin(), v.end()};
}

// The default design with a title and a file name of its own, as a design file's text.
std::string DesignText(const char* title, const char* file = "STUDENT.Pas") {
  InitDataStruc();
  SetText(ScrItem.TitleTxt, title);
  SetText(PasFName, file);
  return ModelToJson();
}

// As an ordinary user: root may write any file.
std::string AsUser() { return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : ""; }
}  // namespace

using GenerateEdges = ScreenTest;

TEST_F(GenerateEdges, ADesignNamedLikeAnOutputIsNeverReplaced) {
  CopyShippedData();
  for (const char* name : {"student.pas", "STUDENT.Pas", "Declare.tmp", "menus.TMP", "TorvaneRecords.pas",
                           "torvanerecords.PAS"}) {
    SCOPED_TRACE(name);
    const std::string design = DesignText("Mine");
    WriteFile(name, design);
    const auto before = Names();
    const RunResult r = RunShell(kHeadless + " --generate " + name);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(std::string(name) + ": the design file is also "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("give the design file another name"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(name), design) << "refused before anything is written";
    EXPECT_EQ(Names(), before);
    std::remove(name);
  }
  // A run whose design is named like the source it is asked to write: the source is refused, the
  // design kept. The name is typed at the end, so the refusal comes at generation.
  const RunResult r = RunShell(kHeadless + " -k " + Quote(std::string(kToFileName) + "STUDENT<Enter>") + " STUDENT.Pas");
  EXPECT_EQ(r.status, 1) << "no source was written: " << r.out;
  EXPECT_NE(r.out.find("STUDENT.Pas is the design file itself"), std::string::npos) << r.out;
  Design d;
  std::string error;
  EXPECT_EQ(ReadDesignFile("STUDENT.Pas", &d, &error), DesignRead::kRead) << error;
  EXPECT_FALSE(FileExists("Declare.tmp")) << "nothing was generated";
}

TEST_F(GenerateEdges, TheNamePrintedIsTheFileWritten) {
  // The source and the unit replace an existing file of their name in another letter case, and say so:
  // one that Torvane wrote for the design, and one of the user's, which is kept aside under that name too.
  CopyShippedData();
  WriteFile("d.json", DesignText("Mine"));
  ASSERT_EQ(RunShell(kHeadless + " --generate d.json").status, 0);
  ASSERT_EQ(std::rename("STUDENT.Pas", "student.pas"), 0);
  ASSERT_EQ(std::rename("TorvaneRecords.pas", "torvanerecords.pas"), 0);
  RunResult r = RunShell(kHeadless + " --generate d.json 2>/dev/null");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "student.pas\ntorvanerecords.pas\n");
  EXPECT_FALSE(FileExists("STUDENT.Pas")) << "on a file system that tells the cases apart";
  EXPECT_FALSE(FileExists("TorvaneRecords.pas"));

  WriteFile("d.json", DesignText("Mine"));  // no longer knows what it wrote
  WriteFile("student.pas", kOld);
  r = RunShell(kHeadless + " --generate d.json 2>/dev/null");
  EXPECT_EQ(r.status, 6);
  EXPECT_EQ(r.out, "student.pas: not Torvane's, written anew; your file as it was: student.pas.mine\n"
                   "torvanerecords.pas\n")
      << "the unit there is the one that would be written";
  EXPECT_NE(ReadFile("student.pas"), kOld);
  EXPECT_EQ(ReadFile("student.pas.mine"), kOld);
  EXPECT_FALSE(FileExists("STUDENT.Pas"));
}

TEST_F(GenerateEdges, LeftoversOfAnotherDesignNeverPassForItsSource) {
  CopyShippedData();
  WriteFile("a.json", DesignText("Design A", "A.Pas"));
  // A run in the window leaves its intermediate files (--generate removes them).
  ASSERT_EQ(RunShell(kHeadless + " -k " + Quote(std::string(kToFileName) + "A<Enter>") + " a.json").status, 0);
  WriteFile("b.json", DesignText("Design B", "B.Pas"));
  struct Case {
    const char* what;
    std::vector<const char*> removed;
    const char* message;
  };
  const Case cases[] = {
      {"one template missing", {"Module.res"},
       "B.Pas: not written: the template Module.res was not found, and without it the source would not match"},
      {"two missing", {"Module.res", "Menus.res"}, "the templates Module.res, Menus.res were not found"},
      {"all missing", {"Declare.res", "Module.res", "Menus.res"},
       "B.Pas: not written: no template (Declare.res, Module.res, Menus.res) was found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CopyShippedData();
    for (const char* t : c.removed) std::remove(t);
    const RunResult r = RunShell(kHeadless + " --generate b.json");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_FALSE(FileExists("B.Pas"));
    EXPECT_NE(ReadFile("Menus.tmp").find("Design A"), std::string::npos) << "the leftovers stay as they were";
  }
}

TEST_F(GenerateEdges, OnlyTheProgramsOwnTemporariesAreRemoved) {
  CopyShippedData();
  WriteFile("d.json", DesignText("Mine"));
  const char* const users[] = {"STUDENT.Pas.backup.new~", "STUDENT.Pas.x7Qz0a.new~", "d.json.backup.new~"};
  for (const char* f : users) WriteFile(f, kOld);
  WriteFile(".torvane~STUDENT.Pas.Ab12Cd", "half a source");
  WriteFile(".torvane~Declare.tmp.Zz0000", "half a part");
  WriteFile(".torvane~TorvaneRecords.pas.Xy12Zz", "half a unit");
  ASSERT_EQ(RunShell(kHeadless + " --generate d.json").status, 0);
  // A killed write-back of the design leaves its temporary: the next run with that design removes it.
  WriteFile(".torvane~d.json.Qq1234", "half a design");
  ASSERT_EQ(RunShell(kHeadless + " -k '<Enter><Esc>' d.json").status, 0);
  for (const char* f : users) EXPECT_EQ(ReadFile(f), kOld) << f;
  for (const std::string& f : FilesIn(".")) EXPECT_NE(f.rfind(".torvane~", 0), 0u) << f << " left";
}

// What stands in generation's way, and the message that names the file and the reason.
struct Obstacle {
  const char* what;
  std::function<void()> plant;
  std::string prefix;  // before the program: limits, rights
  int status;
  const char* message;
};

TEST_F(GenerateEdges, AFailureNamesTheFileAndWhy) {
  const Obstacle cases[] = {
      {"a folder in the source's place", [] { mkdir("STUDENT.Pas", 0755); }, "", 1,
       "STUDENT.Pas: the source could not be written: STUDENT.Pas is a folder"},
      {"a link at an intermediate name", [] { EXPECT_EQ(symlink("elsewhere", "Declare.tmp"), 0); }, "", 1,
       "Declare.tmp is a symbolic link, which is never written through"},
      {"a FIFO at an intermediate name", [] { mkfifo("ProgMod.tmp", 0644); }, "", 1,
       "ProgMod.tmp is a FIFO (a named pipe), not a file"},
      {"a template whose reading fails",
       [] {
         std::remove("Menus.res");
         EXPECT_EQ(symlink("/proc/self/mem", "Menus.res"), 0);
       },
       "", 1, "Menus.res could not be read to its end: the disk reported an error (Input/output error)"},
      {"a file larger than allowed", [] {}, "trap '' XFSZ; ulimit -f 4; ", 1,
       "could not be written: the file would be larger than allowed (File too large)"},
      {"the unit larger than allowed, the source and its parts not", [] {}, "trap '' XFSZ; ulimit -f 70; ", 1,
       "STUDENT.Pas: the source could not be written: TorvaneRecords.pas could not be written: the file would be "
       "larger than allowed (File too large)"},
      {"a link in the unit's place", [] { EXPECT_EQ(symlink("STUDENT.Pas", "TorvaneRecords.pas"), 0); }, "", 1,
       "STUDENT.Pas: the source could not be written: TorvaneRecords.pas is a symbolic link, which is never "
       "written through"},
      {"the unit's data file unreadable",
       [] {
         std::remove("TorvaneRecords.res");
         EXPECT_EQ(symlink("/proc/self/mem", "TorvaneRecords.res"), 0);
       },
       "", 1, "TorvaneRecords.res could not be read to its end: the disk reported an error (Input/output error)"},
      {"a source the user may not write", [] { WriteFile("STUDENT.Pas", kOld), chmod("STUDENT.Pas", 0444); },
       AsUser(), 1, "STUDENT.Pas may not be written: Permission denied"},
      {"a folder the user may not read", [] { chmod(".", 0333); }, AsUser(), 1,
       "the current folder cannot be read: Permission denied"},
      {"a file name with a folder", [] { WriteFile("d.json", DesignText("Mine", "no/X.Pas")); }, "", 2,
       "PasFName: \"no/X.Pas\" holds a '/', but the source is written in the current folder"},
  };
  for (const Obstacle& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : FilesIn(".")) RemoveTree(f);
    CopyShippedData();
    WriteFile("d.json", DesignText("Mine"));
    ASSERT_EQ(chmod(".", 0777), 0);  // for the ordinary user's cases
    c.plant();
    const RunResult r = RunShell("sh -c " + Quote(c.prefix + kHeadless + " --generate d.json"));
    chmod(".", 0777);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("STUDENT.Pas\n"), std::string::npos) << "no name printed";
  }
  ASSERT_EQ(chmod(".", 0700), 0);
}

TEST_F(GenerateEdges, ALockHeldTooLongIsSaid) {
  CopyShippedData();
  InitDataStruc();
  SetText(PasFName, "STUDENT.Pas");
  const FolderLock other(".", 0);
  ASSERT_TRUE(other.Held());
  // Another open of the folder holds the lock as another process would.
  SetGenerationLockWait(20);
  EXPECT_FALSE(GenerateSourceFiles());
  SetGenerationLockWait(10000);
  EXPECT_EQ(LastGenerationFailure().File, "the current folder");
  EXPECT_NE(LastGenerationFailure().Why.find("another generation in it did not end within"), std::string::npos)
      << LastGenerationFailure().Why;
  EXPECT_FALSE(FileExists("STUDENT.Pas"));
}

TEST_F(GenerateEdges, ADumpBeforeTheFirstKeyIsTheDesignTheRunStartsFrom) {
  CopyShippedData();
  ASSERT_EQ(RunShell(kHeadless + " -k '<dump first.json><Enter><Esc>'").status, 0);
  InitDataStruc();
  EXPECT_EQ(ReadFile("first.json"), ModelToJson()) << "the defaults, not an empty model";
  const std::string mine = DesignText("Mine");
  WriteFile("d.json", mine);
  ASSERT_EQ(RunShell(kHeadless + " -k '<dump first.json><Enter><Esc>' d.json").status, 0);
  EXPECT_EQ(ReadFile("first.json"), mine);
  Design d;
  std::string error;
  EXPECT_EQ(ReadDesignFile("first.json", &d, &error), DesignRead::kRead) << error;
}

TEST_F(GenerateEdges, AnEmptyFileNameKeepsTheDesignsName) {
  CopyShippedData();
  for (const char* name : {"<Enter>", "<Esc>", "<Backspace><Enter>", "no/X<Enter>"}) {
    SCOPED_TRACE(name);
    WriteFile("d.json", DesignText("Mine"));
    const RunResult r = RunShell(kHeadless + " -k " + Quote(std::string(kToFileName) + name) + " d.json");
    // An empty name asks for no source; a name with a folder is one that could not be written.
    EXPECT_EQ(r.status, std::strchr(name, '/') ? 1 : 0) << r.out;
    EXPECT_FALSE(FileExists("STUDENT.Pas")) << "no source for an empty name";
    EXPECT_FALSE(FileExists("no")) << "none in another folder";
    Design d;
    std::string error;
    ASSERT_EQ(ReadDesignFile("d.json", &d, &error), DesignRead::kRead) << error;
    EXPECT_STREQ(d.PasFName, "STUDENT.Pas");
    EXPECT_EQ(RunShell(kHeadless + " --generate d.json").status, 0) << "the next --generate still works";
    std::remove("STUDENT.Pas");
  }
  // A name typed is the design's name from then on.
  WriteFile("d.json", DesignText("Mine"));
  ASSERT_EQ(RunShell(kHeadless + " -k " + Quote(std::string(kToFileName) + "OTHER<Enter>") + " d.json").status, 0);
  EXPECT_TRUE(FileExists("OTHER.Pas"));
  Design d;
  std::string error;
  ASSERT_EQ(ReadDesignFile("d.json", &d, &error), DesignRead::kRead) << error;
  EXPECT_STREQ(d.PasFName, "OTHER.Pas");
}
