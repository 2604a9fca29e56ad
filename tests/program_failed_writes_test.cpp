// The written program when its writes fail, given a full disk, a failed sync, a read-only folder or a
// failed lock by the system call fault injector (tests/support/syscall_fault.c): a failed change leaves
// the data file as it was and the program showing what the file holds, later changes are whole, and
// nothing of the failed one stays behind.
#include <string>
#include <vector>

#include "tests/pascal_support.h"
#include "tests/support/files.h"
#include "tests/support/screen_test.h"

namespace {
using Rows = std::vector<std::vector<std::string>>;

bool Has(const std::string& out, const std::string& s) { return out.find(s) != std::string::npos; }

const char kKey[] = " ";  // where the program waits for any key

class ProgramFailedWrites : public ScreenTest {
 protected:
  // Writes STUDENT (Name, a String[20] and the key; Age) with the given modules into dir_/STUDENT and
  // compiles it.
  void Build(const std::string& modules) {
    pascal::Design d;
    d.modules = modules;
    d.fields = {{"Name", "String", "Name", 20}, {"Age", "Integer", "Age"}};
    const std::vector<std::string> failed = pascal::CompileAll({pascal::GenerateIn(dir_, "STUDENT", d)});
    ASSERT_TRUE(failed.empty()) << failed.front();
  }
  std::string Folder() const { return dir_ + "/STUDENT"; }
  std::string Run(const std::string& keys) {
    int status = -1;
    const std::string out = pascal::RunProgram(Folder(), "STUDENT", keys, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }
  // Starts with a data file that holds the records added by `adds` (Add New is menu entry 1).
  void Seed(const std::string& adds, const std::string& quit) {
    for (const char* f : {"STUDENT.dat", "STUDENT.bad"}) RemoveTree(Folder() + "/" + f);
    Run(adds + quit);
  }
  // The names beside the program that start with STUDENT. and are none of its own files.
  std::vector<std::string> Strays() const {
    std::vector<std::string> strays;
    for (const std::string& f : FilesIn(Folder()))
      if (f.rfind("STUDENT.", 0) == 0 && f != "STUDENT.Pas" && f != "STUDENT.o" && f != "STUDENT.dat" && f != "STUDENT.lck")
        strays.push_back(f);
    return strays;
  }
};

// A record added while the disk is full (or its sync fails) is not saved, and says so; the file is then
// as it was before, so that the records added once there is room again are whole lines of their own.
TEST_F(ProgramFailedWrites, AFailedAddLeavesTheFileAsBeforeAndTheNextAddsWhole) {
  Build("AV");  // 1 Add New, 2 View, 3 Quit
  struct Case {
    const char* what;
    std::vector<std::string> rules;
  };
  const Case cases[] = {
      {"the disk fills up during the write: only its first byte is written", {"write@1:STUDENT.dat=short:1"}},
      {"no room at all", {"write@1:STUDENT.dat=ENOSPC"}},
      {"the write is done but the sync to the disk fails", {"fsync@1:STUDENT.dat=EIO"}},
      // The byte written stays: the file is written afresh without it.
      {"the disk fills up, and the file cannot be cut back",
       {"write@1:STUDENT.dat=short:1", "ftruncate@1+:STUDENT.dat=EIO"}},
  };
  const Rows after = {{"1", "Zed", "50"}, {"2", "Bob", "31"}, {"3", "Cy", "42"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seed(std::string("1Zed\n50\n") + kKey, "3");
    std::string log;
    int status = -1;
    const std::string out = pascal::RunWithFaults(
        Folder(), "./STUDENT", std::string("1Ann\n20\n") + kKey + "1Bob\n31\n" + kKey + "1Cy\n42\n" + kKey + "2\n" + kKey + "3",
        c.rules, &log, &status);
    EXPECT_EQ(status, 0) << out;
    ASSERT_FALSE(Has(log, "never:")) << "the fault was not made: " << log;
    EXPECT_TRUE(Has(out, "The record could not be saved in STUDENT.dat !")) << out;
    EXPECT_TRUE(Has(out, "Record 2 has been added.") && Has(out, "Record 3 has been added.")) << out;
    EXPECT_EQ(pascal::TableRows(out), after) << "what the program shows is the file\n" << out;
    // Started again, the program finds every record it said it had added, and no other.
    const std::string again = Run(std::string("2\n") + kKey + "3");
    EXPECT_FALSE(Has(again, "damaged")) << again;
    EXPECT_EQ(pascal::TableRows(again), after) << again;
    EXPECT_FALSE(FileExists(Folder() + "/STUDENT.bad"));
    const std::string file = ReadFile(Folder() + "/STUDENT.dat");
    EXPECT_TRUE(!file.empty() && file.back() == '\n') << file;
    EXPECT_FALSE(Has(file, "Ann")) << "a record that was not saved is not in the file\n" << file;
  }
}

// A record whose sync fails is not saved, even when the file cannot be cut back to its length before:
// the program writes it afresh at once, without the record, so that the record the program said it
// had not saved is not found in it when the program starts again.
TEST_F(ProgramFailedWrites, ARecordNotSavedStaysOutOfTheFileWhenItCannotBeCutBack) {
  Build("AV");  // 1 Add New, 2 View, 3 Quit
  Seed(std::string("1Zed\n50\n") + kKey, "3");
  std::string log;
  int status = -1;
  const std::string out =
      pascal::RunWithFaults(Folder(), "./STUDENT", std::string("1Ann\n20\n") + kKey + "3",
                            {"fsync@1:STUDENT.dat=EIO", "ftruncate@1+:STUDENT.dat=EIO"}, &log, &status);
  EXPECT_EQ(status, 0) << out;
  ASSERT_FALSE(Has(log, "never:")) << "the fault was not made: " << log;
  EXPECT_TRUE(Has(out, "The record could not be saved in STUDENT.dat !")) << out;
  const std::string file = ReadFile(Folder() + "/STUDENT.dat");
  EXPECT_FALSE(Has(file, "Ann")) << file;
  EXPECT_EQ(pascal::TableRows(Run(std::string("2\n") + kKey + "3")), (Rows{{"1", "Zed", "50"}}));
  EXPECT_EQ(Strays(), std::vector<std::string>{});
}

// A change or deletion whose writing fails leaves the record as it was, both in the file and in what
// the program shows, and leaves no temporary file behind.
TEST_F(ProgramFailedWrites, AFailedChangeOrDeleteShowsWhatTheFileHolds) {
  Build("AVMD");  // 1 Add New, 2 View, 3 Modify, 4 Delete, 5 Quit
  struct Fault {
    const char* what;
    std::vector<std::string> rules;
  };
  const Fault faults[] = {
      {"a full disk", {"write@1+:STUDENT*=ENOSPC"}},
      // A read-only folder: no temporary can be made beside the data file, nothing renamed; the data file
      // itself still opens.
      {"a read-only folder",
       {"open@1+:STUDENT.dat?*=EACCES", "openat@1+:STUDENT.dat?*=EACCES", "rename@1+:STUDENT*=EACCES",
        "renameat2@1+:STUDENT*=EACCES"}},
  };
  struct Change {
    const char* what;
    std::string keys;
  };
  const Change changes[] = {
      {"Delete", std::string("4Bob\nY") + kKey},
      {"Modify", std::string("3Bob\nBobby\n\n") + kKey},
  };
  const Rows records = {{"1", "Ann", "20"}, {"2", "Bob", "31"}, {"3", "Cy", "42"}};
  for (const Fault& f : faults) {
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(c.what) + " with " + f.what);
      Seed(std::string("1Ann\n20\n") + kKey + "1Bob\n31\n" + kKey + "1Cy\n42\n" + kKey, "5");
      const std::string file = ReadFile(Folder() + "/STUDENT.dat");
      std::string log;
      int status = -1;
      const std::string out =
          pascal::RunWithFaults(Folder(), "./STUDENT", c.keys + "2\n" + kKey + "5", f.rules, &log, &status);
      EXPECT_EQ(status, 0) << out;
      ASSERT_NE(log.find(": E"), std::string::npos) << "the fault was not made: " << log;
      EXPECT_TRUE(Has(out, "could not be written")) << out;
      EXPECT_FALSE(Has(out, "The record has been deleted.") || Has(out, "The record has been changed.")) << out;
      const std::string view = out.substr(out.rfind("to look for"));
      EXPECT_EQ(pascal::TableRows(view), records) << "View after the failed change shows the file\n" << out;
      EXPECT_EQ(ReadFile(Folder() + "/STUDENT.dat"), file) << "the data file is as it was";
      EXPECT_EQ(Strays(), std::vector<std::string>{}) << "nothing of the failed change is left beside the program";
      EXPECT_EQ(pascal::TableRows(Run(std::string("2\n") + kKey + "5")), records);
    }
  }
}

// A lock that fails for a reason other than another copy holding it is reported as what it is.
TEST_F(ProgramFailedWrites, ALockThatFailsForAnotherReasonSaysWhatFailed) {
  Build("AV");
  for (const char* error : {"ENOLCK", "EIO"}) {
    SCOPED_TRACE(error);
    std::string log;
    int status = -1;
    const std::string out = pascal::RunWithFaults(
        Folder(), "./STUDENT", std::string(kKey) + "3",
        {std::string("flock:STUDENT.lck=") + error, std::string("fcntl:STUDENT.lck=") + error}, &log, &status);
    ASSERT_TRUE(Has(log, std::string("STUDENT.lck: ") + error)) << "the fault was not made: " << log;
    EXPECT_EQ(status, 1) << out;
    EXPECT_FALSE(Has(out, "Another copy")) << out;
    EXPECT_TRUE(Has(out, "STUDENT.lck")) << "the message names the lock file\n" << out;
  }
}

// A rename is on the disk once the folder that holds it is: the program, started from another folder,
// syncs the data file's own folder.
TEST_F(ProgramFailedWrites, TheFolderSyncedIsTheDataFilesOwn) {
  Build("AVD");  // 1 Add New, 2 View, 3 Delete, 4 Quit
  Seed(std::string("1Ann\n20\n") + kKey + "1Bob\n31\n" + kKey, "4");
  const std::string elsewhere = dir_ + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  std::string log;
  int status = -1;
  const std::string out = pascal::RunWithFaults(elsewhere, Folder() + "/STUDENT", std::string("3Bob\nY") + kKey + "4",
                                                {"fsync@1+=pass"}, &log, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(Has(out, "The record has been deleted.")) << out;
  EXPECT_TRUE(Has(log, " " + Folder() + ": pass\n")) << "the data file's folder is synced\n" << log;
  EXPECT_FALSE(Has(log, " " + elsewhere + ": pass\n")) << "not the current folder\n" << log;
}

}  // namespace
