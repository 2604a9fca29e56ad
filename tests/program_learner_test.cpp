// The written program as a learner changes and builds it: a program built with -gh gives every block of
// memory back, a Char field added by hand starts as a space, Delete and Modify with an empty answer list
// the records to choose from, and the script beside the tools builds the Windows program as the guide
// says.
#include <string>
#include <vector>

#include "tests/pascal_support.h"
#include "tests/support/files.h"
#include "tests/support/screen_test.h"
#include "tests/windows_support.h"

namespace {
using Rows = std::vector<std::vector<std::string>>;

bool Has(const std::string& out, const std::string& s) { return out.find(s) != std::string::npos; }

const char kKey[] = " ";  // where the program waits for any key

class ProgramLearner : public ScreenTest {
 protected:
  // STUDENT in dir_/STUDENT: Name, a String[20] and the key; Age; Grade, a Char; menu 1 Add New, 2 View,
  // 3 Modify, 4 Delete, 5 Quit.
  std::string Build(pascal::Structure s, const std::string& flags = "") {
    pascal::Design d;
    d.structure = s;
    d.modules = "AVMD";
    d.fields = {{"Name", "String", "Name", 20}, {"Age", "Integer", "Age"}};
    const std::string src = pascal::GenerateIn(dir_, "STUDENT", d);
    const std::vector<std::string> failed = pascal::CompileAll({src}, flags);
    EXPECT_TRUE(failed.empty()) << (failed.empty() ? "" : failed.front());
    return src;
  }
  std::string Folder() const { return dir_ + "/STUDENT"; }
  std::string Run(const std::string& keys) {
    int status = -1;
    const std::string out = pascal::RunProgram(Folder(), "STUDENT", keys, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
};

// heaptrc (-gh) counts the blocks not given back at the end: none, for every data structure, also
// after records were added, changed and deleted.
TEST_F(ProgramLearner, EveryBlockOfMemoryIsGivenBackAtTheEnd) {
  for (pascal::Structure s : {pascal::kArray, pascal::kSingle, pascal::kDouble}) {
    SCOPED_TRACE(s);
    RemoveTree(Folder());
    Build(s, "-gh");
    WriteFile(Folder() + "/keys.txt", std::string("1Ann\n20\n") + kKey + "1Bob\n31\n" + kKey + "1Cy\n42\n" + kKey +
                                          "3Bob\n\n32\n" + kKey + "4Ann\nY" + kKey + "5");
    int status = -1;
    // heaptrc writes its count to the file that HEAPTRC names.
    const std::string out =
        pascal::Shell("cd " + Quote(Folder()) + " && HEAPTRC=log=heap.txt timeout 60 ./STUDENT < keys.txt", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(Has(out, "The record has been deleted.")) << out;
    const std::string heap = ReadFile(Folder() + "/heap.txt");
    EXPECT_TRUE(Has(heap, "\n0 unfreed memory blocks : 0\n")) << heap;
  }
}

// A Char field added by hand (the record's line and the description's) starts as a space in the
// records converted to it, never as #0 (shown as '?', kept as \00).
TEST_F(ProgramLearner, ACharFieldAddedByHandStartsAsASpace) {
  const std::string src = Build(pascal::kSingle);
  Run(std::string("1Ann\n20\n") + kKey + "5");
  std::string text = ReadFile(src);
  const std::string field = "    Age : Integer;\n";
  const std::string line = "  Field(R.Age, 'Age', 'Age');\n";
  ASSERT_TRUE(Has(text, field) && Has(text, line)) << text;
  text.replace(text.find(field), field.size(), field + "    Grade : Char;\n");
  text.replace(text.find(line), line.size(), line + "  Field(R.Grade, 'Grade', 'Grade');\n");
  WriteFile(src, text);
  ASSERT_TRUE(pascal::CompileAll({src}).empty());
  const std::string out = Run(std::string(kKey) + "2\n" + kKey + "5");
  EXPECT_TRUE(Has(out, "have been converted")) << out;
  EXPECT_EQ(pascal::TableRows(out), (Rows{{"1", "Ann", "20"}})) << "the Grade a space, no '?'\n" << out;
  EXPECT_TRUE(Has(ReadFile(Folder() + "/STUDENT.dat"), "+\tAnn\t20\t \n")) << ReadFile(Folder() + "/STUDENT.dat");
}

// A field added by hand may be of any common Pascal type: each keeps its whole range, is refused past
// it, and reads back exactly after a restart and a rewrite of the file.
TEST_F(ProgramLearner, AFieldAddedByHandMayBeOfAnyCommonType) {
  const std::string src = Build(pascal::kSingle);
  struct Type {
    const char* type;
    const char* value;  // typed, and as the data file keeps it
    const char* beyond;  // refused, with its hint, before the value is typed
  };
  const Type types[] = {
      {"Byte", "255", "256"}, {"ShortInt", "-128", "-129"}, {"SmallInt", "-32768", "32768"},
      {"Word", "65535", "-1"}, {"Cardinal", "4294967295", "4294967296"},
      {"LongInt", "-2147483648", "2147483648"}, {"Int64", "-9223372036854775808", "9223372036854775808"},
      {"QWord", "18446744073709551615", "18446744073709551616"}, {"Single", "0.1", "1E39"},
      {"Double", "2.5E-300", "1E400"}, {"Real", "-1.25", "x"}, {"Boolean", "Yes", "maybe"}, {"Char", "Z", "ZZ"},
      {"String[5]", "abcde", "abcdef"}};
  std::string text = ReadFile(src);
  const std::string field = "    Age : Integer;\n";
  const std::string line = "  Field(R.Age, 'Age', 'Age');\n";
  ASSERT_TRUE(Has(text, field) && Has(text, line)) << text;
  std::string fields, lines, keys = "1Ann\n20\n", want = "+\tAnn\t20";
  for (const Type& t : types) {
    std::string name = std::string("F") + t.type;
    name = name.substr(0, name.find('['));
    fields += "    " + name + " : " + t.type + ";\n";
    lines += "  Field(R." + name + ", '" + name + "', '" + name + "');\n";
    keys += std::string(t.beyond) + "\n" + t.value + "\n";
    want += std::string("\t") + t.value;
  }
  text.replace(text.find(field), field.size(), field + fields);
  text.replace(text.find(line), line.size(), line + lines);
  WriteFile(src, text);
  const std::vector<std::string> failed = pascal::CompileAll({src});
  ASSERT_TRUE(failed.empty()) << failed.front();
  const std::string out = Run(keys + kKey + "5");
  EXPECT_TRUE(Has(out, "Record 1 has been added.")) << out;
  for (const char* hint : {"Please type a whole number from 0 to 255.", "from -128 to 127.",
                           "from 0 to 18446744073709551615.", "from -9223372036854775808 to 9223372036854775807.",
                           "Please type at most 5 characters."})
    EXPECT_TRUE(Has(out, hint)) << hint << "\n" << out;
  EXPECT_TRUE(Has(ReadFile(Folder() + "/STUDENT.dat"), want + "\n")) << ReadFile(Folder() + "/STUDENT.dat");
  // Read back and written afresh by a change that keeps every value.
  const std::string again = Run("3Ann\n" + std::string(16, '\n') + kKey + "5");
  EXPECT_TRUE(Has(again, "The record has been changed.")) << again;
  EXPECT_FALSE(Has(again, "damaged") || Has(again, "converted")) << again;
  EXPECT_TRUE(Has(ReadFile(Folder() + "/STUDENT.dat"), want + "\n")) << ReadFile(Folder() + "/STUDENT.dat");
}

// Enter alone at Delete's or Modify's question lists every record to choose from, as a design
// without a key does.
TEST_F(ProgramLearner, AnEmptyAnswerAtDeleteOrModifyListsTheRecords) {
  Build(pascal::kSingle);
  Run(std::string("1Ann\n20\n") + kKey + "1Bob\n31\n" + kKey + "5");
  std::string out = Run(std::string("4\n2\nY") + kKey + "2\n" + kKey + "5");
  EXPECT_TRUE(Has(out, "Which one (1 to 2, Enter for none) :")) << out;
  EXPECT_TRUE(Has(out, "The record has been deleted.")) << out;
  EXPECT_EQ(pascal::TableRows(out.substr(out.rfind("Name to look for"))), (Rows{{"1", "Ann", "20"}})) << out;
  // One record: still listed and asked for, as an empty answer names none.
  out = Run(std::string("3\n1\n\n21\n") + kKey + "2\n" + kKey + "5");
  EXPECT_TRUE(Has(out, "Which one (1 to 1, Enter for none) :")) << out;
  EXPECT_TRUE(Has(out, "The record has been changed.")) << out;
  EXPECT_EQ(pascal::TableRows(out.substr(out.rfind("Name to look for"))), (Rows{{"1", "Ann", "21"}})) << out;
  // Enter at the list chooses none.
  out = Run(std::string("4\n\n") + kKey + "5");
  EXPECT_FALSE(Has(out, "The record has been deleted.")) << out;
}

// In a terminal narrower than a message, the message is broken at a word, each line indented as the first.
TEST_F(ProgramLearner, MessagesWrapAtAWordInANarrowTerminal) {
  if (!windows::Missing().empty()) GTEST_SKIP() << windows::Missing();  // tmux
  Build(pascal::kSingle);
  windows::Terminal term(40, 12);
  term.Start("narrow", Folder(), "./STUDENT");
  ASSERT_TRUE(term.WaitFor("narrow", "Enter your choice")) << term.Text("narrow");
  term.Keys("narrow", "1Ann\nx\n");
  ASSERT_TRUE(term.WaitFor("narrow", "to 32767.")) << term.Text("narrow");
  const std::string screen = term.Text("narrow");
  EXPECT_TRUE(Has(screen, "\n  Please type a whole number from\n  -32768 to 32767.")) << screen;
  term.Keys("narrow", "5\n");
  ASSERT_TRUE(term.WaitFor("narrow", "Record 1 has been added.")) << term.Text("narrow");
  EXPECT_EQ(term.KeysUntilEnd("narrow", " 5"), 0) << term.Text("narrow");
}

// tools/fpc-win64.sh, as docs/written-program.md shows it, writes NAME.exe beside NAME.Pas.
TEST_F(ProgramLearner, TheScriptBuildsTheWindowsProgram) {
  if (!windows::Missing().empty()) GTEST_SKIP() << windows::Missing();
  const std::string src = Build(pascal::kSingle);
  int status = -1;
  const std::string out = pascal::Shell(std::string(TORVANE_SOURCE_DIR) + "/tools/fpc-win64.sh " + Quote(src), &status);
  EXPECT_EQ(status, 0) << out;
  const std::string exe = ReadFile(Folder() + "/STUDENT.exe");
  EXPECT_EQ(exe.substr(0, 2), "MZ") << "a Windows program\n" << out;
  EXPECT_TRUE(FileExists(Folder() + "/units-win64/TorvaneRecords.ppu") ||
              FileExists(Folder() + "/units-win64/torvanerecords.ppu")) << out;
}

}  // namespace
