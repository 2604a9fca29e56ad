// A program renamed in the design takes in the user's changes to the old name's file, which stays as it
// was, also when they conflict with the redesign; a name with a file or a base of its own does not.
#include "codegen/regenerate.h"
#include "core/merge_base.h"
#include "tests/support/screen_test.h"

namespace {
const std::string kBase = "program P;\nbegin\n  Writeln('Hello');\n  Writeln;\n  Writeln('Bye');\nend.\n";
}  // namespace

using MergeRename = ScreenTest;

TEST_F(MergeRename, TheOldNamesChangesGoIntoTheNewName) {
  struct Case {
    const char* what;
    std::string mine, made;
    Outcome outcome;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"apart", ReplacedOnce(kBase, "'Hello'", "'Hi'"), ReplacedOnce(kBase, "'Bye'", "'Goodbye'"), Outcome::kMerged,
       {"NEW.Pas: merged with your changes to OLD.Pas", "OLD.Pas stays as it was"}},
      {"in conflict", ReplacedOnce(kBase, "'Bye'", "'See you'"), ReplacedOnce(kBase, "'Bye'", "'Goodbye'"),
       Outcome::kConflicts,
       {"NEW.Pas: 1 conflict: see the marked lines", "with your changes to OLD.Pas, which stays as it was"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = dir_ + "/" + c.what;
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    MergeBases = {MadeBase("OLD.Pas", kBase)};
    WriteFile("OLD.Pas", c.mine);
    EXPECT_TRUE(WriteMerging({{"NEW.Pas", c.made}}));
    ASSERT_EQ(LastOutcomes().size(), 1u);
    EXPECT_EQ(LastOutcomes()[0].What, c.outcome);
    EXPECT_EQ(OutcomeLines(LastOutcomes()[0]), c.lines);
    EXPECT_EQ(ReadFile("OLD.Pas"), c.mine);
    EXPECT_EQ(FilesIn("."), (std::vector<std::string>{"NEW.Pas", "OLD.Pas"})) << "nothing kept aside: OLD.Pas is";
    ASSERT_EQ(MergeBases.size(), 2u);
    EXPECT_EQ(MergeBases[0].Name, "OLD.Pas") << "the old name's base stays, for a rename back";
    EXPECT_EQ(MergeBases[0].Source, kBase);
    EXPECT_EQ(MergeBases[1].Name, "NEW.Pas");
    if (c.outcome == Outcome::kMerged) {
      EXPECT_EQ(ReadFile("NEW.Pas"), ReplacedOnce(c.made, "'Hello'", "'Hi'"));
      EXPECT_EQ(MergeBases[1].Source, c.made);
    } else {
      // The base merged from stays the new name's, with what the design made pending.
      EXPECT_NE(ReadFile("NEW.Pas").find("<<<<<<< NEW.Pas (yours)\n  Writeln('See you');\n"), std::string::npos);
      EXPECT_EQ(MergeBases[1].Source, kBase);
      EXPECT_EQ(MergeBases[1].Pending, c.made);
    }
  }
  ASSERT_EQ(chdir(dir_.c_str()), 0);
}

TEST_F(MergeRename, ANameWithAFileOrABaseOfItsOwnTakesNothingFromAnother) {
  MergeBases = {MadeBase("OLD.Pas", kBase), MadeBase("NEW.Pas", kBase)};
  WriteFile("OLD.Pas", ReplacedOnce(kBase, "'Hello'", "'Hi'"));
  EXPECT_TRUE(WriteMerging({{"NEW.Pas", kBase}}));
  EXPECT_EQ(LastOutcomes()[0].What, Outcome::kWritten);
  EXPECT_EQ(ReadFile("NEW.Pas"), kBase) << "its own base: written as made";
  // Another folder's base is no rename either.
  std::remove("NEW.Pas");
  MergeBases = {MadeBase("OLD.Pas", kBase)};
  MergeBases[0].Folder = "../elsewhere";
  EXPECT_TRUE(WriteMerging({{"NEW.Pas", kBase}}));
  EXPECT_EQ(LastOutcomes()[0].What, Outcome::kWritten);
  EXPECT_TRUE(LastOutcomes()[0].From.empty());
}
