// Regenerating with a design file from the shipped templates: the user's changes to the written program
// and its unit survive a redesign, and the merged program compiles for Linux and Windows and runs with
// them; a conflict keeps the user's file aside, a file with conflicts left in is refused until they are
// resolved.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codegen/code.h"
#include "codegen/regenerate.h"
#include "core/merge_base.h"
#include "core/struc.h"
#include "tests/pascal_support.h"
#include "tests/support/files.h"
#include "tests/support/model.h"
#include "tests/support/screen_test.h"
#include "tests/windows_support.h"

namespace {
// A user's change: the text of the written program replaced by their own.
struct Edit {
  std::string from, to;
};

std::string Applied(std::string source, const std::vector<Edit>& edits) {
  for (const Edit& e : edits) source = ReplacedOnce(source, e.from, e.to);
  return source;
}

// A message of their own, a check of their own and a routine of their own, called from the program.
const std::vector<Edit> kUsersChanges = {
    {"procedure AddNewRecord;\n",
     "{ Mine: a greeting before each new record. }\n"
     "procedure Greet;\nbegin\n  Writeln('  Welcome to the club.');\nend;\n\nprocedure AddNewRecord;\n"},
    {"  StartScreen('Add New');\n", "  StartScreen('Add New');\n  Greet;\n"},
    {"    Writeln('  Nothing has been added.')\n",
     "    Writeln('  Nothing has been added.')\n"
     "  else if R.Age < 0 then\n    Writeln('  An age is never below 0.')\n"},
    {"Writeln('  Record ', RecordCount, ' has been added.')", "Writeln('  Saved as record ', RecordCount, '.')"},
};

class MergeGenerate : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    CopyShippedData();
    DesignFileInUse = true;
  }
  // The typical design: VariableName and Age, an array of 50, Add New, View and Delete.
  void Typical() {
    pascal::Design d;
    d.structure = pascal::kArray;
    d.arrmax = 50;
    d.fields = {{"VariableName", "Boolean", "VariableDesc"}, {"Age", "Integer", "Student Age"}};
    pascal::Apply(d);
    SetText(PasFName, "STUDENT.Pas");
  }
  // The same with a third field, a String, and the Modify module.
  void Redesigned(const char* ageDesc = "Student Age") {
    pascal::Design d;
    d.structure = pascal::kArray;
    d.arrmax = 50;
    d.modules = "AVMD";
    d.fields = {{"VariableName", "Boolean", "VariableDesc"}, {"Age", "Integer", ageDesc}, {"Surname", "String", "Surname", 20}};
    pascal::Apply(d);
    SetText(PasFName, "STUDENT.Pas");
  }
  // Generates as "Give me Source Code Now" does; the source as the design makes it, whatever was merged
  // (after a conflict, the base's pending file).
  // The unit the source uses is listed after it.
  std::string Generate(bool written = true) {
    EXPECT_EQ(GenerateSourceFiles(), written);
    EXPECT_EQ(LastOutcomes().size(), 2u);
    if (LastOutcomes().size() == 2) {
      EXPECT_EQ(LastOutcomes()[1].Name, "TorvaneRecords.pas");
    }
    if (MergeBases.empty()) return "";
    return MergeBases[0].HasPending ? MergeBases[0].Pending : MergeBases[0].Source;
  }
  Outcome What() const { return LastOutcomes().empty() ? Outcome::kNotWritten : LastOutcomes()[0].What; }
};

TEST_F(MergeGenerate, TheUsersChangesSurviveARedesignAndTheProgramCompilesAndRunsWithThem) {
  ASSERT_TRUE(pascal::FpcPresent()) << "fpc (Debian fp-compiler) is needed";
  Typical();
  const std::string first = Generate();
  EXPECT_EQ(What(), Outcome::kWritten);
  ASSERT_EQ(ReadFile("STUDENT.Pas"), first);
  WriteFile("STUDENT.Pas", Applied(first, kUsersChanges));
  // And a prompt of their own in the unit.
  const std::string unit = ReadFile("TorvaneRecords.pas");
  const Edit prompt = {"Write('  Press any key to go on.');", "Write('  Any key goes on.');"};
  WriteFile("TorvaneRecords.pas", Applied(unit, {prompt}));

  Redesigned();
  const std::string made = Generate();
  EXPECT_EQ(What(), Outcome::kMerged);
  EXPECT_EQ(LastOutcomes()[0].Conflicts, 0);
  EXPECT_EQ(LastOutcomes()[1].What, Outcome::kMerged);
  ASSERT_NE(made, first);
  // Exactly the new program with the user's changes in it, and nothing kept aside.
  const std::string merged = ReadFile("STUDENT.Pas");
  EXPECT_EQ(merged, Applied(made, kUsersChanges));
  EXPECT_EQ(ReadFile("TorvaneRecords.pas"), Applied(unit, {prompt}));
  EXPECT_FALSE(FileExists("STUDENT.Pas.mine"));
  EXPECT_FALSE(FileExists("TorvaneRecords.pas.mine"));

  mkdir("linux", 0700);
  mkdir("windows", 0700);
  for (const char* f : {"STUDENT.Pas", "TorvaneRecords.pas"}) {
    WriteFile(std::string("linux/") + f, ReadFile(f));
    WriteFile(std::string("windows/") + f, ReadFile(f));
  }
  const std::vector<std::string> failed = pascal::CompileAll({dir_ + "/linux/STUDENT.Pas"});
  ASSERT_TRUE(failed.empty()) << failed.front();
  // Menu: 1 Add New, 2 View, 3 Modify, 4 Delete, 5 Quit. An age below 0 is turned away by the user's
  // check; the new field is asked for; the user's message says the record is saved.
  int status = -1;
  const std::string out =
      pascal::RunProgram(dir_ + "/linux", "STUDENT", "1y\n-5\nLee\n 1y\n19\nLee\n 5", &status);
  EXPECT_EQ(status, 0) << out;
  for (const char* shown : {"Welcome to the club.", "Surname :", "An age is never below 0.", "Saved as record 1.",
                            "3. Modify", "Any key goes on."})
    EXPECT_NE(out.find(shown), std::string::npos) << shown << " not in\n" << out;

  const std::string missing = windows::Missing();
  ASSERT_TRUE(missing.empty()) << "missing:" << missing;
  std::string log;
  EXPECT_TRUE(windows::CrossCompile(dir_ + "/windows/STUDENT.Pas", &log)) << log;
  EXPECT_TRUE(windows::Remarks(log).empty()) << log;
}

TEST_F(MergeGenerate, AConflictKeepsTheUsersFileAndIsRefusedUntilResolved) {
  Typical();
  const std::string first = Generate();
  // The user names the age their way in the questions; the redesign names it otherwise.
  const Edit mine = {"Field(R.Age, 'Age', 'Student Age');", "Field(R.Age, 'Age', 'Age in years');"};
  const std::string edited = Applied(first, {mine});
  WriteFile("STUDENT.Pas", edited);
  ASSERT_EQ(chmod("STUDENT.Pas", 0640), 0);  // kept from others: so is the copy kept aside
  Redesigned("Age (years)");
  const std::string made = Generate();
  ASSERT_EQ(What(), Outcome::kConflicts);
  EXPECT_EQ(LastOutcomes()[0].Conflicts, 1);
  EXPECT_EQ(LastOutcomes()[0].Kept, "STUDENT.Pas.mine");
  EXPECT_EQ(ReadFile("STUDENT.Pas.mine"), edited);
  struct stat st;
  ASSERT_EQ(stat("STUDENT.Pas.mine", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  const std::string conflicted = ReadFile("STUDENT.Pas");
  const std::string region = "<<<<<<< STUDENT.Pas (yours)\n"
                             "  Field(R.Age, 'Age', 'Age in years');\n"
                             "||||||| STUDENT.Pas (as Torvane last wrote it)\n"
                             "  Field(R.Age, 'Age', 'Student Age');\n"
                             "=======\n"
                             "  Field(R.Age, 'Age', 'Age (years)');\n"
                             "  Field(R.Surname, 'Surname', 'Surname');\n"
                             ">>>>>>> STUDENT.Pas (as the design makes it now)\n";
  EXPECT_NE(conflicted.find(region), std::string::npos) << conflicted;
  // Elsewhere the new design is in: the new field in the record, the new module.
  EXPECT_NE(conflicted.find("    Surname : String[20];\n"), std::string::npos);
  EXPECT_NE(conflicted.find("procedure ModifyRecord;"), std::string::npos);

  // Generating again before the markers are resolved writes nothing at all.
  const std::vector<std::string> files = FilesIn(".");
  const std::vector<MergeBase> bases = MergeBases;
  EXPECT_FALSE(GenerateSourceFiles());
  EXPECT_EQ(What(), Outcome::kMarkersLeft);
  EXPECT_EQ(ReadFile("STUDENT.Pas"), conflicted);
  EXPECT_EQ(FilesIn("."), files);
  EXPECT_TRUE(MergeBases == bases);

  // Resolved the user's way: the next generation keeps it as it is.
  const std::string resolved = Applied(conflicted, {{region,
                                                     "  Field(R.Age, 'Age', 'Age in years');\n"
                                                     "  Field(R.Surname, 'Surname', 'Surname');\n"}});
  WriteFile("STUDENT.Pas", resolved);
  EXPECT_EQ(Generate(), made);
  EXPECT_EQ(What(), Outcome::kMerged);
  EXPECT_EQ(ReadFile("STUDENT.Pas"), resolved);

  // A second conflict keeps the file as it was under the next free name; the first copy stays.
  Redesigned("Years");
  Generate();
  ASSERT_EQ(What(), Outcome::kConflicts);
  EXPECT_EQ(LastOutcomes()[0].Kept, "STUDENT.Pas.mine2");
  EXPECT_EQ(ReadFile("STUDENT.Pas.mine2"), resolved);
  EXPECT_EQ(ReadFile("STUDENT.Pas.mine"), edited);
}

TEST_F(MergeGenerate, WithoutADesignFileAChangedFileIsKeptAsideAndAnUnchangedOneReplaced) {
  DesignFileInUse = false;
  Typical();
  // A file that no stamp names (Torvane never wrote it here) is replaced as it always was.
  WriteFile("STUDENT.Pas", "program Mine;\nbegin\nend.\n");
  EXPECT_TRUE(GenerateSourceFiles());
  EXPECT_TRUE(MergeBases.empty());
  for (const FileOutcome& f : LastOutcomes()) EXPECT_EQ(f.What, Outcome::kWritten) << f.Name;
  EXPECT_EQ(FilesIn("."), (std::vector<std::string>{".torvane.sha256", "Declare.res", "Declare.tmp", "Menus.res",
                                                     "Menus.tmp", "Module.res", "ProgMod.tmp", "RWord.Dic",
                                                     "STUDENT.Pas", "TorvaneRecords.pas", "TorvaneRecords.res"}));
  std::string joined;
  ASSERT_TRUE(JoinParts(&joined));
  EXPECT_EQ(ReadFile("STUDENT.Pas"), joined);
  const std::string unit = ReadFile("TorvaneRecords.pas");
  // The stamp is sha256sum's: it checks the files it names.
  EXPECT_EQ(pascal::Shell("sha256sum -c --quiet .torvane.sha256 && echo ok"), "ok\n");

  // Untouched since: replaced by the redesign without a word.
  Redesigned();
  EXPECT_TRUE(GenerateSourceFiles());
  for (const FileOutcome& f : LastOutcomes()) EXPECT_EQ(f.What, Outcome::kWritten) << f.Name;
  ASSERT_TRUE(JoinParts(&joined));
  EXPECT_EQ(ReadFile("STUDENT.Pas"), joined);

  // Changed by the user, the source and the unit: each kept as .mine before it is replaced, and said.
  const std::string mine = Applied(joined, kUsersChanges);
  const std::string myUnit = ReplacedOnce(unit, "Write('  Press any key to go on.');", "Write('  Go on.');");
  WriteFile("STUDENT.Pas", mine);
  WriteFile("TorvaneRecords.pas", myUnit);
  Typical();
  EXPECT_TRUE(GenerateSourceFiles());
  ASSERT_EQ(LastOutcomes().size(), 2u);
  for (const FileOutcome& f : LastOutcomes()) {
    EXPECT_EQ(f.What, Outcome::kChanged) << f.Name;
    EXPECT_EQ(f.Kept, f.Name + ".mine");
  }
  EXPECT_EQ(OutcomeLines(LastOutcomes()[0]),
            (std::vector<std::string>{"STUDENT.Pas: not as Torvane last wrote it here; written anew",
                                      "your file as it was: STUDENT.Pas.mine"}));
  EXPECT_EQ(ReadFile("STUDENT.Pas.mine"), mine);
  EXPECT_EQ(ReadFile("TorvaneRecords.pas.mine"), myUnit);
  EXPECT_EQ(ReadFile("TorvaneRecords.pas"), unit);
  ASSERT_TRUE(JoinParts(&joined));
  EXPECT_EQ(ReadFile("STUDENT.Pas"), joined);
}
TEST_F(MergeGenerate, TheUsersFileKeptAsideIsWrittenAsEveryFileIs) {
  // Never through a link, never over anything, never under the design file's name, and through a
  // temporary of the program's own, whose leftovers from a killed run are removed.
  Typical();
  const std::string mine = "program Mine;\nbegin\nend.\n";
  WriteFile("STUDENT.Pas", mine);
  WriteFile("users.txt", "the user's notes\n");
  ASSERT_EQ(symlink("nowhere", "STUDENT.Pas.mine"), 0);
  ASSERT_EQ(symlink("users.txt", "student.pas.MINE2"), 0);
  KeepFromGeneration("STUDENT.Pas.mine3");  // a design file that the run has not written yet
  WriteFile(".torvane~STUDENT.Pas.mine4.Ab12Cd", "half a copy");
  Generate();
  KeepFromGeneration("");
  ASSERT_EQ(What(), Outcome::kSetAside);
  EXPECT_EQ(LastOutcomes()[0].Kept, "STUDENT.Pas.mine4");
  EXPECT_EQ(ReadFile("STUDENT.Pas.mine4"), mine);
  EXPECT_NE(ReadFile("STUDENT.Pas"), mine);
  char target[64] = {};
  ASSERT_GT(readlink("STUDENT.Pas.mine", target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "nowhere");
  EXPECT_EQ(ReadFile("users.txt"), "the user's notes\n");
  EXPECT_FALSE(FileExists("STUDENT.Pas.mine3"));
  for (const std::string& f : FilesIn(".")) EXPECT_NE(f.rfind(".torvane~", 0), 0u) << f << " left";
}

TEST_F(MergeGenerate, WhatKeepsTheUsersFileFromBeingReplacedIsSaidAndNothingIsWritten) {
  Typical();
  const std::string mine = "program Mine;\nbegin\nend.\n";
  struct Case {
    const char* what;
    void (*plant)(const std::string& Mine);
    const char* file;
    const char* why;
  };
  const Case cases[] = {
      {"the source is a link",
       [](const std::string& Mine) {
         WriteFile("real.pas", Mine);
         EXPECT_EQ(symlink("real.pas", "STUDENT.Pas"), 0);
       },
       "STUDENT.Pas", "is a symbolic link, which is never written through"},
      {"every name to keep it under is taken",
       [](const std::string& Mine) {
         WriteFile("STUDENT.Pas", Mine);
         for (int n = 1; n <= 999; ++n) WriteFile("STUDENT.Pas.mine" + (n > 1 ? std::to_string(n) : ""), "");
       },
       "STUDENT.Pas", "could not be kept aside before it is replaced: STUDENT.Pas.mine to STUDENT.Pas.mine999 are all taken"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : FilesIn(".")) RemoveTree(f);
    CopyShippedData();
    c.plant(mine);
    const std::vector<std::string> before = FilesIn(".");
    EXPECT_FALSE(GenerateSourceFiles());
    EXPECT_EQ(What(), Outcome::kNotWritten);
    EXPECT_EQ(LastGenerationFailure().File, c.file);
    EXPECT_NE(LastGenerationFailure().Why.find(c.why), std::string::npos) << LastGenerationFailure().Why;
    EXPECT_EQ(ReadFile("STUDENT.Pas"), mine);
    std::vector<std::string> after = FilesIn(".");
    for (const char* part : {"Declare.tmp", "Menus.tmp", "ProgMod.tmp"}) after.erase(std::find(after.begin(), after.end(), part));
    EXPECT_EQ(after, before) << "nothing but the intermediate files, as every generation makes them";
  }
}
}  // namespace
