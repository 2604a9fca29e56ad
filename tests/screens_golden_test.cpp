// Every screen and dialog of a whole run, against pictures checked by eye against the layout.
#include <string>
#include <vector>

#include "driver/main.h"
#include "gui/graphics.h"
#include "tests/support/screen_test.h"
#include "tests/support/typical_run.h"

namespace {
// The typical run's keys, and its steps inside the phases that the pictures stop in.
const std::vector<std::string>& kTyp = TypicalRun();
const std::string kToRec = TypicalRunUpTo(kTypRecord);
const std::string kToDat = TypicalRunUpTo(kTypStructure);
const std::string kToMod = TypicalRunUpTo(kTypModules);
const std::string kToScr = TypicalRunUpTo(kTypMenu);
const std::string kToSummary = TypicalRunUpTo(kTypSummary);
// A step's keys before the Alt+N that leaves its phase.
std::string Staying(TypicalStep step) {
  const std::string& keys = kTyp[step];
  const std::string leave = "<Alt+N>";
  return keys.size() >= leave.size() && keys.compare(keys.size() - leave.size(), leave.size(), leave) == 0
             ? keys.substr(0, keys.size() - leave.size())
             : keys;
}
const std::string kAge = Staying(kTypRecord);
const std::string kArray50 = Staying(kTypStructure);
const std::string kMenuBlue = Staying(kTypMenu);

struct Case {
  const char* what;  // also the golden picture's name
  bool data;         // the shipped data files in the folder
  std::string keys;  // the run stops where they run out, or at its end
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const Case kCases[] = {
    {"check found", true, ""},
    {"check missing", false, ""},
    {"rec first", true, kToRec},
    {"rec entry name", true, kToRec + "<Alt+I>Ag"},
    {"rec entry type", true, kToRec + "<Alt+I>Age<Enter>Student Age<Enter><Down><Down>"},
    {"rec entry length", true, kToRec + "<Alt+I>Name<Enter>Student Name<Enter><Down><Down><Down><Down><Down><Enter>"},
    {"rec typical", true, kToRec + kAge + "<Down>"},
    {"rec reserved name", true, kToRec + "<Alt+I>begin<Enter>"},
    {"rec blank description", true, kToRec + "<Alt+I>Age<Enter><Enter>"},
    {"dat first", true, kToDat},
    {"dat list type choice", true, kToDat + "<Enter><Right>"},
    {"dat array size", true, kToDat + "<Down><Enter><Backspace>"},
    {"dat array 50", true, kToDat + kArray50},
    {"dat size not numeric", true, kToDat + "<Down><Enter><Backspace>a<Enter>"},
    {"mod first", true, kToMod},
    {"mod toggled", true, kToMod + "<Space><Down><Space><Right>"},
    {"scr first", true, kToScr},
    {"scr title edit", true, kToScr + "<Enter>!"},
    {"scr colour picker", true, kToScr + "<Down><Down><Down><Down><Down><Down><Enter><Right><Down>"},
    {"scr menu blue", true, kToScr + kMenuBlue},
    {"summary first", true, kToSummary},
    {"summary name dialog", true, kToSummary + "<Right><Right><Enter>STUDENT"},
    {"result written", true, kToSummary + kTyp[kTypSummary]},
    {"result aborted", true, kToSummary + "<Alt+N><Enter>"},
};

class Screens : public ScreenTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Screens, MatchTheirPictures) {
  const Case& c = GetParam();
  if (c.data) CopyShippedData();
  Keys(c.keys);
  try {
    TorvaneMain();
  } catch (const ProgramEnd&) {
  }
  EXPECT_EQ(backend().PendingKeys(), 0u);
  EXPECT_TRUE(MatchesGolden(std::string("screen_") + CaseName(::testing::TestParamInfo<Case>(c, 0))));
}
INSTANTIATE_TEST_SUITE_P(EveryScreen, Screens, ::testing::ValuesIn(kCases), CaseName<Case>);
}  // namespace
