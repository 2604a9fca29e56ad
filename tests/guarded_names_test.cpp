// Guarded names: a design file standing where the compiler, the written program or generation would
// make or read a file is refused, by --generate and in the window, and left as it was.
#include <sys/stat.h>

#include <string>

#include "codegen/code.h"
#include "core/merge_base.h"
#include "core/model_json.h"
#include "core/struc.h"
#include "gui/graphics.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/screen_test.h"

namespace {
const std::string kHeadless = TORVANE_HEADLESS;

std::string StudentDesign() {
  InitDataStruc();
  SetText(PasFName, "STUDENT.Pas");
  return ModelToJson();
}
}  // namespace

using GuardedNames = ScreenTest;

TEST_F(GuardedNames, GenerateRefusesADesignAtAnyFileOfTheProgram) {
  CopyShippedData();
  const char* const kGuarded[] = {
      "STUDENT",          "student",          "STUDENT.exe",      "STUDENT.o",         "Student.PPU",
      "STUDENT.dat",      "STUDENT.txt",      "STUDENT.lck",      "STUDENT.bad",       "STUDENT.bad12",
      "STUDENT.old",      "STUDENT.old3",     "STUDENT.dat.new",  "STUDENT.dat.new9",  "STUDENT.txt.new2",
      "STUDENT.dat.lck",  "TorvaneRecords.ppu", "torvanerecords.o", "Declare.res",     "Module.res",
      "Menus.res",        "TorvaneRecords.res", "RWord.Dic",
  };
  const std::string design = StudentDesign();
  for (const char* name : kGuarded) {
    SCOPED_TRACE(name);
    const std::string keep = FileExists(name) ? ReadFile(name) : "";
    WriteFile(name, design);
    const RunResult r = RunShell(kHeadless + " --generate " + name);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(std::string(name) + ": the design file is also "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("give the design file another name"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(name), design) << "the design is left as it was";
    EXPECT_FALSE(FileExists("STUDENT.Pas")) << "nothing was written";
    if (keep.empty())
      std::remove(name);
    else
      WriteFile(name, keep);
  }
}

TEST_F(GuardedNames, NamesOnlyLikeTheProgramsFilesAndDesignsElsewhereAreTaken) {
  CopyShippedData();
  const std::string design = StudentDesign();
  ASSERT_EQ(mkdir("masters", 0755), 0);
  for (const char* name : {"STUDENT.json", "STUDENTS", "STUDENT.dat.json", "STUDENT.bad.json", "STUDENT.old-x",
                           "masters/STUDENT", "masters/STUDENT.dat", "masters/Declare.res"}) {
    SCOPED_TRACE(name);
    WriteFile(name, design);
    const RunResult r = RunShell(kHeadless + " --generate " + name);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(FileExists("STUDENT.Pas"));
    std::remove("STUDENT.Pas");
  }
}

TEST_F(GuardedNames, TheWindowShowsTheRedPanelAndWritesNothing) {
  CopyShippedData();
  WriteFile("STUDENT.dat", StudentDesign());
  KeepFromGeneration("STUDENT.dat");
  DesignFileInUse = true;
  GenerateCode();
  EXPECT_TRUE(AllOf(185, 225, 475, 235, Red)) << "the panel of a source that could not be written";
  EXPECT_FALSE(FileExists("STUDENT.Pas"));
  EXPECT_NE(LastGenerationFailure().Why.find("is also STUDENT.dat, the data file of the written program"), std::string::npos)
      << LastGenerationFailure().Why;
  KeepFromGeneration("");
}

TEST_F(GuardedNames, TheRunnerEndsWithStatusOneWhenNoSourceWasWritten) {
  CopyShippedData();
  WriteFile("STUDENT", StudentDesign());
  const RunResult r =
      RunShell(kHeadless + " -k '<Enter><Alt+N><Alt+N><Alt+N><Alt+N><Alt+N>STUDENT<Enter>' STUDENT");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("the design file STUDENT is also STUDENT, the program that the compiler makes"), std::string::npos)
      << r.out;
  EXPECT_FALSE(FileExists("STUDENT.Pas"));
  // Without templates, no source either.
  for (const char* t : {"Declare.res", "Module.res", "Menus.res"}) std::remove(t);
  const RunResult bare = RunShell(kHeadless + " -k '<Enter><Alt+N><Alt+N><Alt+N><Alt+N><Alt+N>OTHER<Enter>'");
  EXPECT_EQ(bare.status, 1) << bare.out;
  EXPECT_FALSE(FileExists("OTHER.Pas"));
}
