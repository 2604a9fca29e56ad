// The written program on Windows for real: for each data structure the program generated from the shipped
// templates cross-compiles for 64-bit Windows with no warning and no note, and under Wine, in a terminal,
// shows its main menu in the designed colours, adds a record, lists it, finds it again after a restart,
// turns a second copy away and keeps its records and no lock when killed.
#include <signal.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/screen_test.h"
#include "tests/pascal_support.h"
#include "tests/windows_support.h"

namespace {

struct Case {
  const char* what;
  pascal::Structure structure;
  int colours[5];  // menu, text, border, border text, background
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Bright and dark backgrounds on every case.
const Case kCases[] = {
    {"Array", pascal::kArray, {9, 14, 4, 15, 8}},
    {"SingleList", pascal::kSingle, {12, 1, 10, 5, 3}},
    {"DoubleList", pascal::kDouble, {13, 0, 11, 9, 6}},
};

class WindowsProgram : public ScreenTest, public ::testing::WithParamInterface<Case> {};

// Wine writes text 7 or background 0 now as those colours, now as the terminal's defaults, which are
// 7 on 0 here.
int Text(const windows::Cell& c) { return c.fg < 0 ? 7 : c.fg; }
int Background(const windows::Cell& c) { return c.bg < 0 ? 0 : c.bg; }

// The colours of the first cell of text on the screen, as "fg/bg".
std::string ColoursOf(const windows::Screen& screen, const std::string& text) {
  const std::vector<windows::Cell> cells = windows::Find(screen, text);
  return cells.empty() ? "(not shown)" : std::to_string(Text(cells[0])) + "/" + std::to_string(Background(cells[0]));
}

// The background of the first cell of the row that shows text; -2 when no row does.
int RowStart(const windows::Screen& screen, const std::string& text) {
  for (const std::vector<windows::Cell>& row : screen) {
    std::string line;
    for (const windows::Cell& cell : row) line += cell.ch;
    if (line.find(text) != std::string::npos) return Background(row.front());
  }
  return -2;
}

const char kMenu[] = "Enter your choice :";

// Types keys into the window ('\n' presses Enter), then waits until its screen shows `shows`.
::testing::AssertionResult Step(windows::Terminal& term, const std::string& window, const std::string& keys,
                                const std::string& shows) {
  term.Keys(window, keys);
  if (term.WaitFor(window, shows)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "after " << keys << " no " << shows << " on\n"
                                       << term.Text(window) << windows::Processes();
}

using Rows = std::vector<std::vector<std::string>>;
const Rows kFirst = {{"1", "Lovelace", "36"}};
const Rows kBoth = {{"1", "Lovelace", "36"}, {"2", "Babbage", "79"}};

// View lists all the records, and the program goes back to its menu.
void ExpectListed(windows::Terminal& term, const std::string& window, const Rows& rows) {
  ASSERT_TRUE(Step(term, window, "2", "(Enter lists all) :"));
  ASSERT_TRUE(Step(term, window, "\n", rows.size() == 1 ? "1 record in all" : " records in all"));
  EXPECT_EQ(pascal::TableRows(term.Text(window)), rows) << term.Text(window);
  ASSERT_TRUE(Step(term, window, " ", kMenu));
}

// Add New with a name and an age.
void Add(windows::Terminal& term, const std::string& window, const std::string& name, const std::string& age,
         const std::string& added) {
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"1", "Name :"}, {name + "\n", "Age :"}, {age + "\n", added}, {" ", kMenu}};
  for (const auto& [keys, shows] : steps) ASSERT_TRUE(Step(term, window, keys, shows));
}

std::string Pair(int fg, int bg) { return std::to_string(fg) + "/" + std::to_string(bg); }

TEST_P(WindowsProgram, KeepsItsRecordsAndShowsTheDesignedMenu) {
  const std::string missing = windows::Missing();
  ASSERT_TRUE(missing.empty()) << "missing:" << missing;
  const Case& c = GetParam();
  const std::string parent = dir_;
  pascal::Design d;
  d.structure = c.structure;
  d.arrmax = 20;
  d.modules = "AV";  // 1 Add New, 2 View, 3 Quit
  d.fields = {{"Name", "String", "Name", 20}, {"Age", "Integer", "Age"}};
  for (int k = 0; k < 5; ++k) d.colours[k] = c.colours[k];
  const std::string source = pascal::GenerateIn(parent, "CLUB", d);
  const std::string dir = parent + "/CLUB";

  std::string log;
  ASSERT_TRUE(windows::CrossCompile(source, &log)) << log;
  EXPECT_TRUE(windows::Remarks(log).empty()) << log;
  const std::string prefix = windows::WinePrefix(&log);
  ASSERT_FALSE(prefix.empty()) << log;
  const std::string run = windows::WineCommand(prefix, "CLUB.exe");

  windows::Terminal term(80, 25);
  term.Start("first", dir, run);
  ASSERT_TRUE(term.WaitFor("first", kMenu)) << term.Text("first") << windows::Processes();
  const windows::Screen menu = term.Colours("first");
  EXPECT_EQ(ColoursOf(menu, "A Skeleton Program"), Pair(c.colours[3], c.colours[2])) << "border text on the border";
  EXPECT_EQ(ColoursOf(menu, "1. Add New"), Pair(c.colours[1], c.colours[0])) << "menu text on the menu";
  // The row of the first entry starts outside the menu's box, on the background.
  EXPECT_EQ(RowStart(menu, "1. Add New"), c.colours[4]) << "the background";
  for (const char* entry : {"2. View", "3. Quit"}) EXPECT_NE(term.Text("first").find(entry), std::string::npos);

  // Add a record, list it, quit; start again and list it again.
  Add(term, "first", "Lovelace", "36", "Record 1 has been added");
  ExpectListed(term, "first", kFirst);
  EXPECT_EQ(term.KeysUntilEnd("first", "3"), 0) << term.Text("first");

  term.Start("again", dir, run);
  ASSERT_TRUE(term.WaitFor("again", kMenu)) << term.Text("again");
  ExpectListed(term, "again", kFirst);

  // A second copy in the same folder is turned away while one runs.
  term.Start("second", dir, run);
  ASSERT_TRUE(term.WaitFor("second", "Another copy of this program is using")) << term.Text("second") << windows::Processes();
  EXPECT_EQ(term.KeysUntilEnd("second", " "), 1) << term.Text("second");

  // Killed outright, a copy leaves no lock behind and loses no record it said was added.
  Add(term, "again", "Babbage", "79", "Record 2 has been added");
  ASSERT_EQ(kill(term.Pid("again"), SIGKILL), 0);
  EXPECT_EQ(term.WaitForEnd("again"), 128 + SIGKILL);
  term.Start("after-kill", dir, run);
  ASSERT_TRUE(term.WaitFor("after-kill", kMenu)) << term.Text("after-kill");
  ExpectListed(term, "after-kill", kBoth);
  EXPECT_EQ(term.KeysUntilEnd("after-kill", "3"), 0) << term.Text("after-kill");
}

INSTANTIATE_TEST_SUITE_P(EveryStructure, WindowsProgram, ::testing::ValuesIn(kCases), CaseName<Case>);

// Every colour as a background and as text somewhere: the main menu of six designs, all under Wine at
// once.
TEST_F(WindowsProgram, EveryColourShowsAsDesigned) {
  const std::string missing = windows::Missing();
  ASSERT_TRUE(missing.empty()) << "missing:" << missing;
  // menu, text, border, border text, background
  const int designs[][5] = {{0, 15, 1, 14, 2}, {3, 12, 4, 11, 5},  {6, 9, 7, 8, 8},
                            {9, 6, 10, 5, 11}, {12, 3, 13, 2, 14}, {15, 0, 8, 7, 0}};
  std::vector<std::string> sources;
  for (int i = 0; i < 6; ++i) {
    pascal::Design d;
    d.modules = "V";  // 1 View, 2 Quit
    d.fields = {{"Name", "String", "Name", 20}};
    for (int k = 0; k < 5; ++k) d.colours[k] = designs[i][k];
    sources.push_back(pascal::GenerateIn(dir_, "C" + std::to_string(i), d));
  }
  const std::vector<std::string> failed = windows::CrossCompileAll(sources);
  ASSERT_TRUE(failed.empty()) << failed.front();
  std::string log;
  const std::string prefix = windows::WinePrefix(&log);
  ASSERT_FALSE(prefix.empty()) << log;

  windows::Terminal term(80, 25);
  for (int i = 0; i < 6; ++i) {
    const std::string name = "C" + std::to_string(i);
    term.Start(name, dir_ + "/" + name, windows::WineCommand(prefix, name + ".exe"));
  }
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("design " + std::to_string(i));
    const std::string name = "C" + std::to_string(i);
    const int* c = designs[i];
    ASSERT_TRUE(term.WaitFor(name, kMenu)) << term.Text(name) << windows::Processes();
    const windows::Screen menu = term.Colours(name);
    EXPECT_EQ(ColoursOf(menu, "A Skeleton Program"), Pair(c[3], c[2])) << "border text on the border";
    EXPECT_EQ(ColoursOf(menu, "1. View"), Pair(c[1], c[0])) << "menu text on the menu";
    EXPECT_EQ(RowStart(menu, "1. View"), c[4]) << "the background";
    EXPECT_EQ(term.KeysUntilEnd(name, "2"), 0) << term.Text(name);
  }
}

// What is written for Windows only depends on the structure, the modules and the field types: every
// structure with every subset of modules, 0 to 10 fields of every type, compiles with no warning and no
// note.
using WindowsMatrix = ScreenTest;

TEST_F(WindowsMatrix, EveryStructureAndModuleSubsetCrossCompiles) {
  const std::string missing = windows::Missing();
  ASSERT_TRUE(missing.empty()) << "missing:" << missing;
  const std::string parent = dir_;
  const char* const types[] = {"Boolean", "Char", "Integer", "Longint", "Real", "String", "Word"};
  const int lengths[] = {0, 1, 255, 30};
  const char letters[] = "AVMPDB";
  std::vector<std::string> sources;
  for (pascal::Structure s : {pascal::kArray, pascal::kSingle, pascal::kDouble}) {
    for (int subset = 0; subset < 64; ++subset) {
      pascal::Design d;
      d.structure = s;
      d.arrmax = 1 + subset * 7;
      d.modules.clear();
      for (int i = 0; i < 6; ++i)
        if (subset & (1 << i)) d.modules += letters[i];
      const int count = (subset + 3 * s) % 11;
      std::vector<std::string> names;
      for (int i = 0; i < count; ++i) names.push_back("Field" + std::to_string(i + 1));
      for (int i = 0; i < count; ++i)
        d.fields.push_back({names[i].c_str(), types[(subset + i) % 7], names[i].c_str(), lengths[(subset + i) % 4]});
      d.key = count > 0 ? (subset + s) % count : 0;
      for (int i = 0; i < 5; ++i) d.colours[i] = (subset + s * 5 + i * 3) % 16;
      sources.push_back(pascal::GenerateIn(parent, "W" + std::to_string(s) + "M" + std::to_string(subset), d));
    }
  }
  const std::vector<std::string> failed = windows::CrossCompileAll(sources);
  EXPECT_TRUE(failed.empty()) << failed.size() << " of " << sources.size() << " did not compile; the first:\n"
                              << (failed.empty() ? "" : failed.front());
  for (const std::string& src : sources)
    EXPECT_TRUE(FileExists(src.substr(0, src.size() - 4) + ".exe")) << "no program from " << src;
}

}  // namespace
