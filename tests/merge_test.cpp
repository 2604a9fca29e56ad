// The merge's own edges that the case table of tests/merge_cases/ does not show: which lines count as
// conflict markers left in a file.
#include <gtest/gtest.h>

#include "codegen/merge.h"

namespace {
struct MarkerCase {
  const char* text;
  bool markers;
};

TEST(ConflictMarkers, OnlyGitsMarkerLinesCount) {
  const MarkerCase cases[] = {
      {"<<<<<<< STUDENT.Pas (yours)\n", true},
      {"begin\n>>>>>>> theirs\nend.\n", true},
      {"|||||||\n", true},
      {"=======\n", true},
      {"=======\r\n", true},  // a file edited on Windows
      {"x\n=======", true},   // the last line, without a line end
      {"<<<<<<<\tmine\n", true},
      {"========\n", false},  // a rule of eight in a comment
      {"{ ======= }\n", false},
      {"  =======\n", false},  // indented: a line of code or comment, not a marker
      {"<<<<<<<mine\n", false},
      {"<<<<<<\n", false},
      {"<<<|||>\n", false},
      {"", false},
  };
  for (const MarkerCase& c : cases) EXPECT_EQ(HasConflictMarkers(c.text), c.markers) << c.text;
}

TEST(ConflictMarkers, AMergeWithConflictsLeavesWhatIsFoundAgain) {
  const MergeResult r = MergeThreeWay("a\n", "b\n", "c\n", {"mine", "base", "new"});
  EXPECT_EQ(r.Conflicts, 1);
  EXPECT_EQ(r.Text, "<<<<<<< mine\nb\n||||||| base\na\n=======\nc\n>>>>>>> new\n");
  EXPECT_TRUE(HasConflictMarkers(r.Text));
  EXPECT_FALSE(HasConflictMarkers(MergeThreeWay("a\nb\nc\n", "a\nb\nC\n", "A\nb\nc\n", {"m", "b", "n"}).Text));
}
}  // namespace
