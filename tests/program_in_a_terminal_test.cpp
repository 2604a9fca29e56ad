// The written program in a real terminal (tmux, UTF-8), built for Linux and run as it is, and built for
// Windows and run under Wine: the main menu at every height down to 12 lines, every key of the line
// editor and the menu, accented letters typed and in the design's own texts, and a wide table at 40
// columns.
#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "tests/pascal_support.h"
#include "tests/support/files.h"
#include "tests/support/screen_test.h"
#include "tests/windows_support.h"

namespace {

struct System {
  const char* what;
  bool windows;
};

void PrintTo(const System& s, std::ostream* os) { *os << s.what; }

const System kSystems[] = {{"Linux", false}, {"Windows", true}};

const char kMenu[] = "Enter your choice :";

// The lines of a screen, each trimmed of the spaces around it.
std::vector<std::string> Lines(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) {
    const std::size_t a = line.find_first_not_of(' '), b = line.find_last_not_of(' ');
    lines.push_back(a == std::string::npos ? "" : line.substr(a, b - a + 1));
  }
  return lines;
}

// The letters of a UTF-8 text, one string each: the terminal's columns.
std::vector<std::string> Letters(const std::string& text) {
  std::vector<std::string> letters;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0) n = 4; else if (c >= 0xE0) n = 3; else if (c >= 0xC0) n = 2;
    letters.push_back(text.substr(i, n));
    i += n;
  }
  return letters;
}

// The column (counted in letters, from 0) where `what` starts on the screen's first line that shows it; -1
// when none does.
int ColumnOf(const std::string& screen, const std::string& what) {
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(what);
    if (at != std::string::npos) return static_cast<int>(Letters(line.substr(0, at)).size());
  }
  return -1;
}

// The column (in letters, from 0) where `what` starts on the first line that begins with `row`; -1 when
// no such line shows it.
int ColumnIn(const std::string& screen, const std::string& row, const std::string& what) {
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(what);
    if (line.rfind(row, 0) == 0 && at != std::string::npos) return static_cast<int>(Letters(line.substr(0, at)).size());
  }
  return -1;
}

// A data file of forty records, R1 to R40 with the ages 1 to 40, for a design of a Name of the given
// length and an Age.
std::string FortyRecords(int length) {
  std::string file = "Torvane records\tsingle linked list\tName:String:" + std::to_string(length) + " Age:Integer:0\n";
  for (int i = 1; i <= 40; ++i) file += "+\tR" + std::to_string(i) + "\t" + std::to_string(i) + "\n";
  return file;
}

// Whether `screen` has a line that begins with `start`.
bool HasLine(const std::string& screen, const std::string& start) {
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(start, 0) == 0) return true;
  return false;
}

class ProgramInATerminal : public ScreenTest, public ::testing::WithParamInterface<System> {
 protected:
  // Writes NAME.Pas from d into dir_/NAME, builds it for the system, and returns the command that runs
  // it in that folder.
  std::string Build(const std::string& name, const pascal::Design& d) {
    const std::string missing = windows::Missing();
    if (!missing.empty()) {
      ADD_FAILURE() << "missing:" << missing;
      return "";
    }
    const std::string source = pascal::GenerateIn(dir_, name, d);
    if (!GetParam().windows) {
      const std::vector<std::string> failed = pascal::CompileAll({source});
      if (!failed.empty()) ADD_FAILURE() << failed.front();
      return "./" + name;
    }
    std::string log;
    if (!windows::CrossCompile(source, &log)) {
      ADD_FAILURE() << log;
      return "";
    }
    const std::string prefix = windows::WinePrefix(&log);
    if (prefix.empty()) ADD_FAILURE() << log;
    return windows::WineCommand(prefix, name + ".exe");
  }
  // Home and End as the terminal sends them: tmux's own (ESC [ 1 ~, ESC [ 4 ~) reach a Windows program
  // under Wine as no key at all, so there they are typed as xterm, VTE terminals and Windows Terminal
  // send them.
  void Home(windows::Terminal& term, const std::string& w) {
    if (GetParam().windows) {
      term.Type(w, "\x1b[H");
    } else {
      term.Press(w, "Home");
    }
  }
  void End(windows::Terminal& term, const std::string& w) {
    if (GetParam().windows) {
      term.Type(w, "\x1b[F");
    } else {
      term.Press(w, "End");
    }
  }
};

// Waits until the window shows `shows`; the failure names what was typed last and shows the screen.
::testing::AssertionResult Shows(windows::Terminal& term, const std::string& w, const std::string& shows,
                                 const std::string& after, int timeout_ms = 60000) {
  if (term.WaitFor(w, shows, timeout_ms)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "after " << after << " no \"" << shows << "\" on\n"
                                       << term.Text(w) << windows::Processes();
}

// Types keys ('\n' presses Enter), then waits until the window shows `shows`.
::testing::AssertionResult Step(windows::Terminal& term, const std::string& w, const std::string& keys,
                                const std::string& shows, int timeout_ms = 60000) {
  term.Keys(w, keys);
  return Shows(term, w, shows, "typing " + keys, timeout_ms);
}

const char* const kEntries[] = {"1. Add New", "2. View", "3. Modify", "4. Print", "5. Delete", "6. About", "7. Quit"};

// The title, each entry, the prompt and the author line on a line of its own at every height from 12
// lines: fewer blank lines where the terminal is short.
TEST_P(ProgramInATerminal, TheMainMenuFitsEveryHeightWithOneItemALine) {
  pascal::Design d;
  d.modules = "AVMPDB";
  d.fields = {{"Name", "String", "Name", 20}};
  const std::string run = Build("MENU", d);
  ASSERT_FALSE(run.empty() || HasFailure());
  windows::Terminal term(80, 25);
  // One at a time: a second copy in the folder would be turned away.
  for (int h : {12, 13, 14, 15, 18, 25}) {
    const std::string w = "h" + std::to_string(h);
    SCOPED_TRACE(std::to_string(h) + " lines");
    term.Start(w, dir_ + "/MENU", run, 40, h);
    ASSERT_TRUE(Shows(term, w, kMenu, "the start"));
    const std::string screen = term.Text(w);
    const std::vector<std::string> lines = Lines(screen);
    auto on_a_line_of_its_own = [&lines](const std::string& item) {
      return std::count(lines.begin(), lines.end(), item) == 1;
    };
    EXPECT_TRUE(on_a_line_of_its_own("A Skeleton Program")) << screen;
    for (const char* e : kEntries) EXPECT_TRUE(on_a_line_of_its_own(e)) << e << "\n" << screen;
    EXPECT_TRUE(on_a_line_of_its_own(kMenu)) << screen;
    // Title, seven entries, prompt and author take ten lines: the blank lines give way first.
    EXPECT_TRUE(on_a_line_of_its_own("(c) The Torvane Project 2026")) << "the author line\n" << screen;
    EXPECT_EQ(term.KeysUntilEnd(w, "7"), 0) << term.Text(w);
  }
}

// Left, Right, Home, End, Delete and Backspace edit an answer anywhere in it, as in any terminal line;
// Tab is no character of an answer. What the screen shows is the answer kept.
TEST_P(ProgramInATerminal, TheLineEditorTakesEveryKey) {
  pascal::Design d;
  d.modules = "AV";  // 1 Add New, 2 View, 3 Quit
  d.fields = {{"Name", "String", "Name", 30}, {"Age", "Integer", "Age"}};
  const std::string run = Build("KEYS", d);
  ASSERT_FALSE(run.empty() || HasFailure());
  windows::Terminal term(80, 25);
  term.Start("keys", dir_ + "/KEYS", run);
  const std::string w = "keys";
  ASSERT_TRUE(Shows(term, w, kMenu, "the start"));
  ASSERT_TRUE(Step(term, w, "1", "Name :"));
  term.Type(w, "world");
  Home(term, w);
  term.Type(w, "hello ");
  End(term, w);
  term.Type(w, "!");
  term.Press(w, "Left Left DC");   // "hello worl!", before the !
  term.Press(w, "Left BSpace");    // "hello wol!", before the l
  term.Type(w, "X");               // "hello woXl!"
  term.Press(w, "Tab Right");
  ASSERT_TRUE(Shows(term, w, "Name : hello woXl!", "the edits", 15000));
  term.Press(w, "Enter");
  ASSERT_TRUE(Shows(term, w, "Age :", "Enter"));
  term.Type(w, "3");
  term.Press(w, "BSpace");
  ASSERT_TRUE(Step(term, w, "42\n", "Record 1 has been added."));
  ASSERT_TRUE(Step(term, w, " ", kMenu));
  ASSERT_TRUE(Step(term, w, "2hello woXl!\n", "1 record holds hello woXl!."));
  EXPECT_NE(term.Text(w).find("1     hello woXl!"), std::string::npos) << term.Text(w);
  EXPECT_NE(term.Text(w).find("42"), std::string::npos) << term.Text(w);
  ASSERT_TRUE(Step(term, w, " ", kMenu));
  EXPECT_EQ(term.KeysUntilEnd(w, "3"), 0) << term.Text(w);
}

// Esc gives up Add New, stops View's pages, and leaves the main menu; the other keys mean nothing there.
TEST_P(ProgramInATerminal, EscGivesUpAnAnswerStopsThePagesAndLeavesTheMenu) {
  pascal::Design d;
  d.modules = "AV";
  d.fields = {{"Name", "String", "Name", 30}, {"Age", "Integer", "Age"}};
  const std::string run = Build("ESC", d);
  ASSERT_FALSE(run.empty() || HasFailure());
  // Forty records, more than a page of 25 lines holds.
  WriteFile(dir_ + "/ESC/ESC.dat", FortyRecords(30));
  windows::Terminal term(80, 25);
  const std::string w = "esc";
  term.Start(w, dir_ + "/ESC", run);
  ASSERT_TRUE(Shows(term, w, kMenu, "the start"));
  ASSERT_TRUE(Step(term, w, "1", "Name :"));
  term.Type(w, "abc");
  term.Press(w, "Escape");
  // Where a key is not taken, the test goes on with the keys that get the program there.
  if (!Shows(term, w, "Nothing has been added.", "Esc in an answer", 15000)) {
    ADD_FAILURE() << "Esc does not give Add New up";
    term.Keys(w, "\n1\n");
  }
  ASSERT_TRUE(Step(term, w, " ", kMenu));
  term.Keys(w, "2\n");
  ASSERT_TRUE(Shows(term, w, "-- More: press a key, Esc stops --", "View all"));
  term.Press(w, "Escape");
  if (Shows(term, w, " records in all.", "Esc in the pager", 15000)) {
    EXPECT_EQ(term.Text(w).find("R40 "), std::string::npos) << "the pages stopped\n" << term.Text(w);
  } else {
    ADD_FAILURE() << "Esc does not stop the pages";
    for (int page = 0; page < 4 && !term.WaitFor(w, " records in all.", 3000); ++page) term.Type(w, " ");
  }
  ASSERT_TRUE(Step(term, w, " ", kMenu));
  // Keys that mean nothing in the menu leave it as it is.
  term.Press(w, "Up Down Left Right DC Tab BSpace");
  Home(term, w);
  End(term, w);
  EXPECT_EQ(term.WaitForEnd(w, 2000), -1) << "the program ended on a key that means nothing\n" << term.Text(w);
  EXPECT_TRUE(Step(term, w, " ", kMenu));
  term.Press(w, "Escape");
  const int status = term.WaitForEnd(w, 15000);
  EXPECT_EQ(status, 0) << "Esc leaves the menu\n" << term.Text(w);
  if (status == -1) term.KeysUntilEnd(w, "3");
}

// The design's texts in code page 437 (as the wizard keeps them) show as the letters the wizard showed,
// and typed letters are letters: Backspace takes a whole one, a Char field takes one, and a table's
// columns stay in line. The letters are the same after a restart.
TEST_P(ProgramInATerminal, AccentedLettersTypedAndInTheDesignsTexts) {
  pascal::Design d;
  d.modules = "AV";
  d.title = "Caf\x82 M\x81ller";              // Café Müller
  d.fields = {{"Name", "String", "Pr\x82nom", 10},  // Prénom
              {"Grade", "Char", "Grade"},
              {"Note", "String", "Note", 20}};
  const std::string run = Build("CAFE", d);
  ASSERT_FALSE(run.empty() || HasFailure());
  windows::Terminal term(80, 25);
  const std::string w = "cafe";
  term.Start(w, dir_ + "/CAFE", run);
  ASSERT_TRUE(Shows(term, w, kMenu, "the start"));
  EXPECT_NE(term.Text(w).find("Café Müller"), std::string::npos) << term.Text(w);
  ASSERT_TRUE(Step(term, w, "1", "nom :"));
  EXPECT_NE(term.Text(w).find("Café Müller - Add New"), std::string::npos) << term.Text(w);
  EXPECT_NE(term.Text(w).find("Prénom :"), std::string::npos) << term.Text(w);
  term.Type(w, "Zoé");
  term.Press(w, "BSpace");
  EXPECT_TRUE(Step(term, w, "E", "nom : ZoE", 15000));
  term.Press(w, "Enter");
  ASSERT_TRUE(Shows(term, w, "Grade :", "Enter"));
  EXPECT_TRUE(Step(term, w, "é\n", "Note :", 15000));
  EXPECT_EQ(term.Text(w).find("exactly one character"), std::string::npos) << term.Text(w);
  ASSERT_TRUE(Step(term, w, "Müller\n", "Record 1 has been added."));
  ASSERT_TRUE(Step(term, w, " ", kMenu));
  ASSERT_TRUE(Step(term, w, "1Bob\nB\nStone\n", "Record 2 has been added."));
  ASSERT_TRUE(Step(term, w, " ", kMenu));
  EXPECT_EQ(term.KeysUntilEnd(w, "3"), 0) << term.Text(w);

  // Started again: the letters come back from the data file, and the key finds the name typed.
  const std::string again = "again";
  term.Start(again, dir_ + "/CAFE", run);
  ASSERT_TRUE(Shows(term, again, kMenu, "the start"));
  ASSERT_TRUE(Step(term, again, "2\n", "2 records in all."));
  const std::string screen = term.Text(again);
  EXPECT_NE(screen.find("Prénom"), std::string::npos) << screen;
  for (const char* shown : {"ZoE", "é", "Müller", "Bob", "Stone"})
    EXPECT_GE(ColumnOf(screen, shown), 0) << shown << "\n" << screen;
  // The rows' cells (the title, Café Müller, holds one of them too).
  EXPECT_EQ(ColumnIn(screen, "1 ", "Müller"), ColumnIn(screen, "2 ", "Stone")) << "the Note column in line\n" << screen;
  EXPECT_EQ(ColumnIn(screen, "1 ", "é "), ColumnIn(screen, "2 ", "B ")) << "the Grade column in line\n" << screen;
  EXPECT_GT(ColumnIn(screen, "1 ", "Müller"), 0) << screen;
  ASSERT_TRUE(Step(term, again, " ", kMenu));
  EXPECT_TRUE(Step(term, again, "2ZoE\n", "1 record holds ZoE.", 15000));
  ASSERT_TRUE(Step(term, again, " ", kMenu));
  EXPECT_EQ(term.KeysUntilEnd(again, "3"), 0);
}

// Ten fields at 40 columns: no number is ever cut, on the screen or in the report.
TEST_P(ProgramInATerminal, NumbersAreNeverCutInANarrowTable) {
  pascal::Design d;
  d.modules = "AVP";  // 1 Add New, 2 View, 3 Print, 4 Quit
  d.fields = {{"Tag", "String", "Tag", 10}, {"Small", "Integer", "Small"},   {"Big", "Longint", "Big"},
              {"Year", "Word", "Year"},         {"Huge", "Real", "Huge"},        {"Passed", "Boolean", "Passed"},
              {"Grade", "Char", "Grade"},       {"Text", "String", "Text", 30},  {"Low", "Longint", "Low"},
              {"Part", "Real", "Part"}};
  const std::string run = Build("WIDE", d);
  ASSERT_FALSE(run.empty() || HasFailure());
  windows::Terminal term(40, 25);
  const std::string w = "wide";
  term.Start(w, dir_ + "/WIDE", run);
  ASSERT_TRUE(Shows(term, w, kMenu, "the start"));
  ASSERT_TRUE(Step(term, w, "1Ann\n-32768\n100000\n65535\n1e308\nY\nZ\nsome text\n-2147483648\n-1.5\n",
                   "Record 1 has been added."));
  ASSERT_TRUE(Step(term, w, " ", kMenu));
  ASSERT_TRUE(Step(term, w, "3", "printed to WIDE.txt"));
  ASSERT_TRUE(Step(term, w, " ", kMenu));
  ASSERT_TRUE(Step(term, w, "2\n", "1 record in all."));
  const std::string screen = term.Text(w);
  // The Real as the data file holds it: the shortest text that reads back as the number.
  const std::string file = ReadFile(dir_ + "/WIDE/WIDE.dat");
  const std::size_t line = file.find("\n+\tAnn\t");
  ASSERT_NE(line, std::string::npos) << file;
  std::vector<std::string> cells;
  std::istringstream fields(file.substr(line + 1, file.find('\n', line + 1) - line - 1));
  for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
  ASSERT_EQ(cells.size(), 11u) << file;
  const std::string report = ReadFile(dir_ + "/WIDE/WIDE.txt");
  for (const std::string& number : {std::string("-32768"), std::string("100000"), std::string("65535"), cells[5],
                                    std::string("-2147483648"), std::string("-1.5")}) {
    EXPECT_NE(screen.find(number), std::string::npos) << number << " whole on the screen\n" << screen;
    EXPECT_NE(report.find(number), std::string::npos) << number << " whole in the report\n" << report;
  }
  for (std::size_t at = screen.find('~'); at != std::string::npos; at = screen.find('~', at + 1))
    EXPECT_FALSE(at > 0 && std::isdigit(static_cast<unsigned char>(screen[at - 1]))) << "a number cut\n" << screen;
  ASSERT_TRUE(Step(term, w, " ", kMenu));
  EXPECT_EQ(term.KeysUntilEnd(w, "4"), 0);
}

// Where a table fits by cutting its texts, the texts are cut and the numbers are not: at 40 columns two
// Longints keep their 11 columns and the text gives way, down to 9 letters with its mark. The report
// cuts nothing.
TEST_P(ProgramInATerminal, TextsAreCutBeforeNumbers) {
  pascal::Design d;
  d.modules = "AVP";  // 1 Add New, 2 View, 3 Print, 4 Quit
  d.fields = {{"Name", "String", "Name", 20}, {"Big", "Longint", "Big"}, {"Low", "Longint", "Low"}};
  const std::string run = Build("CUT", d);
  ASSERT_FALSE(run.empty() || HasFailure());
  windows::Terminal term(40, 25);
  const std::string w = "cut";
  term.Start(w, dir_ + "/CUT", run);
  ASSERT_TRUE(Shows(term, w, kMenu, "the start"));
  ASSERT_TRUE(Step(term, w, "1abcdefghijklmnopqrst\n-2147483648\n2147483647\n", "Record 1 has been added."));
  ASSERT_TRUE(Step(term, w, " 3", "printed to CUT.txt"));
  ASSERT_TRUE(Step(term, w, " 2\n", "1 record in all."));
  const std::string screen = term.Text(w);
  EXPECT_TRUE(HasLine(screen, "No.   Name      Big         Low")) << screen;
  EXPECT_TRUE(HasLine(screen, "1     abcdefgh~ -2147483648 2147483647")) << screen;
  EXPECT_TRUE(HasLine(ReadFile(dir_ + "/CUT/CUT.txt"), "1     abcdefghijklmnopqrst -2147483648 2147483647"))
      << ReadFile(dir_ + "/CUT/CUT.txt");
  ASSERT_TRUE(Step(term, w, " ", kMenu));
  EXPECT_EQ(term.KeysUntilEnd(w, "4"), 0) << term.Text(w);
}

// A letter that code page 437 lacks (the euro sign) is not taken: the answer is what the screen shows, and
// the line after it says why; a Char field given only that letter says that it has none.
TEST_P(ProgramInATerminal, ALetterThatCodePage437LacksIsLeftOutAndSaid) {
  pascal::Design d;
  d.modules = "AV";  // 1 Add New, 2 View, 3 Quit
  d.fields = {{"Name", "String", "Name", 10}, {"Mark", "Char", "Mark"}};
  const std::string run = Build("EURO", d);
  ASSERT_FALSE(run.empty() || HasFailure());
  windows::Terminal term(80, 25);
  const std::string w = "euro";
  term.Start(w, dir_ + "/EURO", run);
  ASSERT_TRUE(Shows(term, w, kMenu, "the start"));
  ASSERT_TRUE(Step(term, w, "1", "Name :"));
  term.Type(w, "Zo€é");
  ASSERT_TRUE(Shows(term, w, "Name : Zoé", "a letter the code page lacks", 15000));
  term.Press(w, "Enter");
  ASSERT_TRUE(Shows(term, w, "Mark :", "Enter"));
  EXPECT_NE(term.Text(w).find("  A letter typed was left out: it is not one of code page 437."), std::string::npos)
      << term.Text(w);
  ASSERT_TRUE(Step(term, w, "€\n", "Please type exactly one character."));
  ASSERT_TRUE(Step(term, w, "x\n", "Record 1 has been added."));
  ASSERT_TRUE(Step(term, w, " ", kMenu));
  ASSERT_TRUE(Step(term, w, "2\n", "1 record in all."));
  EXPECT_NE(term.Text(w).find("1     Zoé"), std::string::npos) << term.Text(w);
  ASSERT_TRUE(Step(term, w, " ", kMenu));
  EXPECT_EQ(term.KeysUntilEnd(w, "3"), 0) << term.Text(w);
}

// View pages by the terminal's height now: 16 rows a page at 25 lines, 3 at 12, each page headed by the
// columns again. A record shown as lines is kept whole on a page that can hold it.
TEST_P(ProgramInATerminal, ViewPagesByTheTerminalsHeight) {
  pascal::Design d;
  d.modules = "AV";
  d.fields = {{"Name", "String", "Name", 10}, {"Age", "Integer", "Age"}};
  const std::string run = Build("PAGE", d);
  ASSERT_FALSE(run.empty() || HasFailure());
  WriteFile(dir_ + "/PAGE/PAGE.dat", FortyRecords(10));
  windows::Terminal term(80, 25);
  for (int h : {25, 12}) {
    const int rows = h - 9;
    const std::string w = "p" + std::to_string(h);
    SCOPED_TRACE(std::to_string(h) + " lines");
    term.Start(w, dir_ + "/PAGE", run, 80, h);
    ASSERT_TRUE(Shows(term, w, kMenu, "the start"));
    ASSERT_TRUE(Step(term, w, "2\n", "-- More: press a key, Esc stops --"));
    std::string screen = term.Text(w);
    const std::string last = std::to_string(rows);
    EXPECT_TRUE(HasLine(screen, last + std::string(6 - last.size(), ' ') + "R" + last + " ")) << screen;
    EXPECT_FALSE(HasLine(screen, std::to_string(rows + 1) + " ")) << screen;
    ASSERT_TRUE(Step(term, w, " ", "View (continued)"));
    ASSERT_TRUE(Shows(term, w, "-- More", "the next page"));
    // A later page holds every line but the caption bar, the headings and the two lines below.
    const int more = h - 6;
    screen = term.Text(w);
    EXPECT_TRUE(HasLine(screen, "No.   Name       Age")) << screen;
    EXPECT_TRUE(HasLine(screen, std::to_string(rows + 1) + " ")) << screen;
    EXPECT_TRUE(HasLine(screen, std::to_string(rows + more) + " ")) << screen;
    EXPECT_FALSE(HasLine(screen, std::to_string(rows + more + 1) + " ")) << screen;
    term.Press(w, "Escape");
    ASSERT_TRUE(Shows(term, w, "40 records in all.", "Esc"));
    ASSERT_TRUE(Step(term, w, " ", kMenu));
    EXPECT_EQ(term.KeysUntilEnd(w, "3"), 0) << term.Text(w);
  }

  // Ten fields at 40 columns: each record as eleven lines, two of which a page of 16 lines cannot hold.
  pascal::Design ten;
  ten.modules = "AV";
  for (const char* n : {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"}) ten.fields.push_back({n, "Longint", n});
  const std::string run10 = Build("TEN", ten);
  ASSERT_FALSE(run10.empty());
  std::string add;
  for (int r = 1; r <= 2; ++r) {
    add += "1";
    for (int f = 1; f <= 10; ++f) add += std::to_string(-1000000000 - r * 100 - f) + "\n";
  }
  const std::string w = "ten";
  term.Start(w, dir_ + "/TEN", run10, 40, 25);
  ASSERT_TRUE(Shows(term, w, kMenu, "the start"));
  ASSERT_TRUE(Step(term, w, add.substr(0, add.size() / 2), "Record 1 has been added."));
  ASSERT_TRUE(Step(term, w, " " + add.substr(add.size() / 2), "Record 2 has been added."));
  ASSERT_TRUE(Step(term, w, " 2\n", "-- More"));
  std::string screen = term.Text(w);
  EXPECT_TRUE(HasLine(screen, "No. 1")) << screen;
  EXPECT_TRUE(HasLine(screen, "  F10 : -1000000110")) << screen;
  EXPECT_FALSE(HasLine(screen, "No. 2")) << screen;
  ASSERT_TRUE(Step(term, w, " ", "2 records in all."));
  screen = term.Text(w);
  EXPECT_TRUE(HasLine(screen, "No. 2")) << screen;
  EXPECT_TRUE(HasLine(screen, "  F1  : -1000000201")) << screen;
  EXPECT_TRUE(HasLine(screen, "  F10 : -1000000210")) << screen;
  ASSERT_TRUE(Step(term, w, " ", kMenu));
  EXPECT_EQ(term.KeysUntilEnd(w, "3"), 0) << term.Text(w);
}

INSTANTIATE_TEST_SUITE_P(OnBothSystems, ProgramInATerminal, ::testing::ValuesIn(kSystems), CaseName<System>);

}  // namespace
