// Generated programs compiled with Free Pascal and used for real through their standard input: the
// overview's typical run, every data structure, finding by the search key, string lengths, tables fitted
// to the terminal, paging and the printed report.
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "tests/support/screen_test.h"
#include "tests/pascal_support.h"

namespace {
using pascal::Design;
using pascal::Field;
using Rows = std::vector<std::vector<std::string>>;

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
  // What the program wrote (a redirected output is 80 columns wide and 25 lines high).
  std::string Run(const std::string& name, const std::string& keys) {
    int status = -1;
    std::string out = pascal::RunProgram(dir_ + "/" + name, name, keys, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  std::string In(const std::string& name, const std::string& file) {
    return ReadFile(dir_ + "/" + name + "/" + file);
  }
};

// Spaces stand where the program waits for any key; in the main menu a space means nothing.
const char kKey[] = "  ";

bool Has(const std::string& out, const std::string& s) { return out.find(s) != std::string::npos; }

// Seven fields, one of each type, with names that clash with the language and with the program's own;
// the search key is Name (slot 5).
const std::vector<Field> kAllTypes = {{"begin", "Boolean", "Passed"}, {"Integer", "Char", "Grade"},
                                      {"Next", "Integer", "Age"},     {"Count", "Longint", "Points"},
                                      {"Result", "Real", "Score"},    {"Data", "String", "Name"},
                                      {"R", "Word", "Year"}};

TEST_F(PascalPrograms, OverviewTypicalRun) {
  Design d;
  d.structure = pascal::kArray;
  d.arrmax = 50;
  d.fields = {{"Name", "String", "Student Name", 20}, {"Age", "Integer", "Age"}};
  const std::string src = Generate(d, "STUDENT");
  const std::string dir = dir_ + "/STUDENT/";
  const std::string source = ReadFile(src);
  EXPECT_EQ(source, ReadFile(dir + "Declare.tmp") + ReadFile(dir + "ProgMod.tmp") +
                        ReadFile(dir + "Menus.tmp"));
  // The opening comment tells what was designed.
  const std::string head = source.substr(0, source.find('}'));
  for (const char* s : {"Name : String[20]   (the search key)", "Age : Integer\n", "an array of 50 records",
                        "Its main menu offers Add New, View, Delete, Quit.\n"})
    EXPECT_TRUE(Has(head, s)) << s << "\n" << head;
  EXPECT_TRUE(Has(source, "  TModule = (\n    AddNewModule,\n    ViewModule,\n    DeleteModule,\n    QuitModule);\n"));
  // The record and the description of its fields stand side by side; no name needs '&'.
  EXPECT_TRUE(Has(source, "    Name : String[20];\n    Age : Integer;\n  end;\n"));
  EXPECT_TRUE(Has(source, "  Field(R.Name, 'Name', 'Student Name');\n  Field(R.Age, 'Age', 'Age');\n"
                          "  SearchKey('Name');\n"));
  EXPECT_TRUE(Has(source, "  ArraySize = 50;\n"));
  // What every program shares is in the unit beside it, the shipped one as it stands.
  EXPECT_TRUE(Has(source, "uses\n  SysUtils, TorvaneRecords;\n"));
  for (const char* s : {"AskInteger", "RealText", "FpFlock", "procedure ReadLine", "FieldLayout"})
    EXPECT_FALSE(Has(source, s)) << s;
  EXPECT_EQ(ReadFile(dir + "TorvaneRecords.pas"), ReadFile(std::string(TORVANE_SOURCE_DIR) + "/data/TorvaneRecords.res"));
  ASSERT_TRUE(Compile({src}));

  // Menu: 1 Add New, 2 View, 3 Delete, 4 Quit.
  const std::string out = Run("STUDENT", std::string("1Smith\nabc\n99999\n23\n") + kKey + "1Jones\n40\n" + kKey +
                                             "2\n" + kKey + "3smith\nY" + kKey + "4");
  for (const char* s : {"1. Add New", "2. View", "3. Delete", "4. Quit", "Enter your choice :",
                        "A Skeleton Program", kDefaultAuthor, "Please type a whole number from -32768 to 32767",
                        "Record 2 has been added", "Student Name to look for (Enter lists all) :",
                        "No.   Student Name         Age", "2 records in all", "Student Name of the record to delete :",
                        "Delete this record? (Y/N) Y", "The record has been deleted"})
    EXPECT_TRUE(Has(out, s)) << s << "\n" << out;
  EXPECT_FALSE(Has(out, "Modify"));
  EXPECT_EQ(pascal::TableRows(out),
            (Rows{{"1", "Smith", "23"}, {"2", "Jones", "40"}, {"1", "Smith", "23"}}));
  EXPECT_TRUE(FileExists(dir + "STUDENT.dat")) << "the data file is named after the program";

  const std::string again = Run("STUDENT", std::string("2\n") + kKey + "4");
  EXPECT_TRUE(Has(again, "1 record in all")) << again;
  EXPECT_EQ(pascal::TableRows(again), (Rows{{"1", "Jones", "40"}}));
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
    d.key = 5;
    d.title = "Club 'Members'";
    d.author = "by O'Brien";
    sources.push_back(Generate(d, names[s]));
  }
  // Only a name that is a word of the language is written with '&'.
  const std::string source = ReadFile(sources.front());
  for (const char* s : {"    &begin : Boolean;\n    Integer : Char;\n    Next : Integer;\n",
                        "  Field(R.&begin, 'begin', 'Passed');\n  Field(R.Integer, 'Integer', 'Grade');\n"})
    EXPECT_TRUE(Has(source, s)) << s;
  ASSERT_TRUE(Compile(sources));
  // Menu: 1 Add New, 2 View, 3 Modify, 4 Print, 5 Delete, 6 About, 7 Quit.
  const std::string first = std::string("1") + "maybe\nY\n" + "AB\nA\n" + "x\n70000\n19\n" + "123456\n" +
                            "1e999\n2.5\n" + "O'Brien\n" + "-1\n2024\n" + kKey;
  const std::string second = std::string("1") + "n\nB\n20\n-7\n3\nSmith\n1999\n" + kKey;
  const std::string third = std::string("1") + "t\nC\n21\n0\n-0.125\nJones\n2000\n" + kKey;
  const std::string modify = std::string("3") + "nobody\n" + kKey + "3smith\n" + "\n\n22\n\n\nSmithers\n\n" + kKey;
  const std::string rest = std::string("4") + kKey + "5JONES\nY" + kKey + "6" + kKey + "7";
  for (const char* const& name : names) {
    SCOPED_TRACE(name);
    const std::string out = Run(name, first + second + third + modify + rest);
    for (const char* s : {"Please answer Y or N", "Please type exactly one character",
                          "Please type a whole number from -32768 to 32767", "Please type a number",
                          "Please type a whole number from 0 to 65535", "Record 3 has been added",
                          "No record holds nobody.", "Name [Smith]", "The record has been changed",
                          "3 records printed to", "Name of the record to delete :", "The record has been deleted",
                          "Club 'Members'", "by O'Brien", "Passed", "6. About"})
      EXPECT_TRUE(Has(out, s)) << s << "\n" << out;
    const char* kept[] = {"an array of 10 records", "a single linked list", "a double linked list"};
    EXPECT_TRUE(Has(out, kept[&name - names])) << out;

    const std::string report = In(name, std::string(name) + ".txt");
    char today[16];
    const std::time_t now = std::time(nullptr);
    std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
    for (const std::string& s : {std::string("Club 'Members'\nby O'Brien\nPrinted ") + today + "   Page 1\n",
                                // Its columns as wide as their values.
                                std::string("No.   Passed Grade Age Points Score  Name     Year\n"
                                            "----- ------ ----- --- ------ ------ -------- ----\n"),
                                std::string("In all: 3 records.")})
      EXPECT_TRUE(Has(report, s)) << s << "\n" << report;
    EXPECT_EQ(pascal::TableRows(report), (Rows{{"1", "Yes", "A", "19", "123456", "2.5", "O'Brien", "2024"},
                                               {"2", "No", "B", "22", "-7", "3", "Smithers", "1999"},
                                               {"3", "Yes", "C", "21", "0", "-0.125", "Jones", "2000"}}));
    EXPECT_FALSE(FileExists(dir_ + "/" + name + "/" + name + ".txt.new"));

    const std::string again = Run(name, std::string("2\n") + kKey + "7");
    EXPECT_EQ(pascal::TableRows(again), (Rows{{"1", "Yes", "A", "19", "123456", "2.5", "O'Brien", "2024"},
                                              {"2", "No", "B", "22", "-7", "3", "Smithers", "1999"}}));
  }
}

TEST_F(PascalPrograms, EveryRecordWithTheKeyIsListedAndOneIsPicked) {
  Design d;
  d.modules = "AVMD";  // 1 Add New, 2 View, 3 Modify, 4 Delete, 5 Quit
  d.fields = {{"City", "String", "City"}, {"Age", "Word", "Age"}};
  d.key = 1;  // found by Age
  const std::string src = Generate(d, "KEYS");
  ASSERT_TRUE(Compile({src}));
  std::string adds;
  for (const char* r : {"Oslo\n30\n", "Rome\n40\n", "Bern\n30\n", "Nice\n30\n"}) adds += std::string("1") + r + kKey;
  const std::string out =
      Run("KEYS", adds + "2 30\n" + kKey + "3030\n" + "9\n" + "3\n" + "Lyon\n\n" + kKey + "4 040 \nN" + kKey +
                      "4040\nY" + kKey + "2\n" + kKey + "5");
  for (const char* s : {"Age to look for (Enter lists all) :", "3 records hold 30.", "Which one (1 to 3, Enter for none) :",
                        "There is no record 9 in the list.", "City [Nice]", "Nothing has been deleted.",
                        "The record has been deleted."})
    EXPECT_TRUE(Has(out, s)) << s << "\n" << out;
  EXPECT_EQ(pascal::TableRows(out), (Rows{// View 30: the matches, numbered in their list
                                          {"1", "Oslo", "30"}, {"2", "Bern", "30"}, {"3", "Nice", "30"},
                                          // Modify 30, the third one picked
                                          {"1", "Oslo", "30"}, {"2", "Bern", "30"}, {"3", "Nice", "30"},
                                          // Delete 40 twice: one match, picked at once
                                          {"1", "Rome", "40"}, {"1", "Rome", "40"},
                                          // View all
                                          {"1", "Oslo", "30"}, {"2", "Bern", "30"}, {"3", "Lyon", "30"}}));
}

TEST_F(PascalPrograms, StringFieldsHaveTheirLength) {
  Design d;
  d.modules = "AV";  // 1 Add New, 2 View, 3 Quit
  d.fields = {{"Code", "String", "Code", 5}, {"Note", "String", "Note", 0}, {"Long", "String", "Long", 300}};
  const std::string src = Generate(d, "LEN");
  const std::string source = ReadFile(src);
  for (const char* s : {"    Code : String[5];", "    Note : String[30];", "    Long : String[255];"})
    EXPECT_TRUE(Has(source, s)) << s;
  ASSERT_TRUE(Compile({src}));
  const std::string out = Run("LEN", std::string("1abcdef\nabcde\n") + std::string(31, 'n') + "\nshort\nx\n" +
                                         kKey + "2\n" + kKey + "3");
  EXPECT_TRUE(Has(out, "Please type at most 5 characters.")) << out;
  EXPECT_TRUE(Has(out, "Please type at most 30 characters.")) << out;
  EXPECT_EQ(pascal::TableRows(out), (Rows{{"1", "abcde", "short", "x"}}));
}

TEST_F(PascalPrograms, TablesFitTheWidthAndAPipeGetsEveryRow) {
  Design d;
  d.structure = pascal::kDouble;
  d.modules = "AVP";  // 1 Add New, 2 View, 3 Print, 4 Quit
  d.fields = {{"Number", "Word", "Number"}, {"Text", "String", "Description", 100}};
  const std::string src = Generate(d, "PAGES");
  ASSERT_TRUE(Compile({src}));
  auto text = [](int i) { return std::string(90, static_cast<char>('a' + i % 26)); };
  std::string keys;
  for (int i = 1; i <= 70; ++i) keys += "1" + std::to_string(i) + "\n" + text(i) + "\n" + kKey;
  // No Quit: the end of the input ends the program, the records already saved.
  std::string out = Run("PAGES", keys);
  EXPECT_TRUE(Has(out, "Record 70 has been added"));
  out = Run("PAGES", std::string("2\n") + kKey + "3" + kKey + "4");
  // Redirected, the output is 80 columns wide and has no pages: every row follows the headings, the text
  // column cut to the 66 columns that are left of 79, its last one marking the cut.
  EXPECT_FALSE(Has(out, "-- More")) << out;
  EXPECT_TRUE(Has(out, "No.   Number Description\n")) << out;
  const Rows rows = pascal::TableRows(out);
  ASSERT_EQ(rows.size(), 70u) << out;
  for (int i = 1; i <= 70; ++i)
    EXPECT_EQ(rows[i - 1], (std::vector<std::string>{std::to_string(i), std::to_string(i), text(i).substr(0, 65) + "~"}));
  EXPECT_TRUE(Has(out, "70 records in all.")) << out;

  // The report: every row in full, 54 to a page, pages numbered and parted by a form feed.
  const std::string report = In("PAGES", "PAGES.txt");
  const Rows printed = pascal::TableRows(report);
  ASSERT_EQ(printed.size(), 70u);
  EXPECT_EQ(printed[69], (std::vector<std::string>{"70", "70", text(70)}));
  EXPECT_TRUE(Has(report, "   Page 1\n")) << report;
  EXPECT_TRUE(Has(report, "\f")) << report;
  EXPECT_TRUE(Has(report, "   Page 2\n")) << report;
  EXPECT_FALSE(Has(report, "   Page 3\n")) << report;
  EXPECT_TRUE(Has(report, "In all: 70 records.")) << report;
}
}  // namespace

namespace {
TEST_F(PascalPrograms, TenFieldsAllAskedShownAndKept) {
  Design d;
  d.modules = "AV";  // 1 Add New, 2 View, 3 Quit
  const char* names[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
  for (const char* n : names) d.fields.push_back({n, "Word", n});
  d.key = 9;
  const std::string src = Generate(d, "TEN");
  ASSERT_TRUE(Compile({src}));
  std::string add = "1";
  for (int i = 1; i <= 10; ++i) add += std::to_string(i * 11) + "\n";
  const std::string out = Run("TEN", add + kKey + "2\n" + kKey + "2110\n" + kKey + "3");
  EXPECT_TRUE(Has(out, "  F10 : 110\n")) << out;
  EXPECT_TRUE(Has(out, "No.   F1    F2    F3    F4    F5    F6    F7    F8    F9    F10\n")) << out;
  EXPECT_TRUE(Has(out, "F10 to look for (Enter lists all) :")) << out;
  const std::vector<std::string> row = {"1", "11", "22", "33", "44", "55", "66", "77", "88", "99", "110"};
  EXPECT_EQ(pascal::TableRows(out), (Rows{row, row})) << out;
  EXPECT_TRUE(Has(In("TEN", "TEN.dat"), "F10:Word:0\n+\t11\t22\t33\t44\t55\t66\t77\t88\t99\t110\n"));
}
}  // namespace
