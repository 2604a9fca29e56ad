// A design is held by one run at a time, and one that changed on disk during a run is not replaced:
// the run's own is kept beside it.
#include <nlohmann/json.hpp>

#include "app/cli.h"
#include "app/design_file.h"
#include "app/design_hold.h"
#include "core/merge_base.h"
#include "core/struc.h"
#include "tests/support/screen_test.h"

using nlohmann::json;
using DesignHold = ScreenTest;

TEST_F(DesignHold, ADesignChangedOnDiskDuringARunIsNotReplaced) {
  InitDataStruc();
  std::string error;
  ASSERT_TRUE(SaveDesignFile("class.json", &error)) << error;
  std::optional<Design> start;
  ASSERT_TRUE(OpenDesign("torvane", "class.json", &start));
  // Meanwhile an editor (or another run) writes it.
  json theirs = json::parse(ReadFile("class.json"));
  theirs["ScrItem"]["TitleTxt"] = "Their Title";
  WriteFile("class.json", theirs.dump());
  const std::string onDisk = ReadFile("class.json");
  testing::internal::CaptureStderr();
  EXPECT_EQ(KeepDesign("torvane", "class.json", start), kExitDesignUnsaved);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "torvane: the design could not be written to class.json: it changed on disk since this run read it "
            "(another run, or an editor), so it was not replaced; this run's design is kept beside it as "
            "class.json.ours\n");
  EXPECT_EQ(ReadFile("class.json"), onDisk);
  EXPECT_EQ(json::parse(ReadFile("class.json.ours"))["ScrItem"]["TitleTxt"], "A Skeleton Program");
  // A run that reads it again writes it back as ever; a design that appeared since it was found
  // missing is no more replaced than one that changed.
  ASSERT_TRUE(OpenDesign("torvane", "class.json", &start));
  EXPECT_EQ(KeepDesign("torvane", "class.json", start), kExitOk);
  EXPECT_EQ(json::parse(ReadFile("class.json"))["ScrItem"]["TitleTxt"], "Their Title");
  ASSERT_TRUE(OpenDesign("torvane", "new.json", &start));
  WriteFile("new.json", onDisk);
  testing::internal::CaptureStderr();
  EXPECT_EQ(KeepDesign("torvane", "new.json", start), kExitDesignUnsaved);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("kept beside it as new.json.ours\n"), std::string::npos);
  EXPECT_EQ(ReadFile("new.json"), onDisk);
  // The runner's own dump to the design's name is this run's writing, not another's.
  ASSERT_TRUE(OpenDesign("torvane", "dumped.json", &start));
  std::string why;
  ASSERT_TRUE(DumpRunDesign("dumped.json", start, &why)) << why;
  EXPECT_EQ(KeepDesign("torvane", "dumped.json", start), kExitOk);
  DesignFileInUse = false;
  MergeBaseFolder = ".";
}

TEST_F(DesignHold, BasesBelongToTheFolderSeenFromTheDesign) {
  ASSERT_EQ(mkdir("designs", 0700), 0);
  ASSERT_EQ(mkdir("out", 0700), 0);
  ASSERT_EQ(mkdir("out/sub", 0700), 0);
  EXPECT_EQ(FolderFromDesign("class.json"), ".");
  EXPECT_EQ(FolderFromDesign(dir_ + "/class.json"), ".");
  EXPECT_EQ(FolderFromDesign("designs/class.json"), "..");
  ASSERT_EQ(chdir("out/sub"), 0);
  EXPECT_EQ(FolderFromDesign("../../designs/class.json"), "../out/sub");
  EXPECT_EQ(FolderFromDesign("../class.json"), "sub");
  ASSERT_EQ(chdir(dir_.c_str()), 0);
}
