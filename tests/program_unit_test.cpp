// The written program and the unit written beside it: the two compile from a folder that holds nothing
// else, two programs in one folder share one unit, the unit's version is checked when the program is
// compiled, and a field is added by hand as docs/written-program.md shows it, with every description fault that a
// hand edit can make stopped at the start with a message.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/pascal_support.h"
#include "tests/support/screen_test.h"

namespace {
using pascal::Design;
using Rows = std::vector<std::vector<std::string>>;

bool Has(const std::string& out, const std::string& s) { return out.find(s) != std::string::npos; }

// Spaces stand where the program waits for any key; in the main menu a space means nothing.
const char kKey[] = "  ";

// The guides' STUDENT: the tour's three fields, an array of 50, Add New, View, Print and Delete.
Design Student() {
  // Menu numbers follow the order of the letters in modules, with Quit after the last: four
  // letters put Quit at 5, which is why the STUDENT key scripts end in "5", and six letters in a
  // later design put it at 7.
  Design d;
  d.structure = pascal::kArray;
  d.arrmax = 50;
  d.modules = "AVPD";  // 1 Add New, 2 View, 3 Print, 4 Delete, 5 Quit
  // A field is a name, a type, a description and, for a String, a length. The length left out for
  // Boolean and Integer comes out as 0 in the data file's header, as in "Age:Integer:0".
  d.fields = {{"VariableName", "Boolean", "VariableDesc"}, {"Age", "Integer", "Student Age"},
              {"Name", "String", "Full Name", 25}};
  return d;
}

// Compile hands back the log and a flag, for the test that expects some compilations to fail;
// Compiles wraps it for ASSERT_TRUE and shows the log only on failure.
class ProgramUnit : public ScreenTest {
 protected:
  // Compiles NAME.Pas in dir as a user does, with no option; fpc's output, and *ok.
  static std::string Compile(const std::string& dir, const std::string& name, bool* ok) {
    // Starting at -1 keeps an exit status that was never filled in from counting as success.
    int status = -1;
    // The compiler runs inside dir, so it finds the unit lying beside the program and leaves its
    // output there. Because of the &&, a failed cd also gives a nonzero status.
    const std::string log = pascal::Shell("cd " + Quote(dir) + " && fpc " + Quote(name + ".Pas"), &status);
    *ok = status == 0 && FileExists(dir + "/" + name);
    return log;
  }
  static ::testing::AssertionResult Compiles(const std::string& dir, const std::string& name) {
    bool ok = false;
    const std::string log = Compile(dir, name, &ok);
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << log;
  }
  // Generates NAME.Pas from d in the current folder, which holds the shipped data files.
  static std::vector<std::string> GenerateHere(const Design& d, const std::string& name) {
    // GenerateCode takes no arguments, so the design and the file name must both be in the globals
    // before it is called.
    pascal::Apply(d);
    SetText(PasFName, (name + ".Pas").c_str());
    GenerateCode();
    return WrittenSourceFiles();
  }
};

TEST_F(ProgramUnit, TheProgramAndItsUnitCompileInAFolderOfTheirOwn) {
  ASSERT_TRUE(pascal::FpcPresent()) << "fpc (Debian fp-compiler) is needed";
  pascal::GenerateIn(dir_, "CLUB", Student());
  const std::vector<std::string> written = WrittenSourceFiles();
  // The exact list matters twice: it proves that generation wrote two source files and no more,
  // and the same list drives the copying below.
  ASSERT_EQ(written, (std::vector<std::string>{"CLUB.Pas", "TorvaneRecords.pas"}));
  // The program is compiled in a fresh subfolder, not where it was generated, so a hidden need for
  // some other file of that folder would show up as a compile error.
  const std::string alone = dir_ + "/alone";
  ASSERT_EQ(mkdir(alone.c_str(), 0700), 0);
  for (const std::string& f : written) WriteFile(alone + "/" + f, ReadFile(dir_ + "/CLUB/" + f));
  ASSERT_TRUE(Compiles(alone, "CLUB"));
  int status = -1;
  // The keys in order: 1 opens Add New, y answers the Boolean, then come the age and the name, a
  // key to go on, 2 to view, another key, and 5 to quit.
  const std::string out =
      pascal::RunProgram(alone, "CLUB", "1y\n19\nAnn Lee\n" + std::string(kKey) + "2\n" + kKey + "5", &status);
  EXPECT_EQ(status, 0) << out;
  // TableRows splits at blanks, so the single name "Ann Lee" fills two cells. The leading "1" is
  // the record's number.
  EXPECT_EQ(pascal::TableRows(out), (Rows{{"1", "Yes", "19", "Ann", "Lee"}})) << out;
}

// The two designs differ in structure, modules and field types, so the one unit has to serve an
// array program and a double linked list program alike.
TEST_F(ProgramUnit, TwoProgramsInOneFolderShareTheUnit) {
  ASSERT_TRUE(pascal::FpcPresent()) << "fpc (Debian fp-compiler) is needed";
  CopyShippedData();
  Design other;
  other.structure = pascal::kDouble;
  other.modules = "AVMPDB";  // 1 Add New, 2 View, ..., 7 Quit
  other.fields = {{"Title", "String", "Title", 40}, {"Year", "Word", "Year"}, {"Price", "Real", "Price"}};
  EXPECT_EQ(GenerateHere(Student(), "STUDENT"), (std::vector<std::string>{"STUDENT.Pas", "TorvaneRecords.pas"}));
  // STUDENT.Pas is still in the folder at this point, yet the expected list leaves it out:
  // WrittenSourceFiles tells what the latest generation wrote, not what the folder holds.
  EXPECT_EQ(GenerateHere(other, "BOOKS"), (std::vector<std::string>{"BOOKS.Pas", "TorvaneRecords.pas"}));
  // Both compilations wait until both programs are written, so STUDENT is compiled against the
  // unit as it stands after BOOKS was generated.
  ASSERT_TRUE(Compiles(dir_, "STUDENT"));
  ASSERT_TRUE(Compiles(dir_, "BOOKS"));
  int status = -1;
  std::string out = pascal::RunProgram(dir_, "STUDENT", "1n\n23\nBob\n" + std::string(kKey) + "2\n" + kKey + "5", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(pascal::TableRows(out), (Rows{{"1", "No", "23", "Bob"}})) << out;
  out = pascal::RunProgram(dir_, "BOOKS", "1Dune\n1965\n9.5\n" + std::string(kKey) + "2\n" + kKey + "7", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(pascal::TableRows(out), (Rows{{"1", "Dune", "1965", "9.5"}})) << out;
  // Each program keeps a data file under its own name, and the header records the structure and
  // the fields as name:type:length. Running BOOKS must not have disturbed the file of STUDENT.
  EXPECT_TRUE(Has(ReadFile("STUDENT.dat"), "\tarray\tVariableName:Boolean:0 Age:Integer:0 Name:String:25\n"));
  EXPECT_TRUE(Has(ReadFile("BOOKS.dat"), "\tdouble linked list\tTitle:String:40 Year:Word:0 Price:Real:0\n"));
}

TEST_F(ProgramUnit, TheUnitsVersionIsCheckedWhenTheProgramIsCompiled) {
  ASSERT_TRUE(pascal::FpcPresent()) << "fpc (Debian fp-compiler) is needed";
  struct Case {
    const char* what;
    int version, oldest;  // of the unit
    int wants;            // the version the program was written for
    bool compiles;
  };
  // A program is refused when version < wants or oldest > wants. With version 2, oldest 1 and
  // wants 1 neither holds, so it compiles; with 3, 2 and 1 the second holds (2 > 1); with 1, 1 and
  // 2 the first does (1 < 2).
  const Case cases[] = {
      {"the unit it was written for", 1, 1, 1, true},
      {"a newer unit that still serves it", 2, 1, 1, true},
      {"a newer unit that no longer does", 3, 2, 1, false},
      {"an older unit", 1, 1, 2, false},
  };
  pascal::GenerateIn(dir_, "P", Student());
  const std::string source = ReadFile(dir_ + "/P/P.Pas");
  const std::string unit = ReadFile(dir_ + "/P/TorvaneRecords.pas");
  const std::string check = "{$IF (TorvaneRecordsVersion < 1) or (TorvaneRecordsOldest > 1)}";
  const std::string constants = "  TorvaneRecordsVersion = 1;\n  TorvaneRecordsOldest = 1;\n";
  // Both texts must be present before the loop replaces them: find would otherwise return npos,
  // and replace would throw instead of giving a readable failure.
  ASSERT_TRUE(Has(source, check));
  ASSERT_TRUE(Has(unit, constants));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's index in the array names its folder. A folder for each case keeps a unit compiled
    // for one version from being picked up by the next.
    const std::string dir = dir_ + "/" + std::to_string(&c - cases);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::string s = source, u = unit;
    s.replace(s.find(check), check.size(),
              "{$IF (TorvaneRecordsVersion < " + std::to_string(c.wants) + ") or (TorvaneRecordsOldest > " +
                  std::to_string(c.wants) + ")}");
    u.replace(u.find(constants), constants.size(),
              "  TorvaneRecordsVersion = " + std::to_string(c.version) + ";\n  TorvaneRecordsOldest = " +
                  std::to_string(c.oldest) + ";\n");
    WriteFile(dir + "/P.Pas", s);
    WriteFile(dir + "/TorvaneRecords.pas", u);
    bool ok = false;
    const std::string log = Compile(dir, "P", &ok);
    EXPECT_EQ(ok, c.compiles) << log;
    // The expected message says version 1 even in the case that wants 2, because the edit above
    // changes the condition and leaves the message text alone.
    EXPECT_EQ(Has(log, "Fatal: User defined: TorvaneRecords.pas is not the version 1 that this program was written "
                       "for: write the program again with Torvane for Pascal"),
              !c.compiles)
        << log;
  }
}

// The diff of docs/written-program.md that adds a field: the text of its first ```diff block.
std::string ReadmeDiff() {
  const std::string readme = ReadFile(std::string(TORVANE_SOURCE_DIR) + "/docs/written-program.md");
  const std::size_t start = readme.find("```diff\n");
  if (start == std::string::npos) return "";
  const std::size_t body = start + 8;
  return readme.substr(body, readme.find("```\n", body) - body);
}

TEST_F(ProgramUnit, AFieldIsAddedByHandAsTheReadmeShows) {
  ASSERT_TRUE(pascal::FpcPresent()) << "fpc (Debian fp-compiler) is needed";
  pascal::GenerateIn(dir_, "STUDENT", Student());
  const std::string dir = dir_ + "/STUDENT";
  ASSERT_TRUE(Compiles(dir, "STUDENT"));
  int status = -1;
  pascal::RunProgram(dir, "STUDENT", "1y\n19\nAnn Lee\n" + std::string(kKey) + "5", &status);
  ASSERT_EQ(status, 0);
  const std::string before = ReadFile(dir + "/STUDENT.dat");
  ASSERT_TRUE(Has(before, "+\tYes\t19\tAnn Lee\n")) << before;

  const std::string diff = ReadmeDiff();
  ASSERT_TRUE(Has(diff, "+    City : String[20];\n")) << diff;
  WriteFile(dir + "/add-city.diff", diff);
  const std::string patched = pascal::Shell("cd " + Quote(dir) + " && patch -p0 < add-city.diff", &status);
  ASSERT_EQ(status, 0) << patched;
  EXPECT_FALSE(Has(patched, "offset") || Has(patched, "fuzz")) << "the guide's lines are the program's\n" << patched;
  ASSERT_TRUE(Compiles(dir, "STUDENT"));
  const std::string out = pascal::RunProgram(
      dir, "STUDENT", std::string(kKey) + "1n\n30\nDi Ray\nOslo\n" + kKey + "2\n" + kKey + "5", &status);
  EXPECT_EQ(status, 0) << out;
  for (const char* s : {"The records in STUDENT.dat have been converted to the fields of this program.",
                        "  Home town : Oslo\n", "Record 2 has been added.",
                        "No.   VariableDesc Student Age Full Name                 Home town\n"})
    EXPECT_TRUE(Has(out, s)) << s << "\n" << out;
  EXPECT_EQ(pascal::TableRows(out), (Rows{{"1", "Yes", "19", "Ann", "Lee"}, {"2", "No", "30", "Di", "Ray", "Oslo"}}))
      << out;
  EXPECT_EQ(ReadFile(dir + "/STUDENT.dat"),
            "Torvane records UTF-8\tarray\tVariableName:Boolean:0 Age:Integer:0 Name:String:25 City:String:20\n"
            "+\tYes\t19\tAnn Lee\t\n+\tNo\t30\tDi Ray\tOslo\n");
}

// Every fault that a hand edit can leave in the description of the fields: the program says what it
// is and ends before its menu, its data file untouched.
TEST_F(ProgramUnit, ADescriptionThatIsNotTheRecordsStopsTheProgramAtItsStart) {
  ASSERT_TRUE(pascal::FpcPresent()) << "fpc (Debian fp-compiler) is needed";
  struct Case {
    const char* what;
    std::string from, to;  // the edit
    const char* message;
  };
  const std::string name = "  Field(R.Name, 'Name', 'Full Name');\n";
  // The sizes in the first case follow from the record: Boolean takes 1 byte, Integer 2 and
  // String[25] 26 with its length byte, 29 in all. With the Name line removed, 1 + 2 = 3 bytes are
  // described.
  const Case cases[] = {
      {"a field of the record not described", name, "",
       "The record has 29 bytes, its fields described 3: a field of the record\n"
       "  is not described (or the record is not packed)."},
      {"a field described twice", name, name + name, "Two fields are named Name."},
      {"two fields described as one", name, "  Field(R.Name, 'Name', 'Full Name');\n  Field(R.Name, 'Other', 'x');\n",
       "The fields Name and Other are one field of the record."},
      {"a name the data file cannot hold", "'Name', 'Full Name'", "'Full Name', 'Full Name'",
       "The field name 'Full Name' may hold only letters, digits and _."},
      {"a search key that is no field", "SearchKey('VariableName');", "SearchKey('Nobody');",
       "The search key Nobody is none of the fields described."},
      {"a field of another record", "  StartFields(R, SizeOf(R));\n",
       "  StartFields(R, SizeOf(R));\n  Field(Other, 'Other', 'Other');\n",
       "The field Other is not a field of the record given to StartFields."},
  };
  pascal::GenerateIn(dir_, "STUDENT", Student());
  const std::string source = ReadFile(dir_ + "/STUDENT/STUDENT.Pas");
  // The data fits the unedited program, so a stop can only come from the edited description.
  const std::string data = "Torvane records\tarray\tVariableName:Boolean:0 Age:Integer:0 Name:String:25\n+\tYes\t19\tAnn\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = dir_ + "/" + std::to_string(&c - cases);
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::string s = source;
    ASSERT_NE(s.find(c.from), std::string::npos) << c.from;
    s.replace(s.find(c.from), c.from.size(), c.to);
    const std::string head = "procedure DescribeFields;\nvar\n";
    // The edit that describes Other needs a variable of that name, declared here in
    // DescribeFields. Without it the compiler would refuse the program and the check at run time
    // would never be reached.
    if (c.to.find("Field(Other") != std::string::npos) s.replace(s.find(head), head.size(), head + "  Other : Integer;\n");
    WriteFile(dir + "/STUDENT.Pas", s);
    WriteFile(dir + "/TorvaneRecords.pas", ReadFile(dir_ + "/STUDENT/TorvaneRecords.pas"));
    WriteFile(dir + "/STUDENT.dat", data);
    // All these faults pass the compiler; they are found when the program runs.
    ASSERT_TRUE(Compiles(dir, "STUDENT"));
    int status = -1;
    // The keys would leave the menu normally if the program got that far, so status 1 tells an
    // early stop from an ordinary end.
    const std::string out = pascal::RunProgram(dir, "STUDENT", std::string(kKey) + "5", &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_TRUE(Has(out, c.message)) << out;
    EXPECT_FALSE(Has(out, "1. Add New")) << "the program ends before its menu";
    EXPECT_EQ(ReadFile(dir + "/STUDENT.dat"), data);
    for (const char* aside : {"STUDENT.bad", "STUDENT.old", "STUDENT.lck"})
      EXPECT_FALSE(FileExists(dir + "/" + aside)) << aside;
  }
}
}  // namespace
