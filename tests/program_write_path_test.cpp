// The written program's one write path: every change checks that NAME.dat is still the file it read
// before it writes (a file moved, copied back, cut short, added to, or a link, FIFO or folder put there
// while the program runs is never written over, and the program reads it again), a file written afresh
// is synced before it is renamed into place and the folder after, and a kill at any of those calls
// leaves the file before or after the change.
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/pascal_support.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/screen_test.h"

namespace {
using Rows = std::vector<std::vector<std::string>>;

bool Has(const std::string& out, const std::string& s) { return out.find(s) != std::string::npos; }

const char kKey[] = " ";  // where the program waits for any key
const Rows kThree = {{"1", "Ann", "20"}, {"2", "Bob", "31"}, {"3", "Cy", "42"}};

// Reads fd into *seen until it holds `text` or the program goes quiet for kPatienceMs; whether it does.
bool ReadUntil(int fd, std::string* seen, const std::string& text) {
  char buf[4096];
  while (!Has(*seen, text)) {
    pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, kPatienceMs) <= 0) return false;
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen->append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

class ProgramWritePath : public ScreenTest {
 protected:
  // STUDENT (Name, a String[20] and the key; Age), menu 1 Add New, 2 View, 3 Modify, 4 Delete, 5 Quit,
  // holding kThree; `seeded_` is its data file then, `two_` the file when it held Ann and Bob.
  void SetUp() override {
    ScreenTest::SetUp();
    pascal::Design d;
    d.modules = "AVMD";
    d.fields = {{"Name", "String", "Name", 20}, {"Age", "Integer", "Age"}};
    const std::vector<std::string> failed = pascal::CompileAll({pascal::GenerateIn(dir_, "STUDENT", d)});
    ASSERT_TRUE(failed.empty()) << failed.front();
    outside_ = dir_ + "/outside";
    ASSERT_EQ(mkdir(outside_.c_str(), 0700), 0);
    Run(std::string("1Ann\n20\n") + kKey + "1Bob\n31\n" + kKey + "5");
    two_ = ReadFile(At("STUDENT.dat"));
    Run(std::string("1Cy\n42\n") + kKey + "5");
    seeded_ = ReadFile(At("STUDENT.dat"));
  }
  std::string Folder() const { return dir_ + "/STUDENT"; }
  std::string At(const std::string& name) const { return Folder() + "/" + name; }
  std::string Run(const std::string& keys, int expect_status = 0) {
    int status = -1;
    const std::string out = pascal::RunProgram(Folder(), "STUDENT", keys, &status);
    EXPECT_EQ(status, expect_status) << out;
    return out;
  }
  // Starts the program, waits for its menu (the records read), calls `change`, then types `keys`; what
  // the program wrote, *status its exit status.
  std::string RunChangedMeanwhile(const std::function<void()>& change, const std::string& keys, int* status) {
    int in[2];
    EXPECT_EQ(pipe(in), 0);
    Child program;
    Child::Options o;
    o.dir = Folder();
    o.in = in[0];
    o.capture = o.together = true;
    EXPECT_TRUE(program.Start({"./STUDENT"}, o));
    close(in[0]);
    std::string seen;
    EXPECT_TRUE(ReadUntil(program.Out(), &seen, "Enter your choice")) << seen;
    change();
    EXPECT_EQ(write(in[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    close(in[1]);
    seen += program.ReadAllOut();
    EXPECT_TRUE(program.Wait(kPatienceMs, status)) << seen;
    *status = ExitOrSignal(*status);
    return seen;
  }

  std::string outside_;  // a folder beside the program's
  std::string seeded_;   // the data file holding kThree
  std::string two_;      // the data file holding Ann and Bob
};

// Whatever another program does to NAME.dat while this one runs, the change under way is not written
// over it nor said to be saved: the program says so, reads the file again and shows what it holds.
TEST_F(ProgramWritePath, AFileChangedWhileTheProgramRunsIsNeverWrittenOver) {
  const std::string dat = At("STUDENT.dat");
  const std::string moved = outside_ + "/moved.dat";
  const std::string linked = outside_ + "/linked.dat";
  struct Case {
    const char* what;
    std::function<void()> change;
    std::string file;  // what STUDENT.dat holds after the run (empty: no ordinary file)
    Rows rows;         // the records the program shows after reading it again
    const char* said;  // what the reading again says
  };
  auto copy_back = [&] { WriteFile(dat, two_); };  // in place: the same file, other bytes
  auto move_back = [&] {
    WriteFile(At("backup"), two_);
    ASSERT_EQ(rename(At("backup").c_str(), dat.c_str()), 0);
  };
  const std::string layout = seeded_.substr(0, seeded_.find('\n') + 1);
  const Case cases[] = {
      {"moved away", [&] { ASSERT_EQ(rename(dat.c_str(), moved.c_str()), 0); }, layout, {}, "holds 0 records now."},
      {"a backup copied back over it", copy_back, two_, {kThree[0], kThree[1]}, "holds 2 records now."},
      {"a backup moved back over it", move_back, two_, {kThree[0], kThree[1]}, "holds 2 records now."},
      {"cut short by its last record", [&] { ASSERT_EQ(truncate(dat.c_str(), two_.size()), 0); }, two_,
       {kThree[0], kThree[1]}, "holds 2 records now."},
      {"a record added by another program", [&] { WriteFile(dat, seeded_ + "+\tDi\t7\n"); },
       seeded_ + "+\tDi\t7\n", {kThree[0], kThree[1], kThree[2], {"4", "Di", "7"}}, "holds 4 records now."},
      {"a link put there",
       [&] {
         WriteFile(linked, seeded_);
         ASSERT_EQ(unlink(dat.c_str()), 0);
         ASSERT_EQ(symlink(linked.c_str(), dat.c_str()), 0);
       },
       "", {}, "STUDENT.dat is no longer an ordinary file: no record can be kept in it."},
      {"a FIFO put there",
       [&] {
         ASSERT_EQ(unlink(dat.c_str()), 0);
         ASSERT_EQ(mkfifo(dat.c_str(), 0600), 0);
       },
       "", {}, "STUDENT.dat is no longer an ordinary file"},
      {"a folder put there",
       [&] {
         ASSERT_EQ(unlink(dat.c_str()), 0);
         ASSERT_EQ(mkdir(dat.c_str(), 0700), 0);
       },
       "", {}, "STUDENT.dat is no longer an ordinary file"},
  };
  struct Change {
    const char* what;
    std::string keys;
    const char* done;
  };
  const Change changes[] = {
      {"add", std::string("1Dee\n50\n"), "Record 4 has been added."},
      {"delete", std::string("4Bob\nY"), "The record has been deleted."},
      {"modify", std::string("3Bob\n\n77\n"), "The record has been changed."},
  };
  for (const Change& ch : changes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ch.what) + ", " + c.what);
      RemoveTree(dat);
      RemoveTree(moved);
      RemoveTree(linked);
      WriteFile(dat, seeded_);
      int status = -1;
      const std::string out = RunChangedMeanwhile(c.change, ch.keys + kKey + "2\n" + kKey + "5", &status);
      EXPECT_EQ(status, 0) << out;
      EXPECT_TRUE(Has(out, "STUDENT.dat has been changed by another program since it was read:")) << out;
      EXPECT_TRUE(Has(out, "the change has not been saved. The file is read again.")) << out;
      EXPECT_FALSE(Has(out, ch.done)) << out;
      EXPECT_TRUE(Has(out, c.said)) << out;
      const std::string after = out.substr(out.find(c.said));
      EXPECT_EQ(pascal::TableRows(after), c.rows) << out;
      struct stat st;
      ASSERT_EQ(lstat(dat.c_str(), &st), 0);
      if (!c.file.empty()) {
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(ReadFile(dat), c.file) << "the file as the other program left it";
      }
      if (std::string(c.what) == "moved away") {
        EXPECT_EQ(ReadFile(moved), seeded_) << "the file moved away is untouched";
      }
      if (std::string(c.what) == "a link put there") {
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(ReadFile(linked), seeded_) << "nothing is written through the link";
      }
      for (int n = 1; n <= 9; ++n) EXPECT_FALSE(FileExists(At("STUDENT.dat.new" + (n > 1 ? std::to_string(n) : ""))));
    }
  }
}

// A file written afresh is on the disk before it takes the data file's name, and the name is on the
// disk (the folder synced) before the program says the change is done: the order of the calls.
TEST_F(ProgramWritePath, TheTemporaryIsSyncedBeforeTheRenameAndTheFolderAfter) {
  for (const char* keys : {"4Bob\nY", "3Bob\n\n77\n"}) {
    SCOPED_TRACE(keys);
    WriteFile(At("STUDENT.dat"), seeded_);
    std::string log;
    int status = -1;
    const std::string out = pascal::RunWithFaults(Folder(), "./STUDENT", std::string(keys) + kKey + "5",
                                                  {"fsync@1+=pass", "rename@1+=pass", "write@1+:STUDENT.dat*=pass"},
                                                  &log, &status);
    EXPECT_EQ(status, 0) << out;
    const std::string written = "write #1 " + At("STUDENT.dat.new") + ": pass\n";
    const std::string synced = "fsync #1 " + At("STUDENT.dat.new") + ": pass\n";
    const std::string renamed = "rename #1 " + At("STUDENT.dat.new") + ": pass\n";
    const std::string folder = "fsync #2 " + Folder() + ": pass\n";
    ASSERT_TRUE(Has(log, written) && Has(log, synced) && Has(log, renamed) && Has(log, folder)) << log;
    EXPECT_LT(log.find(written), log.find(synced)) << log;
    EXPECT_LT(log.find(synced), log.find(renamed)) << "the temporary is synced before it is renamed\n" << log;
    EXPECT_LT(log.find(renamed), log.find(folder)) << "the folder is synced after the rename\n" << log;
    EXPECT_EQ(log.find("write #2"), std::string::npos) << "one write of the whole file\n" << log;
  }
}

// Killed at each call of a change written afresh, the data file is the one before the change up to the
// rename and the one after it from then on; never missing, never a mixture.
TEST_F(ProgramWritePath, KilledAtEachCallOfADeletionTheFileIsBeforeOrAfter) {
  WriteFile(At("STUDENT.dat"), seeded_);
  Run(std::string("4Bob\nY") + kKey + "5");
  const std::string deleted = ReadFile(At("STUDENT.dat"));
  ASSERT_FALSE(Has(deleted, "Bob")) << deleted;
  struct Case {
    const char* rule;
    bool after;
  };
  const Case cases[] = {
      {"openat@1:STUDENT.dat.new=kill", false}, {"open@1:STUDENT.dat.new=kill", false},
      {"write@1:STUDENT.dat.new=kill", false},  {"fsync@1:STUDENT.dat.new=kill", false},
      {"close@1:STUDENT.dat.new=kill", false},  {"rename@1=kill", false},
      {"fsync@1:STUDENT=kill", true},
  };
  int acted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    WriteFile(At("STUDENT.dat"), seeded_);
    std::string log;
    int status = -1;
    pascal::RunWithFaults(Folder(), "./STUDENT", std::string("4Bob\nY") + kKey + "5", {c.rule}, &log, &status);
    if (Has(log, "never:")) continue;  // Free Pascal opens with open, not openat: one of the two acts
    ++acted;
    EXPECT_EQ(status, 128 + 9) << log;
    EXPECT_EQ(ReadFile(At("STUDENT.dat")), c.after ? deleted : seeded_);
    const std::string out = Run(std::string(kKey) + "2\n" + kKey + "5");
    EXPECT_FALSE(Has(out, "damaged") || Has(out, "kept as")) << out;
    EXPECT_EQ(pascal::TableRows(out), c.after ? (Rows{kThree[0], {"2", "Cy", "42"}}) : kThree) << out;
    EXPECT_FALSE(FileExists(At("STUDENT.dat.new"))) << "the start removes the temporary left behind";
  }
  EXPECT_EQ(acted, 6);
}

// Setting a damaged file aside at the start keeps NAME.dat in place until it is written afresh: killed
// at any moment of it, the next start finds the records again.
TEST_F(ProgramWritePath, KilledWhileSettingAFileAsideTheRecordsAreStillThere) {
  const std::string damaged = seeded_ + "this line is damaged\n";
  for (const char* rule : {"link@1=kill", "fsync@1:STUDENT=kill", "write@1:STUDENT.dat.new=kill", "rename@1=kill",
                           "fsync@2:STUDENT=kill"}) {
    SCOPED_TRACE(rule);
    for (const char* f : {"STUDENT.bad", "STUDENT.bad2", "STUDENT.dat.new"}) RemoveTree(At(f));
    WriteFile(At("STUDENT.dat"), damaged);
    std::string log;
    int status = -1;
    pascal::RunWithFaults(Folder(), "./STUDENT", std::string(kKey) + "5", {rule}, &log, &status);
    ASSERT_FALSE(Has(log, "never:")) << log;
    EXPECT_EQ(status, 128 + 9) << log;
    ASSERT_TRUE(FileExists(At("STUDENT.dat"))) << "the data file is never missing";
    const std::string now = ReadFile(At("STUDENT.dat"));
    EXPECT_TRUE(now == damaged || now == seeded_) << now;
    const std::string out = Run(std::string(kKey) + "2\n" + kKey + "5");
    EXPECT_EQ(pascal::TableRows(out.substr(out.rfind("Name to look for"))), kThree) << out;
    EXPECT_EQ(ReadFile(At("STUDENT.bad")), damaged) << "kept aside whole";
  }
}

// A full disk while the file is set aside leaves NAME.dat as it was and ends the program.
TEST_F(ProgramWritePath, AFileThatCannotBeSetAsideStaysInPlace) {
  const std::string damaged = seeded_ + "this line is damaged\n";
  WriteFile(At("STUDENT.dat"), damaged);
  std::string log;
  int status = -1;
  const std::string out = pascal::RunWithFaults(Folder(), "./STUDENT", std::string(kKey) + "5",
                                                {"link@1+=EPERM", "write@1+:STUDENT.bad=ENOSPC"}, &log, &status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_TRUE(Has(out, "It cannot be kept aside as STUDENT.bad !")) << out;
  EXPECT_EQ(ReadFile(At("STUDENT.dat")), damaged);
  EXPECT_FALSE(FileExists(At("STUDENT.bad"))) << "the copy that failed is removed";
  // Where the system makes no second names, a copy is kept aside instead.
  const std::string copied = pascal::RunWithFaults(Folder(), "./STUDENT", std::string(kKey) + "2\n" + kKey + "5",
                                                   {"link@1+=EPERM"}, &log, &status);
  EXPECT_EQ(status, 0) << copied;
  EXPECT_EQ(ReadFile(At("STUDENT.bad")), damaged);
  EXPECT_EQ(ReadFile(At("STUDENT.dat")), seeded_);
}

}  // namespace
