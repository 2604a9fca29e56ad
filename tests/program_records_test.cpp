// The records of a generated program kept through everything that can happen to its data file: a
// redesign (fields swapped, added, removed, retyped; the array shrunk), a truncated or foreign file, a
// file that is not an ordinary one, a second copy of the program, and NUL bytes at the keyboard.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "tests/pascal_support.h"
#include "tests/support/process.h"
#include "tests/support/screen_test.h"

namespace {
using pascal::Design;
using pascal::Field;
using Rows = std::vector<std::vector<std::string>>;

bool Has(const std::string& out, const std::string& s) { return out.find(s) != std::string::npos; }

// Spaces stand where the program waits for any key; in the main menu a space means nothing.
const char kKey[] = "  ";
// Menu of the designs here: 1 Add New, 2 View, 3 Quit. View lists every record, then quits.
const std::string kViewAll = std::string(kKey) + "2\n" + kKey + "3";

Design Student(std::vector<Field> fields, pascal::Structure s = pascal::kSingle, int arrmax = 100) {
  Design d;
  d.structure = s;
  d.arrmax = arrmax;
  d.modules = "AV";
  d.fields = std::move(fields);
  return d;
}

const std::vector<Field> kFirst = {{"Name", "String", "Name", 20}, {"Age", "Integer", "Age"}, {"Score", "Real", "Score"}};

class ProgramRecords : public ScreenTest {
 protected:
  // Generates STUDENT.Pas from each design in the folder dir_/CASE/STUDENT and compiles them all.
  void Build(const std::vector<std::pair<std::string, Design>>& designs) {
    std::vector<std::string> sources;
    for (const auto& [name, d] : designs) {
      mkdir((dir_ + "/" + name).c_str(), 0700);
      sources.push_back(pascal::GenerateIn(dir_ + "/" + name, "STUDENT", d));
    }
    ASSERT_TRUE(pascal::FpcPresent()) << "fpc (Debian fp-compiler) is needed";
    const std::vector<std::string> failed = pascal::CompileAll(sources);
    ASSERT_TRUE(failed.empty()) << failed.front();
  }
  std::string Folder(const std::string& name) { return dir_ + "/" + name + "/STUDENT"; }
  std::string Run(const std::string& name, const std::string& keys, int expect_status = 0) {
    int status = -1;
    const std::string out = pascal::RunProgram(Folder(name), "STUDENT", keys, &status);
    EXPECT_EQ(status, expect_status) << out;
    return out;
  }
  // The data file of the first design, holding three records.
  std::string FirstFile() {
    Run("first", "1Ann\n20\n2.5\n" + std::string(kKey) + "1Bob\n31\n3\n" + kKey + "1Cy\n42\n-1.25\n" + kKey + "3");
    return ReadFile(Folder("first") + "/STUDENT.dat");
  }
};

TEST_F(ProgramRecords, ARedesignConvertsByFieldNameOrKeepsTheFileAside) {
  struct Case {
    const char* name;
    Design design;
    const char* message;  // nullptr: loaded as it is
    Rows rows;            // the records after loading
    const char* aside;    // the file kept whole under this name, or nullptr
  };
  const char* converted = "have been converted to the fields of this program";
  const char* unfit = "kept aside: ";
  const Rows all = {{"1", "Ann", "20", "2.5"}, {"2", "Bob", "31", "3"}, {"3", "Cy", "42", "-1.25"}};
  const std::vector<Case> cases = {
      {"same", Student(kFirst), nullptr, all, nullptr},
      {"same-as-array", Student(kFirst, pascal::kArray, 10), nullptr, all, nullptr},
      {"swapped",
       Student({{"Age", "Integer", "Age"}, {"Name", "String", "Name", 20}, {"Score", "Real", "Score"}}),
       converted, {{"1", "20", "Ann", "2.5"}, {"2", "31", "Bob", "3"}, {"3", "42", "Cy", "-1.25"}}, nullptr},
      {"same-size-swapped",
       Student({{"Name", "String", "Name", 20}, {"Score", "Real", "Score"}, {"Age", "Integer", "Age"}}),
       converted, {{"1", "Ann", "2.5", "20"}, {"2", "Bob", "3", "31"}, {"3", "Cy", "-1.25", "42"}}, nullptr},
      {"added",
       Student({{"Name", "String", "Name", 20}, {"Passed", "Boolean", "Passed"}, {"Age", "Integer", "Age"},
                {"Score", "Real", "Score"}, {"Year", "Word", "Year"}}),
       converted, {{"1", "Ann", "No", "20", "2.5", "0"}, {"2", "Bob", "No", "31", "3", "0"}, {"3", "Cy", "No", "42", "-1.25", "0"}},
       nullptr},
      // A field that holds values is dropped or renamed: its values are set aside with the old file.
      {"removed", Student({{"Score", "Real", "Score"}, {"name", "String", "Name", 20}}), converted,
       {{"1", "2.5", "Ann"}, {"2", "3", "Bob"}, {"3", "-1.25", "Cy"}}, "STUDENT.old"},
      {"renamed", Student({{"Name", "String", "Name", 20}, {"Years", "Integer", "Years"}, {"Score", "Real", "Score"}}),
       converted, {{"1", "Ann", "0", "2.5"}, {"2", "Bob", "0", "3"}, {"3", "Cy", "0", "-1.25"}}, "STUDENT.old"},
      {"retyped-where-all-fit",
       Student({{"Name", "String", "Name", 3}, {"Age", "Real", "Age"}, {"Score", "String", "Score", 5}}), converted,
       all, nullptr},
      // A value that does not fit its new type keeps its record aside, named; the records that fit load.
      {"retyped-real-to-integer",
       Student({{"Name", "String", "Name", 20}, {"Age", "Integer", "Age"}, {"Score", "Integer", "Score"}}),
       "have been converted to the fields of this program.\n  2 records kept aside: Score 2.5 does not fit an "
       "Integer; Score -1.25 does not fit an Integer\n",
       {{"1", "Bob", "31", "3"}}, "STUDENT.old"},
      {"shortened-string", Student({{"Name", "String", "Name", 2}, {"Age", "Integer", "Age"}, {"Score", "Real", "Score"}}),
       "have been converted to the fields of this program.\n  2 records kept aside: Name Ann does not fit a "
       "String[2]; Name Bob does not fit a String[2]\n",
       {{"1", "Cy", "42", "-1.25"}}, "STUDENT.old"},
      {"array-shrunk", Student(kFirst, pascal::kArray, 2), "holds more records than fit: 2 records were loaded",
       {{"1", "Ann", "20", "2.5"}, {"2", "Bob", "31", "3"}}, "STUDENT.old"},
  };
  std::vector<std::pair<std::string, Design>> designs = {{"first", Student(kFirst)}};
  for (const Case& c : cases) designs.push_back({c.name, c.design});
  Build(designs);
  const std::string original = FirstFile();
  ASSERT_TRUE(Has(original, "Ann")) << original;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Folder(c.name) + "/STUDENT.dat", original);
    const std::string out = Run(c.name, kViewAll);
    for (const char* m : {converted, unfit, "holds more records than fit"})
      EXPECT_EQ(Has(out, m), c.message != nullptr && Has(c.message, m)) << m << "\n" << out;
    if (c.message) {
      EXPECT_TRUE(Has(out, c.message)) << out;
    }
    EXPECT_EQ(pascal::TableRows(out), c.rows) << out;
    if (c.aside) {
      EXPECT_TRUE(Has(out, std::string("The file has been kept as ") + c.aside)) << out;
      EXPECT_EQ(ReadFile(Folder(c.name) + "/" + c.aside), original) << "kept whole";
    }
    if (c.aside && c.message == converted) {
      EXPECT_TRUE(Has(out, "Age")) << "the message names the field whose values were set aside\n" << out;
    }
    // Started again, the program finds the file in its own layout, the same records in it.
    const std::string again = Run(c.name, kViewAll);
    EXPECT_FALSE(Has(again, "converted") || Has(again, "fit")) << again;
    EXPECT_EQ(pascal::TableRows(again), c.rows) << again;
  }
}

TEST_F(ProgramRecords, DamagedAndForeignFilesAreKeptAsideAndWholeRecordsKept) {
  Build({{"first", Student(kFirst)}, {"other", Student(kFirst)}});
  const std::string original = FirstFile();
  const std::size_t last_line = original.rfind('\n', original.size() - 2) + 1;
  struct Case {
    const char* what;
    std::string file;
    const char* message;  // nullptr: loaded without a word
    std::size_t records;
  };
  const Case cases[] = {
      {"cut inside the last record", original.substr(0, last_line + 5), "is damaged: 2 whole records were read", 2},
      // A last line without its line end is a save that did not end, whole as it may look.
      {"cut before the last line end", original.substr(0, original.size() - 1),
       "is damaged: 2 whole records were read,\n  1 damaged line was skipped.\n  The last line (line 4) has no "
       "line end, as after a save that did not end.", 2},
      {"cut at a line end", original.substr(0, last_line), nullptr, 2},
      {"cut inside the first line", original.substr(0, 10), "does not hold records of this program", 0},
      {"a line that is not a change", original.substr(0, last_line) + "?\tCy\n", "is damaged: 2 whole", 2},
      {"a value that does not read", original.substr(0, last_line) + "+\tCy\tforty\t1\n", "is damaged: 2 whole", 2},
      {"garbage", "garbage", "does not hold records of this program", 0},
      {"empty", "", nullptr, 0},  // a file of no records
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = Folder("other");
    for (const char* f : {"STUDENT.dat", "STUDENT.bad", "STUDENT.old"}) std::remove((folder + "/" + f).c_str());
    WriteFile(folder + "/STUDENT.dat", c.file);
    const std::string out = Run("other", kViewAll);
    if (c.message) {
      EXPECT_TRUE(Has(out, c.message)) << out;
      EXPECT_TRUE(Has(out, "The file has been kept as STUDENT.bad.")) << out;
      EXPECT_EQ(ReadFile(folder + "/STUDENT.bad"), c.file) << "kept as it was";
    } else {
      EXPECT_FALSE(FileExists(folder + "/STUDENT.bad"));
    }
    EXPECT_EQ(pascal::TableRows(out).size(), c.records) << out;
    const std::string again = Run("other", "1Dee\n5\n0\n" + std::string(kKey) + kViewAll);
    EXPECT_FALSE(Has(again, "damaged") || Has(again, "does not hold")) << again;
    EXPECT_EQ(pascal::TableRows(again).size(), c.records + 1) << again;
  }
  // A file kept aside is never written over: the next one goes beside it.
  WriteFile(Folder("other") + "/STUDENT.bad", "kept before\n");
  WriteFile(Folder("other") + "/STUDENT.dat", "more garbage");
  const std::string out = Run("other", kViewAll);
  EXPECT_TRUE(Has(out, "The file has been kept as STUDENT.bad2.")) << out;
  EXPECT_EQ(ReadFile(Folder("other") + "/STUDENT.bad2"), "more garbage");
  EXPECT_EQ(ReadFile(Folder("other") + "/STUDENT.bad"), "kept before\n");
}

TEST_F(ProgramRecords, ADataFileThatIsNoOrdinaryFileIsRefused) {
  Build({{"fifo", Student(kFirst)}, {"folder", Student(kFirst)}});
  ASSERT_EQ(mkfifo((Folder("fifo") + "/STUDENT.dat").c_str(), 0600), 0);
  ASSERT_EQ(mkdir((Folder("folder") + "/STUDENT.dat").c_str(), 0700), 0);
  for (const char* name : {"fifo", "folder"}) {
    SCOPED_TRACE(name);
    const std::string out = Run(name, kViewAll, 1);
    EXPECT_TRUE(Has(out, "STUDENT.dat is not an ordinary file: the records cannot be kept in it.")) << out;
    EXPECT_FALSE(Has(out, "1. Add New")) << "the program ends before its menu";
  }
}

// A data file past what the program reads (2 GiB less a byte) is refused with its size and the limit,
// and left as it is.
TEST_F(ProgramRecords, ADataFileTooLongToReadIsRefusedWithItsSize) {
  Build({{"long", Student(kFirst)}});
  const std::string dat = Folder("long") + "/STUDENT.dat";
  WriteFile(dat, "Torvane records\tsingle linked list\tName:String:20 Age:Integer:0 Score:Real:0\n");
  ASSERT_EQ(truncate(dat.c_str(), 2147483648LL), 0);  // sparse: no disk space taken
  const std::string out = Run("long", kViewAll, 1);
  EXPECT_TRUE(Has(out, "The data file STUDENT.dat is 2147483648 bytes long: this program reads\n"
                       "  data files of at most 2147483647 bytes.")) << out;
  EXPECT_FALSE(Has(out, "1. Add New")) << "the program ends before its menu";
  struct stat st;
  ASSERT_EQ(stat(dat.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 2147483648LL);
  EXPECT_FALSE(FileExists(Folder("long") + "/STUDENT.bad"));
  RemoveTree(dat);
}

TEST_F(ProgramRecords, ASecondCopyInTheSameFolderIsRefused) {
  Build({{"two", Student(kFirst)}});
  const std::string folder = Folder("two");
  // The first copy waits in its menu on a pipe that the test holds open.
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  Child first;
  Child::Options o;
  o.dir = folder;
  o.in = in[0];
  o.outFile = "first.log";
  ASSERT_TRUE(first.Start({"./STUDENT"}, o));
  close(in[0]);
  const std::string add = "1Ann\n20\n2.5\n ";
  ASSERT_EQ(write(in[1], add.data(), add.size()), static_cast<ssize_t>(add.size()));
  // Once the first copy has saved its record, it holds the lock.
  for (int i = 0; i < 3000 && !Has(ReadFile(folder + "/first.log"), "Record 1 has been added"); ++i) {
    const timespec wait = {0, 10 * 1000 * 1000};
    nanosleep(&wait, nullptr);
  }
  ASSERT_TRUE(Has(ReadFile(folder + "/first.log"), "Record 1 has been added"));
  const std::string second = Run("two", "1Bob\n31\n3\n" + std::string(kKey) + "3", 1);
  EXPECT_TRUE(Has(second, "Another copy of this program is using STUDENT.dat:")) << second;
  EXPECT_TRUE(Has(second, "only one copy at a time can keep the records.")) << second;
  EXPECT_FALSE(Has(second, "has been added")) << second;

  const std::string more = "1Cy\n42\n-1.25\n 3";
  ASSERT_EQ(write(in[1], more.data(), more.size()), static_cast<ssize_t>(more.size()));
  close(in[1]);
  int status = -1;
  ASSERT_TRUE(first.Wait(kPatienceMs, &status)) << "the first copy did not end at the end of its input";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Once the first has ended, a copy may start again, and finds every record the first one kept.
  const std::string after = Run("two", kViewAll);
  EXPECT_EQ(pascal::TableRows(after), (Rows{{"1", "Ann", "20", "2.5"}, {"2", "Cy", "42", "-1.25"}})) << after;
}

TEST_F(ProgramRecords, AnArrayOfNoRecordsAndNulBytesAtTheKeyboard) {
  Build({{"none", Student(kFirst, pascal::kArray, 0)}, {"nul", Student(kFirst)}});
  std::string out = Run("none", "1" + std::string(kKey) + "3");
  EXPECT_TRUE(Has(out, "The array has room for no more records: it holds 0 records.")) << out;
  // NUL bytes (Ctrl+Space) do not end the program; only the end of the input does.
  out = Run("nul", std::string("\0\0", 2) + " " + "1Ann\n20\n2.5\n" + kKey + std::string("\0", 1) + " " + kViewAll);
  EXPECT_TRUE(Has(out, "Record 1 has been added")) << out;
  EXPECT_EQ(pascal::TableRows(out), (Rows{{"1", "Ann", "20", "2.5"}})) << out;
}
}  // namespace

namespace {
TEST_F(ProgramRecords, TwoFieldsOfOneSizeSwappedKeepTheirValues) {
  Build({{"first", Student({{"Age", "Integer", "Age"}, {"Year", "Integer", "Year"}})},
         {"swapped", Student({{"Year", "Integer", "Year"}, {"Age", "Integer", "Age"}})}});
  Run("first", "131\n1990\n" + std::string(kKey) + "3");
  WriteFile(Folder("swapped") + "/STUDENT.dat", ReadFile(Folder("first") + "/STUDENT.dat"));
  const std::string out = Run("swapped", kViewAll);
  EXPECT_TRUE(Has(out, "have been converted to the fields of this program")) << out;
  EXPECT_EQ(pascal::TableRows(out), (Rows{{"1", "1990", "31"}})) << out;
}

// A Real is saved with as many digits as it needs: reading the data file back gives every value typed.
TEST_F(ProgramRecords, RealValuesAreSavedExactly) {
  Build({{"reals", Student({{"Score", "Real", "Score"}})}});
  const std::vector<std::string> typed = {"2.5", "0.1", "3.3333333333333333E-21", "1.2345678901234568E-5",
                                          "-123456789.12345679", "1E300"};
  std::string keys;
  for (const std::string& t : typed) keys += "1" + t + "\n" + kKey;
  Run("reals", keys + "3");
  std::vector<double> saved;
  const std::string file = ReadFile(Folder("reals") + "/STUDENT.dat");
  for (std::size_t at = file.find("\n+\t"); at != std::string::npos; at = file.find("\n+\t", at + 1))
    saved.push_back(std::strtod(file.c_str() + at + 3, nullptr));
  ASSERT_EQ(saved.size(), typed.size()) << file;
  for (std::size_t i = 0; i < typed.size(); ++i) EXPECT_EQ(saved[i], std::strtod(typed[i].c_str(), nullptr)) << file;
}
}  // namespace

namespace {
// Deleting writes the data file afresh: a kill at any moment leaves either the file before the deletion
// under way or the one after it, never a damaged one.
TEST_F(ProgramRecords, KilledWhileDeletingLeavesTheFileBeforeOrAfter) {
  Design d = Student(kFirst);
  d.modules = "AVD";  // 1 Add New, 2 View, 3 Delete, 4 Quit
  Build({{"kill", d}});
  const std::string folder = Folder("kill");
  // Names of one length: the key search finds the part of a key typed, and none holds another.
  auto name = [](int i) {
    char n[16];
    std::snprintf(n, sizeof n, "R%03d", i);
    return std::string(n);
  };
  std::string file = "Torvane records UTF-8\tsingle linked list\tName:String:20 Age:Integer:0 Score:Real:0\n";
  for (int i = 1; i <= 400; ++i) file += "+\t" + name(i) + "\t" + std::to_string(i % 100) + "\t0.5\n";
  std::string deletes;
  for (int i = 1; i <= 20; ++i) deletes += "3" + name(i) + "\nY ";
  // Killed as it makes a call of the Kth deletion: up to the rename the file holds the records from
  // R(K), from the folder's sync on those from R(K + 1).
  std::mt19937 rng(20261224);
  const char* const calls[] = {"write@K:STUDENT.dat.new", "fsync@K:STUDENT.dat.new", "rename@K", "fsync@K:STUDENT"};
  for (int kill = 0; kill < 8; ++kill) {
    const int k = std::uniform_int_distribution<int>(1, 20)(rng);
    std::string rule = calls[kill % 4];
    rule.replace(rule.find('K'), 1, std::to_string(k));
    rule += "=kill";
    const int first = kill % 4 == 3 ? k + 1 : k;
    SCOPED_TRACE(rule);
    WriteFile(folder + "/STUDENT.dat", file);
    std::string log;
    int status = -1;
    const std::string seen = pascal::RunWithFaults(folder, "./STUDENT", deletes + "4", {rule}, &log, &status);
    ASSERT_EQ(status, 128 + 9) << log;
    int confirmed = 0;
    for (std::size_t p = seen.find("The record has been deleted."); p != std::string::npos;
         p = seen.find("The record has been deleted.", p + 1))
      ++confirmed;
    EXPECT_EQ(confirmed, k - 1) << "a deletion is said done only once it is on the disk";
    const std::string after = Run("kill", kViewAll);
    EXPECT_FALSE(Has(after, "damaged") || Has(after, "does not hold")) << after;
    EXPECT_FALSE(FileExists(folder + "/STUDENT.bad"));
    EXPECT_FALSE(FileExists(folder + "/STUDENT.dat.new")) << "a temporary left by the kill is removed at the start";
    const Rows rows = pascal::TableRows(after);
    ASSERT_FALSE(rows.empty()) << after;
    EXPECT_EQ(rows.front()[1], name(first));
    // The file holds the records from there to the last, whole.
    std::string left = file.substr(0, file.find('\n') + 1);
    for (int i = first; i <= 400; ++i) left += "+\t" + name(i) + "\t" + std::to_string(i % 100) + "\t0.5\n";
    EXPECT_EQ(ReadFile(folder + "/STUDENT.dat"), left);
  }
}
}  // namespace
