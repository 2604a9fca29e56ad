// The data fallback folder: lookup after the current folder, the start-up check's marks, the dictionary.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/datafile.h"
#include "gui/backend.h"
#include "phases/chk.h"
#include "phases/rec.h"
#include "tests/support/fallback_folder.h"
#include "tests/support/screen_test.h"
#include "tests/support/pixel_maps.h"

namespace {
// Exercises the search for data files from a work folder, with a share folder beside it as the
// fallback. One test calls the lookup functions directly; the other two reach them through the
// start-up check's marks and the reserved word test on names. Files are written before stepping
// into work, because the paths are relative to the current folder, and each test steps back up at
// its end.
class DataFallback : public FallbackFolderTest {
 protected:
  static std::string ReadAll(std::FILE* f) {
    std::string s;
    // c is an int so that byte 0xFF stays apart from EOF. A null f ends the loop at once and gives
    // "", the text expected for names that can't be located.
    for (int c; f != nullptr && (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    if (f != nullptr) std::fclose(f);
    return s;
  }
};

TEST_F(DataFallback, CurrentFolderFirstThenTheFallback) {
  WriteFile("share/RWord.Dic", "shared dictionary");
  WriteFile("share/declare.RES", "shared declare");
  WriteFile("share/Module.res", "shared module");
  WriteFile("work/module.res", "own module");
  mkdir("share/Menus.res", 0755);  // a folder of the name is no data file there either
  ASSERT_EQ(chdir("work"), 0);
  struct Case {
    const char* name;
    std::string located;
    const char* text;
  };
  // Module.res lies in both folders and the current one wins, so its path has no folder part. The
  // last name does lead to a real file from work, yet a name with a path must not be found.
  const Case cases[] = {
      {"RWord.dic", dir_ + "/share/RWord.Dic", "shared dictionary"},
      {"Declare.Res", dir_ + "/share/declare.RES", "shared declare"},
      {"Module.Res", "module.res", "own module"},
      {"Menus.res", "", ""},
      {"../share/RWord.Dic", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LocateDataFile(c.name), c.located);
    EXPECT_EQ(ReadAll(OpenDataFile(c.name, "rb")), c.text);
    EXPECT_EQ(NotFound(c.name) == 0, !c.located.empty());
  }
  EXPECT_EQ(FindDataFile("RWord.Dic"), "") << "what the program writes never looks at the fallback";
  EXPECT_EQ(OpenDataFile("Module.res", "wb"), nullptr) << "data files are only read";
  EXPECT_EQ(OpenDataFile("Module.res", "r+"), nullptr);
  SetDataFallbackDir("");
  EXPECT_EQ(LocateDataFile("RWord.Dic"), "") << "without a fallback only the current folder counts";
  EXPECT_EQ(ReadAll(OpenDataFile("Module.Res", "r")), "own module");
  ASSERT_EQ(chdir(".."), 0);
}

TEST_F(DataFallback, StartUpCheckMarksFilesFoundInEitherPlace) {
  WriteFile("share/RWord.Dic", "");
  WriteFile("share/Declare.res", "");
  WriteFile("work/Module.res", "");
  ASSERT_EQ(chdir("work"), 0);
  Fill(0);
  EXPECT_THROW(ChkFiles(), ProgramEnd);
  const bool found[] = {true, true, true, false, true};
  const int lineY[] = {195, 210, 225, 240, 255};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Grid(385, lineY[i], 393, lineY[i] + 6), OnBackground(found[i] ? kTickMap : kCrossMap, '9'))
        << "line " << i + 1;
  ASSERT_EQ(chdir(".."), 0);
}

TEST_F(DataFallback, DictionaryInTheFallbackCounts) {
  WriteFile("share/RWord.Dic", "\x02 reserved words\n\nbegin\nend\n");
  ASSERT_EQ(chdir("work"), 0);
  Keys("<Enter>");
  EXPECT_EQ(ValNamePass("Begin"), -3);
  EXPECT_EQ(ValNamePass("Start"), 1);
  // Now inside work, so this lands beside the tests' current folder, not in share. Start turns
  // from accepted to refused within one run, so the dictionary must be looked up afresh; Begin
  // passes because the two dictionaries are not merged.
  WriteFile("RWord.Dic", "\x02 own words\n\nstart\n");
  Keys("<Enter>");
  EXPECT_EQ(ValNamePass("Start"), -3) << "the current folder's dictionary comes first";
  EXPECT_EQ(ValNamePass("Begin"), 1);
  ASSERT_EQ(chdir(".."), 0);
}

}  // namespace
