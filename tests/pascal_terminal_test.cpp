// Generated programs in a real terminal (a pseudo-terminal under script): the designed colours reach the
// terminal as escape codes, bright backgrounds included, and the terminal is left as it was found.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/screen_test.h"
#include "tests/pascal_support.h"

namespace {
// The escape code that selects foreground fg on background bg: 30-37 and 40-47 for the dark colours,
// 90-97 and 100-107 for the bright ones, in the terminal's own order of the eight hues.
std::string Sgr(int fg, int bg) {
  const char hue[] = "04261537";
  return std::string("\x1b[0;") + (fg > 7 ? "9" : "3") + hue[fg & 7] + ";" + (bg > 7 ? "10" : "4") + hue[bg & 7] +
         "m";
}
}  // namespace

using PascalTerminal = ScreenTest;

TEST_F(PascalTerminal, SixteenColoursAndTheTerminalRestored) {
  ASSERT_TRUE(pascal::FpcPresent()) << "fpc (Debian fp-compiler) is needed";
  EXPECT_EQ(Sgr(0, 8), "\x1b[0;30;100m");
  EXPECT_EQ(Sgr(15, 9), "\x1b[0;97;104m");
  EXPECT_EQ(Sgr(6, 12), "\x1b[0;33;101m");
  // menu, text, border, border text, background: every colour is a background somewhere.
  const int designs[][5] = {{0, 15, 1, 14, 2}, {3, 12, 4, 11, 5},  {6, 9, 7, 8, 8},
                            {9, 6, 10, 5, 11}, {12, 3, 13, 2, 14}, {15, 0, 8, 7, 0}};
  std::vector<std::string> sources;
  for (int i = 0; i < 6; ++i) {
    const std::string dir = dir_ + "/c" + std::to_string(i);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    CopyShippedData();
    pascal::Design d;
    d.modules = "V";
    d.fields = {{"Name", "String", "Name"}};
    for (int k = 0; k < 5; ++k) d.colours[k] = designs[i][k];
    pascal::Apply(d);
    SetText(PasFName, "COL.Pas");
    GenerateCode();
    sources.push_back(dir + "/COL.Pas");
    WriteFile("keys.txt", "1\n 1\n");  // View all, a key, View all again; the end of input ends it
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  const std::vector<std::string> failed = pascal::CompileAll(sources);
  ASSERT_TRUE(failed.empty()) << failed.front();
  int status = -1;
  pascal::Shell("for d in c0 c1 c2 c3 c4 c5; do (cd $d && timeout 60 script -q -e -c './COL < keys.txt' "
                "typescript > /dev/null) & done; wait",
                &status);
  ASSERT_EQ(status, 0);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("design " + std::to_string(i));
    const int* c = designs[i];
    const std::string out = ReadFile(dir_ + "/c" + std::to_string(i) + "/typescript");
    const std::size_t enter = out.find("\x1b[?1049h");
    ASSERT_NE(enter, std::string::npos) << "the program draws on a screen of its own";
    EXPECT_NE(out.find(Sgr(c[1], c[4]), enter), std::string::npos) << "text on the background";
    EXPECT_NE(out.find(Sgr(c[3], c[2]), enter), std::string::npos) << "border text on the border";
    EXPECT_NE(out.find(Sgr(c[1], c[0]), enter), std::string::npos) << "menu text on the menu";
    EXPECT_NE(out.find("0 records in all", enter), std::string::npos);
    // Attributes reset and the old screen back, after everything the program drew.
    const std::size_t leave = out.rfind("\x1b[0m\x1b[?1049l");
    ASSERT_NE(leave, std::string::npos);
    EXPECT_EQ(out.find("\x1b[", leave + 12), std::string::npos) << "nothing drawn after the screen is left";
  }
}
