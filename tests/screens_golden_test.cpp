// Every screen and dialog of a whole run, against pictures checked by eye against the layout.
#include <string>

#include "core/main.h"
#include "gui/graphics.h"
#include "tests/harness.h"

namespace {
// Keys that bring the program to each phase on the typical path.
const std::string kToRec = "<Space>";
const std::string kAge = "<Alt+I>Age<Enter>Student Age<Enter><Down><Down><Enter>";
const std::string kToDat = kToRec + kAge + "<Alt+N>";
const std::string kArray50 = "<Down><Enter><Backspace><Backspace><Backspace>50<Enter>";
const std::string kToMod = kToDat + kArray50 + "<Alt+N>";
const std::string kToScr = kToMod + "<Alt+N>";
const std::string kMenuBlue = "<Down><Down><Down><Down><Down><Down><Enter><Right><Enter>";
const std::string kToSummary = kToScr + kMenuBlue + "<Alt+N>";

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
    {"result written", true, kToSummary + "<Right><Right><Enter>STUDENT<Enter>"},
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
