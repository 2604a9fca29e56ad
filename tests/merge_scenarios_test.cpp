// Walks the regeneration scenarios of tests/merge_cases/<case>/: a `run` script of commands, as a user
// types them, run by sh in a folder of its own with the shipped data files, and the `transcript` that
// it must print (what the programs print, and each status as the script echoes it).
//
// The script finds the runner as $TORVANE and the typical run's key script as $KEYS.
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/screen_test.h"

namespace {
const std::string kCases = std::string(TORVANE_SOURCE_DIR) + "/tests/merge_cases";
}  // namespace

using MergeScenarios = ScreenTest;

TEST_F(MergeScenarios, EveryScenarioPrintsItsTranscript) {
  ForEachFixtureCase(kCases, "run", 6, [&](const std::string& name, const std::string& dir) {
    const std::string work = dir_ + "/" + name;
    ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
    ASSERT_EQ(chdir(work.c_str()), 0);
    CopyShippedData();
    const RunResult r = RunShell("env -u DISPLAY -u WAYLAND_DISPLAY TORVANE=" + Quote(TORVANE_HEADLESS) +
                                 " KEYS=" + Quote(std::string(TORVANE_SOURCE_DIR) + "/tests/typical_run.keys") +
                                 " sh " + Quote(dir + "run") + " </dev/null 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, ReadFile(dir + "transcript"));
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  });
}
