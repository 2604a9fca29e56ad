// Walks tests/merge_cases/<case>/: the user's file, the file as Torvane last wrote it and as the design
// makes it now, and what generation with a design file must make of them.
//
// Files of a case, read as those of tests/codegen_cases/ are (\xHH is one byte, \\ a backslash, and one
// final line end of the file is not part of its content):
//   base      STUDENT.Pas as Torvane last wrote it, the merge base the design keeps; absent: none kept
//   mine      STUDENT.Pas as the user left it; absent: there is no such file
//   new       STUDENT.Pas as the design makes it now
//   outcome   written | merged | conflicts N | kept aside | refused
//   expected  STUDENT.Pas afterwards; absent when it must stay as the user left it (refused)
// Where the user's file is kept aside (conflicts, kept aside) it must be STUDENT.Pas.mine, byte for byte.
#include <sys/stat.h>
#include <unistd.h>

#include "codegen/regenerate.h"
#include "core/merge_base.h"
#include "tests/support/screen_test.h"

namespace {
const std::string kCases = std::string(TORVANE_SOURCE_DIR) + "/tests/merge_cases";

// A fixture file's content; false when the case has no such file.
bool Fixture(const std::string& dir, const char* name, std::string* content) {
  if (!FileExists(dir + name)) return false;
  *content = DecodeFixture(ReadFile(dir + name));
  return true;
}

const char* OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::kWritten: return "written";
    case Outcome::kMerged: return "merged";
    case Outcome::kConflicts: return "conflicts";
    case Outcome::kSetAside: return "kept aside";
    case Outcome::kBaseEdited: return "base edited";
    case Outcome::kOlderUnit: return "older unit";
    case Outcome::kChanged: return "changed";
    case Outcome::kMarkersLeft: return "refused";
    case Outcome::kNotWritten: return "not written";
  }
  return "?";
}

int MarkerLines(const std::string& text) {
  int n = 0;
  for (std::size_t at = 0; (at = text.find("<<<<<<< ", at)) != std::string::npos; ++at)
    if (at == 0 || text[at - 1] == '\n') ++n;
  return n;
}
}  // namespace

using MergeCases = ScreenTest;

TEST_F(MergeCases, EveryFixtureCaseWritesItsExpectedSource) {
  ForEachFixtureCase(kCases, "outcome", 15, [&](const std::string& name, const std::string& dir) {
    ASSERT_EQ(mkdir(name.c_str(), 0700), 0);
    ASSERT_EQ(chdir(name.c_str()), 0);
    std::string base, mine, made, expected;
    const bool hasBase = Fixture(dir, "base", &base), hasMine = Fixture(dir, "mine", &mine);
    ASSERT_TRUE(Fixture(dir, "new", &made));
    const bool hasExpected = Fixture(dir, "expected", &expected);
    std::string want = DecodeFixture(ReadFile(dir + "outcome"));
    int conflicts = 0;
    if (want.rfind("conflicts ", 0) == 0) {
      conflicts = std::stoi(want.substr(10));
      want = "conflicts";
    }

    MergeBases.clear();
    if (hasBase) MergeBases.push_back(MadeBase("STUDENT.Pas", base));
    const std::vector<MergeBase> before = MergeBases;
    if (hasMine) WriteFile("STUDENT.Pas", mine);
    const bool written = WriteMerging({{"STUDENT.Pas", made}});

    ASSERT_EQ(LastOutcomes().size(), 1u);
    const FileOutcome& got = LastOutcomes()[0];
    EXPECT_EQ(OutcomeName(got.What), want);
    EXPECT_EQ(got.Conflicts, conflicts);
    EXPECT_EQ(written, want != "refused");
    const std::string now = ReadFile("STUDENT.Pas");
    if (hasExpected) {
      EXPECT_EQ(VisibleBytes(now), VisibleBytes(expected));
      EXPECT_EQ(MarkerLines(now), conflicts);
      // After a clean merge the next one starts from what the design makes now, not from the merged
      // file; after a conflict from the old base, with what the design makes now pending.
      ASSERT_EQ(MergeBases.size(), 1u);
      EXPECT_EQ(MergeBases[0].Source, conflicts ? base : made);
      EXPECT_EQ(MergeBases[0].HasPending, conflicts > 0);
      EXPECT_EQ(MergeBases[0].Pending, conflicts ? made : "");
    } else {
      EXPECT_EQ(now, mine) << "the user's file is left as it was";
      EXPECT_TRUE(MergeBases == before);
    }
    const bool keptAside = want == "conflicts" || want == "kept aside";
    EXPECT_EQ(got.Kept, keptAside ? "STUDENT.Pas.mine" : "");
    if (keptAside) {
      EXPECT_EQ(ReadFile("STUDENT.Pas.mine"), mine);
    }
    std::vector<std::string> files = {"STUDENT.Pas"};
    if (keptAside) files.push_back("STUDENT.Pas.mine");
    if (!hasMine && !hasExpected) files.clear();
    EXPECT_EQ(FilesIn("."), files) << "nothing else is written";
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  });
}
