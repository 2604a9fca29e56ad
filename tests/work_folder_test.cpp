// tools/work_folder.sh, which makes the working folder of tools/run.sh: the shipped data files are
// copied where their names are missing, and nothing that stands at a name is replaced or written
// through.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/screen_test.h"

using WorkFolder = ScreenTest;

TEST_F(WorkFolder, CopiesOnlyTheMissingDataFilesAndWritesThroughNoLink) {
  const std::string script = std::string(TORVANE_SOURCE_DIR) + "/tools/work_folder.sh";
  const std::string data = std::string(TORVANE_SOURCE_DIR) + "/data/";
  WriteFile("mine.res", "the user's own template\n");
  ASSERT_EQ(mkdir("work", 0755), 0);
  ASSERT_EQ(symlink("../mine.res", "work/Declare.res"), 0);  // the user's own template, by a link
  ASSERT_EQ(symlink("../gone.res", "work/Module.res"), 0);   // a link to nothing
  WriteFile("work/menus.RES", "the user's menus\n");          // another letter case
  const RunResult r = RunShell(script + " work");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "copied RWord.Dic to work\ncopied TorvaneRecords.res to work\n");
  EXPECT_EQ(ReadFile("mine.res"), "the user's own template\n") << "never written through the link";
  char target[64] = {};
  ASSERT_GT(readlink("work/Declare.res", target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "../mine.res");
  ASSERT_GT(readlink("work/Module.res", target, sizeof target - 1), 0);
  EXPECT_FALSE(FileExists("gone.res")) << "nothing made at the end of a dangling link";
  EXPECT_EQ(ReadFile("work/menus.RES"), "the user's menus\n");
  EXPECT_EQ(ReadFile("work/RWord.Dic"), ReadFile(data + "RWord.Dic"));
  EXPECT_EQ(FilesIn("work"),
            (std::vector<std::string>{"Declare.res", "Module.res", "RWord.Dic", "TorvaneRecords.res", "menus.RES"}));
  // A new folder gets every data file; a second run copies nothing.
  EXPECT_EQ(RunShell(script + " fresh/torvane").status, 0);
  EXPECT_EQ(FilesIn("fresh/torvane"), FilesIn(data));
  const RunResult again = RunShell(script + " fresh/torvane");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, "");
}
