// What the written program takes as input and writes as output, through piped input: numbers in plain
// decimal only, answers too long refused and never cut, a `\` kept through a restart, every row of View
// written when its output is no terminal, the report's pages of exactly 54 records, texts that read well
// for a design with no fields, a text emptied in Modify, the keys of the line editor as terminals send
// them, the letters of code page 437 read and written as UTF-8, and the screen sent whole before each
// wait.
#include <iconv.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/pascal_support.h"
#include "tests/support/files.h"
#include "tests/support/screen_test.h"

namespace {
using Rows = std::vector<std::vector<std::string>>;

bool Has(const std::string& out, const std::string& s) { return out.find(s) != std::string::npos; }

int Count(const std::string& out, const std::string& s) {
  int n = 0;
  for (std::size_t at = out.find(s); at != std::string::npos; at = out.find(s, at + 1)) ++n;
  return n;
}

const char kKey[] = " ";  // where the program waits for any key

class ProgramInput : public ScreenTest {
 protected:
  void Build(const std::string& name, const pascal::Design& d) {
    const std::vector<std::string> failed = pascal::CompileAll({pascal::GenerateIn(dir_, name, d)});
    ASSERT_TRUE(failed.empty()) << failed.front();
  }
  std::string Run(const std::string& name, const std::string& keys) {
    int status = -1;
    const std::string out = pascal::RunProgram(dir_ + "/" + name, name, keys, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  // Run in the locale named (LC_ALL).
  std::string RunIn(const std::string& locale, const std::string& name, const std::string& keys) {
    const std::string dir = dir_ + "/" + name;
    WriteFile(dir + "/keys.txt", keys);
    int status = -1;
    const std::string out = pascal::Shell("cd " + Quote(dir) + " && LC_ALL=" + locale + " timeout 60 ./" + name +
                                          " < keys.txt", &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
};

// Bytes of code page 437 as UTF-8, by the C library's table.
std::string Utf8Of437(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  std::string in = bytes, out(bytes.size() * 4, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && il == 0;
  iconv_close(cd);
  return ok ? out.substr(0, out.size() - ol) : "";
}

pascal::Design Fields(const std::string& modules, std::vector<pascal::Field> fields) {
  pascal::Design d;
  d.modules = modules;
  d.fields = std::move(fields);
  return d;
}

// A whole number is a sign and digits: Pascal's $ (hexadecimal), & (octal) and % (binary) prefixes and
// C's 0x are refused with the message that says what is expected, in every whole-number type and in a
// Real.
TEST_F(ProgramInput, NumbersArePlainDecimalOnly) {
  Build("NUM", Fields("AV", {{"Name", "String", "Name", 10},
                             {"Age", "Integer", "Age"},
                             {"Points", "Longint", "Points"},
                             {"Year", "Word", "Year"},
                             {"Score", "Real", "Score"}}));
  const char* const prefixed[] = {"$12", "&17", "%101", "0x1F"};
  std::string keys;
  for (const char* p : prefixed) {
    keys += std::string("1") + (p[0] == '0' ? "hex" : p[0] == '$' ? "dollar" : p[0] == '&' ? "amp" : "pct") + "\n";
    for (int field = 0; field < 4; ++field) keys += std::string(p) + "\n7\n";
    keys += kKey;
  }
  const std::string out = Run("NUM", keys + "1sign\n+7\n-7\n+7\n7\n" + kKey + "2\n" + kKey + "3");
  EXPECT_EQ(pascal::TableRows(out), (Rows{{"1", "dollar", "7", "7", "7", "7"},
                                          {"2", "amp", "7", "7", "7", "7"},
                                          {"3", "pct", "7", "7", "7", "7"},
                                          {"4", "hex", "7", "7", "7", "7"},
                                          {"5", "sign", "7", "-7", "7", "7"}}))
      << out;
  EXPECT_EQ(Count(out, "Please type a whole number from -32768 to 32767."), 4) << out;
  EXPECT_EQ(Count(out, "Please type a whole number from -2147483648 to 2147483647."), 4) << out;
  EXPECT_EQ(Count(out, "Please type a whole number from 0 to 65535."), 4) << out;
  EXPECT_EQ(Count(out, "Please type a number, for example 12 or -3.75 or 1.5E10."), 4) << out;
}

// An answer longer than a String[255] takes is refused as any answer too long, not cut to fit.
TEST_F(ProgramInput, AnAnswerLongerThan255IsRefusedNotCut) {
  Build("LONG", Fields("AP", {{"Name", "String", "Name", 10}, {"Note", "String", "Note", 255}}));
  const std::string out = Run("LONG", "1Ann\n" + std::string(300, 'x') + "\nshort\n" + kKey + "2" + kKey + "3");
  EXPECT_TRUE(Has(out, "Please type at most 255 characters.")) << out;
  EXPECT_TRUE(Has(out, "Record 1 has been added.")) << out;
  EXPECT_EQ(pascal::TableRows(ReadFile(dir_ + "/LONG/LONG.txt")), (Rows{{"1", "Ann", "short"}}));
}

// A `\` in a text is kept through the data file: after a restart, and after the file has been written
// afresh, the text reads as it was typed, and the key finds it.
TEST_F(ProgramInput, ABackslashReadsBackAfterARestart) {
  Build("BACK", Fields("AVD", {{"Name", "String", "Name", 20}, {"Age", "Integer", "Age"}}));
  Run("BACK", std::string("1C:\\new\\x\n5\n") + kKey + "1Other\n6\n" + kKey + "4");
  std::string out = Run("BACK", std::string("2C:\\new\\x\n") + kKey + "4");
  EXPECT_TRUE(Has(out, "1 record holds C:\\new\\x.")) << out;
  EXPECT_EQ(pascal::TableRows(out), (Rows{{"1", "C:\\new\\x", "5"}})) << out;
  // Deleting the other record writes the file afresh.
  Run("BACK", std::string("3Other\nY") + kKey + "4");
  out = Run("BACK", std::string("2\n") + kKey + "4");
  EXPECT_EQ(pascal::TableRows(out), (Rows{{"1", "C:\\new\\x", "5"}})) << out;
  EXPECT_TRUE(Has(ReadFile(dir_ + "/BACK/BACK.dat"), "\n+\tC:\\5Cnew\\5Cx\t5\n")) << "the data file escapes the \\";
}

// When its output is not a terminal (a file, a pipe), View writes every row and takes no key for paging.
TEST_F(ProgramInput, ViewWritesEveryRowWhenItsOutputIsNoTerminal) {
  Build("PAGE", Fields("AV", {{"Name", "String", "Name", 10}, {"Age", "Integer", "Age"}}));
  std::string adds;
  for (int i = 1; i <= 100; ++i) adds += "1R" + std::to_string(i) + "\n" + std::to_string(i) + "\n" + kKey;
  Run("PAGE", adds + "3");
  // The keys after View's own: what a pager would take for its keys.
  const std::string out = Run("PAGE", std::string("2\n") + kKey + "2\n" + kKey + "3");
  const Rows rows = pascal::TableRows(out);
  ASSERT_EQ(rows.size(), 200u) << "two Views of 100 rows\n" << out;
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i], (std::vector<std::string>{std::to_string(i % 100 + 1), "R" + std::to_string(i % 100 + 1),
                                                 std::to_string(i % 100 + 1)}));
  EXPECT_FALSE(Has(out, "-- More")) << out;
}

// The report holds 54 records a page: a form feed follows the 54th row at once, and each page has the
// heading lines and its number.
TEST_F(ProgramInput, TheReportHoldsExactly54RecordsAPage) {
  Build("REP", Fields("AP", {{"Name", "String", "Name", 10}}));  // 1 Add New, 2 Print, 3 Quit
  int added = 0;
  for (int total : {54, 55, 108, 109}) {
    SCOPED_TRACE(std::to_string(total) + " records");
    std::string keys;
    for (; added < total; ++added) keys += "1R" + std::to_string(added + 1) + "\n" + kKey;
    Run("REP", keys + "2" + kKey + "3");
    const std::string report = ReadFile(dir_ + "/REP/REP.txt");
    std::vector<std::string> pages;
    for (std::size_t start = 0;;) {
      const std::size_t ff = report.find('\f', start);
      pages.push_back(report.substr(start, ff == std::string::npos ? std::string::npos : ff - start));
      if (ff == std::string::npos) break;
      start = ff + 1;
    }
    ASSERT_EQ(pages.size(), static_cast<std::size_t>((total + 53) / 54)) << report;
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const int first = static_cast<int>(p) * 54 + 1, last = std::min(total, first + 53);
      const std::string& page = pages[p];
      EXPECT_EQ(page.rfind("A Skeleton Program\n(c) The Torvane Project 2026\nPrinted ", 0), 0u) << page;
      EXPECT_TRUE(Has(page.substr(0, page.find('\n', page.find("Printed "))), "   Page " + std::to_string(p + 1)))
          << page;
      Rows expected;
      for (int r = first; r <= last; ++r) expected.push_back({std::to_string(r), "R" + std::to_string(r)});
      EXPECT_EQ(pascal::TableRows(page), expected);
      ASSERT_TRUE(!page.empty() && page.back() == '\n') << page;
      const std::string last_line = page.substr(page.rfind('\n', page.size() - 2) + 1);
      if (p + 1 < pages.size()) {
        EXPECT_EQ(pascal::TableRows(last_line), (Rows{{std::to_string(last), "R" + std::to_string(last)}}))
            << "the form feed follows the page's last row at once: " << last_line;
      } else {
        EXPECT_EQ(last_line, "In all: " + std::to_string(total) + " records.\n");
      }
    }
  }
}

// A design with no fields: every module runs, and no text has an empty place where a field's name
// would stand.
TEST_F(ProgramInput, TextsReadWellForADesignWithNoFields) {
  Build("NONE", Fields("AVMPDB", {}));  // 1 Add New ... 6 About, 7 Quit
  // With no key, Modify and Delete list every record to choose from: Enter chooses none.
  const std::string out = Run("NONE", std::string("1") + kKey + "2\n" + kKey + "3\n" + kKey + "4" + kKey + "5x\n\n" +
                                          kKey + "6" + kKey + "7");
  EXPECT_TRUE(Has(out, "Record 1 has been added.")) << out;
  EXPECT_TRUE(Has(out, "1 record in all.")) << out;
  EXPECT_TRUE(Has(out, "1 record printed to NONE.txt.")) << out;
  EXPECT_FALSE(std::regex_search(out, std::regex("(^|\n) *(to look for|of the record to)"))) << out;
  EXPECT_FALSE(Has(out, "found by ,")) << out;
  EXPECT_FALSE(std::regex_search(out, std::regex("these fields:\\s*\n\\s*They are found by"))) << out;
  EXPECT_TRUE(Has(out, "This program keeps records that have no fields.\n")) << out;
  EXPECT_TRUE(Has(out, "There is no record x in the list.")) << out;
}

// Modify keeps a field for an empty answer and empties a text for a lone -, as its prompt says; a - is
// no number, and Add New keeps a - as it is.
TEST_F(ProgramInput, ADashAloneEmptiesATextInModify) {
  Build("DASH", Fields("AVM", {{"Name", "String", "Name", 10},
                               {"Note", "String", "Note", 20},
                               {"Age", "Integer", "Age"}}));  // 1 Add New, 2 View, 3 Modify, 4 Quit
  const std::string out = Run("DASH", std::string("1Ann\nhello\n7\n") + kKey + "1Bob\n-\n8\n" + kKey +
                                          "3Ann\n\n-\n-\n9\n" + kKey + "2\n" + kKey + "4");
  EXPECT_TRUE(Has(out, "Enter alone keeps\n  the one in brackets; - alone empties a text.")) << out;
  EXPECT_TRUE(Has(out, "  Note [hello] : -\n")) << out;
  EXPECT_TRUE(Has(out, "  Age [7] : -\n  Please type a whole number from -32768 to 32767.\n")) << out;
  EXPECT_TRUE(Has(out, "The record has been changed.")) << out;
  EXPECT_EQ(pascal::TableRows(out), (Rows{// Modify: the record found
                                          {"1", "Ann", "hello", "7"},
                                          // View all
                                          {"1", "Ann", "9"}, {"2", "Bob", "-", "8"}}))
      << out;
  EXPECT_TRUE(Has(ReadFile(dir_ + "/DASH/DASH.dat"), "\n+\tAnn\t\t9\n+\tBob\t-\t8\n"));
}

// The keys of the line editor as terminals send them, read from piped input as from a terminal: Home and
// End as tmux and the Linux console (Esc [ 1 ~, Esc [ 4 ~), xterm (Esc [ H, Esc [ F, Esc O H, Esc O F) and
// rxvt (Esc [ 7 ~, Esc [ 8 ~) send them, Delete (Esc [ 3 ~), the arrows with Ctrl held (Esc [ 1 ; 5 D),
// DEL and BS as Backspace; Up, Down and a function key change nothing. An Esc that is no sequence gives
// the answer up at once, the byte after it being the next key.
TEST_F(ProgramInput, TheLineEditorTakesTheKeysOfEveryTerminal) {
  Build("SEQ", Fields("AV", {{"Name", "String", "Name", 30}}));  // 1 Add New, 2 View, 3 Quit
  struct Case {
    const char* keys;
    const char* kept;
  } const cases[] = {
      {"world\x1b[1~hello-\x1b[4~!", "hello-world!"},
      {"world\x1b[Hhello-\x1b[F!", "hello-world!"},
      {"world\x1bOHhello-\x1bOF!", "hello-world!"},
      {"world\x1b[7~hello-\x1b[8~!", "hello-world!"},
      {"abcd\x1b[D\x1b[D\x1b[3~", "abd"},
      {"abcd\x1b[1;5D\x1b[1;5DX\x1b[C\x1b[CY", "abXcdY"},
      {"abc\x7f\x08" "d", "ad"},
      {"ab\x1b[A\x1b[B\x1bOP\x1b[15~c", "abc"},
  };
  std::string keys;
  for (const Case& c : cases) keys += std::string("1") + c.keys + "\n" + kKey;
  // The x after the Esc is the key that the program then waits for.
  const std::string out = Run("SEQ", keys + "1lost\x1bx" + "2\n" + kKey + "3");
  Rows want;
  for (const Case& c : cases) want.push_back({std::to_string(want.size() + 1), c.kept});
  EXPECT_EQ(pascal::TableRows(out), want) << out;
  EXPECT_TRUE(Has(out, "Nothing has been added.")) << out;
  // Piped output: each item of the menu on a line of its own, the answers written as they were given.
  EXPECT_TRUE(Has(out, "3. Quit\n")) << out;
  EXPECT_TRUE(Has(out, "Enter your choice :\n")) << out;
  EXPECT_TRUE(Has(out, "  Name : hello-world!\n")) << out;
}

// Every letter of code page 437 (bytes 128 to 255) shows as its UTF-8 where the locale is UTF-8, on the
// screen and in the report, and typed as UTF-8 it is kept as its byte; the data file holds it as UTF-8. In
// another locale the letters show as ?, and typed UTF-8 is left out, with the reason said; so is a letter
// that the code page lacks (the euro sign), and a Char field then says why it has no letter.
TEST_F(ProgramInput, TheLettersOfCodePage437ReadAndShowAsUtf8) {
  Build("CP", Fields("AVP", {{"Name", "String", "Name", 64}, {"Mark", "Char", "Mark"}}));  // 1 Add, 2 View, 3 Print
  std::string low, high;
  for (int b = 128; b < 192; ++b) low += static_cast<char>(b);
  for (int b = 192; b < 256; ++b) high += static_cast<char>(b);
  ASSERT_FALSE(Utf8Of437(low + high).empty()) << "iconv has no CP437";
  WriteFile(dir_ + "/CP/CP.dat", "Torvane records UTF-8\tsingle linked list\tName:String:64 Mark:Char:0\n+\t" +
                                     Utf8Of437(low) + "\t" + Utf8Of437("\x82") + "\n");
  std::string out = RunIn("C.UTF-8", "CP", "1" + Utf8Of437(high) + "\n" + Utf8Of437("\x81") + "\n" + kKey + "2\n" +
                                               kKey + "3" + kKey + "4");
  EXPECT_TRUE(Has(out, "Record 2 has been added.")) << out;
  EXPECT_EQ(pascal::TableRows(out),
            (Rows{{"1", Utf8Of437(low), Utf8Of437("\x82")}, {"2", Utf8Of437(high), Utf8Of437("\x81")}}))
      << out;
  EXPECT_TRUE(Has(ReadFile(dir_ + "/CP/CP.dat"), "\n+\t" + Utf8Of437(high) + "\t" + Utf8Of437("\x81") + "\n"))
      << "the typed letters as UTF-8";
  EXPECT_EQ(pascal::TableRows(ReadFile(dir_ + "/CP/CP.txt")), pascal::TableRows(out)) << "the report as the screen";
  EXPECT_FALSE(Has(out, "left out")) << out;

  // Not UTF-8: ? for each letter; typed UTF-8, and the euro sign in UTF-8, left out; both said once with
  // the cause, the terminal's character set, not code page 437 (which has é).
  out = RunIn("C", "CP", "1Zo" + Utf8Of437("\x82") + "\n\xe2\x82\xac\nZ\n" + kKey + "2\n" + kKey + "4");
  EXPECT_EQ(pascal::TableRows(out), (Rows{{"1", std::string(64, '?'), "?"}, {"2", std::string(64, '?'), "?"},
                                          {"3", "Zo", "Z"}}))
      << out;
  const std::string charset = "  A letter typed was left out: the terminal cannot give it to the program.\n"
                              "  Its character set is ASCII (the locale C); a UTF-8 locale has every letter.\n";
  EXPECT_EQ(Count(out, charset), 2) << out;
  EXPECT_FALSE(Has(out, "it is not one of code page 437")) << out;
  EXPECT_TRUE(Has(out, "  Mark : \n" + charset + "  Please type exactly one character.\n")) << out;
  EXPECT_EQ(Count(out, "  Each ? stands for a letter that the terminal cannot show: its character set\n"
                       "  is ASCII (the locale C). In a UTF-8 locale every letter shows.\n  Press any key"), 1)
      << out;
  out = RunIn("C.UTF-8", "CP", std::string("1Euro\n\xe2\x82\xac\n") + kKey + "4");
  EXPECT_TRUE(Has(out, "A letter typed was left out: it is not one of code page 437.\n"
                       "  Please type exactly one character.")) << out;
}

// Texts typed into NAME.Pas in an editor that saves UTF-8 show as typed and count as letters: a caption,
// the title, a module's caption and a Writeln of the program's own. A text of code page 437 bytes (as Torvane writes its codes) is taken
// as it is, and a letter that code page 437 lacks shows as ?.
TEST_F(ProgramInput, TextsTypedIntoTheSourceAsUtf8ShowAsTyped) {
  pascal::Design d = Fields("AV", {{"Name", "String", "Name", 10}, {"Town", "String", "Town", 10}});
  const std::string source = pascal::GenerateIn(dir_, "SRC", d);
  std::string text = ReadFile(source);
  auto edit = [&text](const std::string& from, const std::string& to) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text.replace(text.find(from), from.size(), to);
  };
  edit("Field(R.Name, 'Name', 'Name');", "Field(R.Name, 'Name', 'Pr\xc3\xa9nom \xe2\x82\xac');");
  edit("Field(R.Town, 'Town', 'Town');", "Field(R.Town, 'Town', 'Caf'#130);");
  edit("TitleText := 'A Skeleton Program';", "TitleText := 'M\xc3\xbcller \xe2\x94\x80';");
  edit("StartScreen('View');", "StartScreen('Vue d''ensemble \xc3\xa0 voir');\n  Writeln('  D\xc3\xa9j\xc3\xa0 : ', TitleText);");
  WriteFile(source, text);
  const std::vector<std::string> failed = pascal::CompileAll({source});
  ASSERT_TRUE(failed.empty()) << failed.front();
  const std::string out = RunIn("C.UTF-8", "SRC", "1Zo\xc3\xab\nOslo\n" + std::string(kKey) + "2\n" + kKey + "3");
  EXPECT_TRUE(Has(out, "  Pr\xc3\xa9nom ? : Zo\xc3\xab\n")) << out;
  EXPECT_TRUE(Has(out, "  Caf\xc3\xa9 : Oslo\n")) << out;
  EXPECT_TRUE(Has(out, "M\xc3\xbcller \xe2\x94\x80 - Vue d'ensemble \xc3\xa0 voir")) << out;
  // Written by the program's own Writeln, beside a text of code page 437.
  EXPECT_TRUE(Has(out, "\n  D\xc3\xa9j\xc3\xa0 : M\xc3\xbcller \xe2\x94\x80\n")) << out;
  // Widths count letters: "Prénom ?" (8 letters, 11 bytes in the source) fits the column of 10.
  EXPECT_TRUE(Has(out, "No.   Pr\xc3\xa9nom ?   Caf\xc3\xa9\n----- ---------- ----------\n")) << out;
}

// The screen is written in a few system calls, not one for each Write: it is sent whole before the
// program waits, for the disk or for a key (the input ending here). Each add is sent before its record
// is synced, so that what was typed shows while the disk works, and the whole output arrives.
TEST_F(ProgramInput, TheScreenIsSentWholeBeforeEachWait) {
  Build("FEW", Fields("AV", {{"Name", "String", "Name", 20}, {"Age", "Integer", "Age"}}));
  const int adds = 40;
  std::string keys;
  for (int i = 1; i <= adds; ++i) keys += "1R" + std::to_string(i) + "\n" + std::to_string(i) + "\n" + kKey;
  std::string log;
  int status = -1;
  const std::string out = pascal::RunWithFaults(dir_ + "/FEW", "./FEW", keys + "3",
                                                {"write@1+:pipe:*=pass", "fsync@1+:FEW.dat=pass"}, &log, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(Has(out, "Record 40 has been added.\n  Press any key to go on.")) << out;
  EXPECT_EQ(Count(out, "Enter your choice :"), adds + 1) << out;
  int screen = 0, syncs = 0, sentBeforeSync = 0;
  bool sent = false;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("write ", 0) == 0 && Has(line, " pipe:")) {
      ++screen;
      sent = true;
    } else if (line.rfind("fsync ", 0) == 0 && Has(line, "FEW.dat")) {
      ++syncs;
      sentBeforeSync += sent;
      sent = false;
    }
  }
  EXPECT_EQ(syncs, adds) << log;
  EXPECT_EQ(sentBeforeSync, adds) << "the screen is sent before each record is synced\n" << log;
  EXPECT_LE(screen, 2 * adds + 2) << "the screen in a few writes an add, not one a Write\n" << log;
}

}  // namespace
