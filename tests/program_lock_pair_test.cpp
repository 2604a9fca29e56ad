// The Linux and the Windows program of one design in one folder (a folder both systems share, or the
// Windows program under Wine beside the Linux one): whichever starts second finds the first one's lock and
// is turned away, so the two never change the records at once.
#include <string>
#include <vector>

#include "tests/pascal_support.h"
#include "tests/support/files.h"
#include "tests/support/screen_test.h"
#include "tests/windows_support.h"

namespace {

const char kMenu[] = "Enter your choice :";
const char kTurnedAway[] = "Another copy of this program is using CLUB.dat:";

using ProgramLockPair = ScreenTest;

TEST_F(ProgramLockPair, TheLinuxAndTheWindowsProgramTurnEachOtherAway) {
  const std::string missing = windows::Missing();
  ASSERT_TRUE(missing.empty()) << "missing:" << missing;
  pascal::Design d;
  d.modules = "AV";  // 1 Add New, 2 View, 3 Quit
  d.fields = {{"Name", "String", "Name", 20}, {"Age", "Integer", "Age"}};
  const std::string source = pascal::GenerateIn(dir_, "CLUB", d);
  const std::string folder = dir_ + "/CLUB";
  // Both programs beside each other: CLUB and CLUB.exe keep CLUB.dat, locked through CLUB.lck.
  const std::vector<std::string> failed = pascal::CompileAll({source});
  ASSERT_TRUE(failed.empty()) << failed.front();
  std::string log;
  ASSERT_TRUE(windows::CrossCompile(source, &log)) << log;
  ASSERT_TRUE(FileExists(folder + "/CLUB") && FileExists(folder + "/CLUB.exe"));
  const std::string prefix = windows::WinePrefix(&log);
  ASSERT_FALSE(prefix.empty()) << log;
  const std::string linux_run = "./CLUB", windows_run = windows::WineCommand(prefix, "CLUB.exe");

  windows::Terminal term(80, 25);
  struct Order {
    const char *first, *first_run, *second, *second_run;
  };
  const Order orders[] = {{"linux", linux_run.c_str(), "windows", windows_run.c_str()},
                          {"windows", windows_run.c_str(), "linux", linux_run.c_str()}};
  for (const Order& o : orders) {
    SCOPED_TRACE(std::string(o.first) + " first");
    const std::string first = std::string(o.first) + "-first", second = std::string(o.second) + "-second";
    term.Start(first, folder, o.first_run);
    ASSERT_TRUE(term.WaitFor(first, kMenu)) << term.Text(first) << windows::Processes();
    term.Start(second, folder, o.second_run);
    // Turned away, or (the fault) in its menu: whichever the screen shows first, within a minute.
    bool turned_away = false, runs = false;
    for (int i = 0; i < 240 && !turned_away && !runs; ++i) {
      turned_away = term.WaitFor(second, kTurnedAway, 250);
      runs = !turned_away && term.Text(second).find(kMenu) != std::string::npos;
    }
    ASSERT_TRUE(turned_away || runs) << term.Text(second) << windows::Processes();
    if (turned_away) {
      EXPECT_EQ(term.KeysUntilEnd(second, " "), 1) << term.Text(second);
    } else {
      ADD_FAILURE() << "the " << o.second << " program runs beside the " << o.first << " one:\n" << term.Text(second);
      EXPECT_EQ(term.KeysUntilEnd(second, "3"), 0) << term.Text(second);
    }
    EXPECT_EQ(term.KeysUntilEnd(first, "3"), 0) << term.Text(first);
  }
}

}  // namespace
