// Program names: what the compiler or Windows could not use is refused, in design files (design_file_test)
// and at the file-name dialog, which says why in its error box and asks again.
#include <string>

#include "core/program_name.h"
#include "core/struc.h"
#include "phases/last_internal.h"
#include "tests/support/screen_test.h"

TEST(ProgramName, RefusesWhatTheCompilerOrWindowsCannotUse) {
  struct Case {
    const char* typed;
    const char* why;  // the start of the reason; empty for a name that is taken
  };
  const Case cases[] = {
      {"STUDENT", ""},        {"", ""},             {"a.b", ""},           {"my marks", ""},   {"CONSOLE", ""},
      {"COM10", ""},          {"LPT0", ""},         {"nul_x", ""},         {"Caf\xe9", ""},
      {"-Sd", "begins with '-'"},                   {".hidden", "begins with '.'"},
      {"a\tb", "holds a control character"},        {"a\x7f", "holds a control character"},
      {"a<b", "holds '<'"},   {"a>b", "holds '>'"}, {"C:x", "holds ':'"},  {"a\"b", "holds '\"'"},
      {"a\\b", "holds '\\'"}, {"a|b", "holds '|'"}, {"why?", "holds '?'"}, {"all*", "holds '*'"},
      {"CON", "is a device name on Windows"},       {"prn", "is a device name on Windows"},
      {"Aux", "is a device name on Windows"},       {"nul.x", "is a device name on Windows"},
      {"COM1", "is a device name on Windows"},      {"com9", "is a device name on Windows"},
      {"LPT1", "is a device name on Windows"},      {"lpt9 ", "is a device name on Windows"},
  };
  for (const Case& c : cases) {
    const NameFault f = ProgramNameFault(c.typed);
    EXPECT_EQ(f.Why.rfind(c.why, 0), 0u) << c.typed << ": " << f.Why;
    EXPECT_EQ(f.Why.empty(), c.why[0] == '\0') << c.typed << ": " << f.Why;
    if (!f.Why.empty()) {
      EXPECT_LE(std::string(f.Upper).size(), 30u) << c.typed;
      EXPECT_LE(std::string(f.Lower).size(), 30u) << c.typed;
    }
  }
}

using FileNameDialog = ScreenTest;

TEST_F(FileNameDialog, ANameThatCannotBeUsedIsRefusedWithItsReasonAndAskedAgain) {
  InitDataStruc();
  // The error box waits for a key; the field is then empty again.
  Keys("-Sd<Enter><Space>NUL<Enter><Space>GOOD<Enter>");
  AskSourceFileName();
  EXPECT_STREQ(PasFName, "GOOD.Pas");
  EXPECT_EQ(backend().Failures().size(), 0u);
}
