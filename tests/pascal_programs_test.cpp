// Generated programs compiled with Free Pascal and used for real through their standard input: the
// typical run, every data structure, the data file's safety rules, full arrays and paging.
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>

#include "tests/support/screen_test.h"
#include "tests/pascal_support.h"

namespace {
using pascal::Design;
using pascal::Field;

class PascalPrograms : public ScreenTest {
 protected:
  // Generates NAME.Pas in the folder NAME from d through GenerateCode.
  std::string Generate(const Design& d, const std::string& name) { return pascal::GenerateIn(dir_, name, d); }
  // Compiles the sources; false (with the compiler's words) when one fails.
  ::testing::AssertionResult Compile(const std::vector<std::string>& sources) {
    if (!pascal::FpcPresent()) return ::testing::AssertionFailure() << "fpc (Debian fp-compiler) is needed";
    const std::vector<std::string> failed = pascal::CompileAll(sources);
    if (failed.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failed.front();
  }
  // What the program wrote, its lines joined: a line longer than the 80 columns of a redirected output
  // is broken where it reaches them.
  std::string Run(const std::string& name, const std::string& keys) {
    int status = -1;
    std::string out = pascal::RunProgram(dir_ + "/" + name, name, keys, &status);
    EXPECT_EQ(status, 0) << out;
    out.erase(std::remove(out.begin(), out.end(), '\n'), out.end());
    return out;
  }
  std::string In(const std::string& name, const std::string& file) {
    return ReadFile(dir_ + "/" + name + "/" + file);
  }
};

// Spaces stand where the program waits for any key; in the main menu a space means nothing.
const char kKey[] = "  ";

// Seven fields, one of each type, with names that clash with the language and with the program's own.
const std::vector<Field> kAllTypes = {{"begin", "Boolean", "Passed"}, {"Integer", "Char", "Grade"},
                                      {"Next", "Integer", "Age"},     {"Count", "Longint", "Points"},
                                      {"Result", "Real", "Score"},    {"Data", "String", "Name"},
                                      {"R", "Word", "Year"}};

TEST_F(PascalPrograms, TypicalRun) {
  Design d;
  d.structure = pascal::kArray;
  d.arrmax = 50;
  d.fields = {{"VariableName", "Boolean", "VariableDesc"}, {"Age", "Integer", "Age"}};
  const std::string src = Generate(d, "STUDENT");
  const std::string dir = dir_ + "/STUDENT/";
  const std::string source = ReadFile(src);
  EXPECT_EQ(source, ReadFile(dir + "Declare.tmp") + ReadFile(dir + "ProgMod.tmp") +
                        ReadFile(dir + "Menus.tmp"));
  // The opening comment tells what was designed.
  const std::string head = source.substr(0, source.find('}'));
  for (const char* s : {"VariableName : Boolean", "Age : Integer", "an array of 50 records"})
    EXPECT_NE(head.find(s), std::string::npos) << s;
  EXPECT_NE(source.find("{ The modules of this program, in the order of its main menu:\n"
                        "    Add New\n    View\n    Delete\n    Quit\n}"),
            std::string::npos);
  ASSERT_TRUE(Compile({src}));

  // Menu: 1 Add New, 2 View, 3 Delete, 4 Quit.
  const std::string out = Run("STUDENT", std::string("1Y\nabc\n99999\n23\n") + kKey + "1n\n40\n" + kKey + "2" +
                                             kKey + "3" + "23\nY" + kKey + "4");
  for (const char* s : {"1. Add New", "2. View", "3. Delete", "4. Quit", "Enter your choice :",
                        "A Skeleton Program", kDefaultAuthor, "Please type a whole number from -32768 to 32767",
                        "Record 2 has been added", "VariableDesc : Yes", "Age : 40", "2 records in all",
                        "Record 1 has been deleted"})
    EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
  EXPECT_EQ(out.find("Modify"), std::string::npos);
  EXPECT_TRUE(FileExists(dir + "STUDENT.dat")) << "the data file is named after the program";

  const std::string again = Run("STUDENT", std::string("2") + kKey + "4");
  EXPECT_NE(again.find("1 record in all"), std::string::npos) << again;
  EXPECT_NE(again.find("VariableDesc : No"), std::string::npos) << again;
  EXPECT_NE(again.find("Age : 40"), std::string::npos) << again;
  EXPECT_EQ(again.find("Age : 23"), std::string::npos) << again;
}

TEST_F(PascalPrograms, EveryDataStructureKeepsItsRecords) {
  const char* names[] = {"ARR", "SGL", "DBL"};
  std::vector<std::string> sources;
  for (pascal::Structure s : {pascal::kArray, pascal::kSingle, pascal::kDouble}) {
    Design d;
    d.structure = s;
    d.arrmax = 10;
    d.modules = "AVMPDB";
    d.fields = kAllTypes;
    d.title = "Club 'Members'";
    d.author = "by O'Brien";
    sources.push_back(Generate(d, names[s]));
  }
  ASSERT_TRUE(Compile(sources));
  // Menu: 1 Add New, 2 View, 3 Modify, 4 Print, 5 Delete, 6 About, 7 Quit.
  const std::string first = std::string("1") + "maybe\nY\n" + "AB\nA\n" + "x\n70000\n19\n" + "123456\n" +
                            "1e999\n2.5\n" + "O'Brien\n" + "-1\n2024\n" + kKey;
  const std::string second = std::string("1") + "n\nB\n20\n-7\n3\nSmith\n1999\n" + kKey;
  const std::string third = std::string("1") + "t\nC\n21\n0\n-0.125\nJones\n2000\n" + kKey;
  const std::string modify = std::string("3") + "9\n2\n" + "\n\n22\n\n\nSmithers\n\n" + kKey;
  const std::string rest = std::string("4") + kKey + "5jones\nY" + kKey + "6" + kKey + kKey + "7";
  for (const char* const& name : names) {
    SCOPED_TRACE(name);
    const std::string out = Run(name, first + second + third + modify + rest);
    for (const char* s : {"Please answer Y or N", "Please type exactly one character",
                          "Please type a whole number from -32768 to 32767", "Please type a number",
                          "Please type a whole number from 0 to 65535", "Record 3 has been added",
                          "There is no record 9", "Name [Smith]", "Record 2 has been changed",
                          "3 records printed to", "Name : Jones", "Record 3 has been deleted",
                          "Club 'Members'", "by O'Brien", "Passed", "6. About"})
      EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
    const char* kept[] = {"an array of 10 records", "a single linked list", "a double linked list"};
    EXPECT_NE(out.find(kept[&name - names]), std::string::npos) << out;
    const std::string report = In(name, std::string(name) + ".txt");
    for (const char* s : {"Club 'Members'", "Record 3", "Name : Jones", "Score : -0.125", "3 records in all"})
      EXPECT_NE(report.find(s), std::string::npos) << s << "\n" << report;
    EXPECT_FALSE(FileExists(dir_ + "/" + name + "/" + name + ".dat.new"));

    const std::string again = Run(name, std::string("2") + kKey + "7");
    for (const char* s : {"2 records in all", "Passed : Yes", "Grade : A", "Age : 19", "Points : 123456",
                          "Score : 2.5", "Name : O'Brien", "Year : 2024", "Passed : No", "Grade : B",
                          "Age : 22", "Points : -7", "Score : 3", "Name : Smithers", "Year : 1999"})
      EXPECT_NE(again.find(s), std::string::npos) << s << "\n" << again;
    EXPECT_EQ(again.find("Jones"), std::string::npos) << again;
  }
}

TEST_F(PascalPrograms, DataFileThatDoesNotFitIsKeptAside) {
  Design d;
  d.structure = pascal::kArray;
  d.arrmax = 1;
  d.modules = "AVD";
  d.fields = {{"Name", "String", "Name"}};
  const std::string small = Generate(d, "ONE");
  d.structure = pascal::kDouble;
  const std::string list = Generate(d, "MANY");
  d.arrmax = 0;
  d.structure = pascal::kArray;
  const std::string none = Generate(d, "NONE");
  ASSERT_TRUE(Compile({small, list, none}));

  // A file of another size than a whole number of records: reported, moved aside, never written over.
  WriteFile(dir_ + "/MANY/MANY.dat", "garbage");
  std::string out = Run("MANY", std::string(kKey) + "1Ann\n" + kKey + "4");
  EXPECT_NE(out.find("does not hold records of this program"), std::string::npos) << out;
  EXPECT_NE(out.find("It has been kept as"), std::string::npos) << out;
  EXPECT_EQ(In("MANY", "MANY.bad"), "garbage");
  out = Run("MANY", std::string("1Bob\n") + kKey + "2" + kKey + "4");
  EXPECT_NE(out.find("2 records in all"), std::string::npos) << out;

  // The same records in an array of one: what fits is loaded, the file is kept whole under another name.
  WriteFile(dir_ + "/ONE/ONE.dat", In("MANY", "MANY.dat"));
  out = Run("ONE", std::string(kKey) + "2" + kKey + "1" + kKey + "4");
  EXPECT_NE(out.find("holds more records than fit: 1 record was loaded"), std::string::npos) << out;
  EXPECT_NE(out.find("Name : Ann"), std::string::npos) << out;
  EXPECT_NE(out.find("The array is full: it holds 1 record, no more."), std::string::npos) << out;
  EXPECT_EQ(In("ONE", "ONE.bad"), In("MANY", "MANY.dat"));

  out = Run("NONE", std::string("1") + kKey + "4");
  EXPECT_NE(out.find("has room for no records"), std::string::npos) << out;
  EXPECT_FALSE(FileExists(dir_ + "/NONE/NONE.dat"));
}

TEST_F(PascalPrograms, ViewShowsAScreenfulAtATimeAndEndOfInputEnds) {
  Design d;
  d.structure = pascal::kSingle;
  d.modules = "AV";
  d.fields = {{"Word", "Word", "Number"}};
  const std::string src = Generate(d, "PAGES");
  ASSERT_TRUE(Compile({src}));
  std::string keys;
  for (int i = 1; i <= 30; ++i) keys += "1" + std::to_string(i) + "\n" + kKey;
  // No Quit: the end of the input ends the program, the records already saved.
  std::string out = Run("PAGES", keys);
  EXPECT_NE(out.find("Record 30 has been added"), std::string::npos);
  out = Run("PAGES", std::string("2") + " " + " " + " " + kKey + "3");
  EXPECT_NE(out.find("-- More: press a key, Esc stops --"), std::string::npos) << out;
  EXPECT_NE(out.find("Number : 30"), std::string::npos) << out;
  EXPECT_NE(out.find("30 records in all"), std::string::npos) << out;
}
}  // namespace
