// The files the written program makes beside itself, with something else already at their names: a
// link or a FIFO at a temporary name, a folder or a link where a file is to be kept aside, a dangling link
// at the lock file, a data file that is a link, a stale temporary of an earlier run. Nothing outside the
// folder is written, nothing hangs, and nothing in the way is replaced.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/pascal_support.h"
#include "tests/support/files.h"
#include "tests/support/screen_test.h"

namespace {
using Rows = std::vector<std::vector<std::string>>;

bool Has(const std::string& out, const std::string& s) { return out.find(s) != std::string::npos; }

// What is at a path, links not followed.
enum Kind { kNothing, kRegular, kFolder, kLink, kFifo, kOther };
Kind KindOf(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return kNothing;
  if (S_ISREG(st.st_mode)) return kRegular;
  if (S_ISDIR(st.st_mode)) return kFolder;
  if (S_ISLNK(st.st_mode)) return kLink;
  if (S_ISFIFO(st.st_mode)) return kFifo;
  return kOther;
}

std::string LinkTarget(const std::string& path) {
  char buf[4096];
  const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "";
}

const char kKey[] = " ";  // where the program waits for any key
const Rows kThree = {{"1", "Ann", "20"}, {"2", "Bob", "31"}, {"3", "Cy", "42"}};

class ProgramBesideFiles : public ScreenTest {
 protected:
  // STUDENT (Name, a String[20] and the key; Age), menu 1 Add New, 2 View, 3 Print, 4 Delete, 5 Quit.
  void SetUp() override {
    ScreenTest::SetUp();
    pascal::Design d;
    d.modules = "AVPD";
    d.fields = {{"Name", "String", "Name", 20}, {"Age", "Integer", "Age"}};
    const std::vector<std::string> failed = pascal::CompileAll({pascal::GenerateIn(dir_, "STUDENT", d)});
    ASSERT_TRUE(failed.empty()) << failed.front();
    outside_ = dir_ + "/outside";
    ASSERT_EQ(mkdir(outside_.c_str(), 0700), 0);
    Run(std::string("1Ann\n20\n") + kKey + "1Bob\n31\n" + kKey + "1Cy\n42\n" + kKey + "5");
    seeded_ = ReadFile(Folder() + "/STUDENT.dat");
  }
  std::string Folder() const { return dir_ + "/STUDENT"; }
  std::string At(const std::string& name) const { return Folder() + "/" + name; }
  std::string Run(const std::string& keys, int expect_status = 0) {
    int status = -1;
    const std::string out = pascal::RunProgram(Folder(), "STUDENT", keys, &status);
    EXPECT_EQ(status, expect_status) << out;
    return out;
  }
  // Runs the program for at most `seconds`; its exit status (124 when it had to be stopped).
  int RunFor(int seconds, const std::string& keys, std::string* out) {
    WriteFile(At("keys.txt"), keys);
    int status = -1;
    *out = pascal::Shell("cd " + Quote(Folder()) + " && timeout -s KILL " + std::to_string(seconds) +
                             " ./STUDENT < keys.txt",
                         &status);
    return status;
  }
  Rows Listed() { return pascal::TableRows(Run(std::string("2\n") + kKey + "5")); }

  std::string outside_;  // a folder beside the program's, which it must never write into
  std::string seeded_;   // the data file holding kThree
};

// A link planted at a temporary name is not written through: the file it names keeps what it holds,
// and the data file and the report are ordinary files afterwards.
TEST_F(ProgramBesideFiles, LinksAtTheTemporaryNamesAreNotWrittenThrough) {
  struct Case {
    const char* link;
    std::string keys;
    const char* done;
  };
  const Case cases[] = {
      {"STUDENT.dat.new", std::string("4Bob\nY") + kKey, "The record has been deleted."},
      {"STUDENT.txt.new", std::string("3") + kKey, "3 records printed to STUDENT.txt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    WriteFile(At("STUDENT.dat"), seeded_);
    const std::string target = outside_ + "/target-of-" + c.link;
    WriteFile(target, "not the program's\n");
    ASSERT_EQ(symlink(target.c_str(), At(c.link).c_str()), 0);
    const std::string out = Run(c.keys + "5");
    EXPECT_TRUE(Has(out, c.done)) << out;
    EXPECT_EQ(ReadFile(target), "not the program's\n") << "the link's target is written over";
    EXPECT_EQ(KindOf(At("STUDENT.dat")), kRegular);
    if (std::string(c.link) == "STUDENT.txt.new") {
      EXPECT_EQ(KindOf(At("STUDENT.txt")), kRegular);
      EXPECT_TRUE(Has(ReadFile(At("STUDENT.txt")), "Bob")) << "the report";
    } else {
      EXPECT_EQ(Listed(), (Rows{{"1", "Ann", "20"}, {"2", "Cy", "42"}}));
    }
    EXPECT_EQ(KindOf(At(c.link)), kLink) << "the start removes only files left behind";
    EXPECT_EQ(LinkTarget(At(c.link)), target);
    RemoveTree(At(c.link));
  }
  // The first start, which writes a new data file, does not write through one either.
  RemoveTree(At("STUDENT.dat"));
  const std::string target = outside_ + "/target-of-first-start";
  WriteFile(target, "not the program's\n");
  ASSERT_EQ(symlink(target.c_str(), At("STUDENT.dat.new").c_str()), 0);
  Run(std::string(kKey) + "5");
  EXPECT_EQ(ReadFile(target), "not the program's\n");
  EXPECT_EQ(KindOf(At("STUDENT.dat")), kRegular);
}

// A FIFO at a temporary name is never opened for writing (which would wait for a reader for ever).
TEST_F(ProgramBesideFiles, FifosAtTheTemporaryNamesDoNotHang) {
  struct Case {
    const char* fifo;
    std::string keys;
  };
  const Case cases[] = {
      {"STUDENT.txt.new", std::string("3") + kKey + "5"},
      {"STUDENT.dat.new", std::string("4Bob\nY") + kKey + "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fifo);
    WriteFile(At("STUDENT.dat"), seeded_);
    ASSERT_EQ(mkfifo(At(c.fifo).c_str(), 0600), 0);
    std::string out;
    EXPECT_EQ(RunFor(20, c.keys, &out), 0) << "the program did not end by itself\n" << out;
    EXPECT_NE(KindOf(At("STUDENT.txt")), kFifo);
    EXPECT_EQ(KindOf(At("STUDENT.dat")), kRegular);
    EXPECT_EQ(KindOf(At(c.fifo)), kFifo) << "the start removes only files left behind";
    RemoveTree(At(c.fifo));
  }
}

// A file kept aside (a damaged file as NAME.bad, a file that does not convert as NAME.old) takes the
// next free name when a folder or a link, dangling or not, is in the way, and leaves that alone.
TEST_F(ProgramBesideFiles, SomethingInTheWayOfAFileKeptAsideIsLeftAlone) {
  struct Kept {
    const char* name;
    std::string file;
  };
  const Kept kept[] = {
      {"STUDENT.bad", "not a data file at all\n"},
      // Of another layout, whose Name does not fit the String[20] of this one.
      {"STUDENT.old", "Torvane records\tsingle linked list\tName:String:40 Age:Integer:0\n+\t" + std::string(35, 'N') +
                          "\t20\n"},
  };
  enum Obstacle { kAFolder, kADanglingLink, kALinkToAFile };
  const char* const obstacles[] = {"a folder", "a dangling link", "a link to a file elsewhere"};
  for (const Kept& k : kept) {
    for (Obstacle o : {kAFolder, kADanglingLink, kALinkToAFile}) {
      SCOPED_TRACE(std::string(k.name) + " is " + obstacles[o]);
      for (const std::string& f : FilesIn(Folder()))
        if (f.rfind("STUDENT.bad", 0) == 0 || f.rfind("STUDENT.old", 0) == 0) RemoveTree(At(f));
      WriteFile(At("STUDENT.dat"), k.file);
      const std::string target = outside_ + "/aside-target";
      RemoveTree(target);
      if (o == kALinkToAFile) WriteFile(target, "not the program's\n");
      const int planted = o == kAFolder ? mkdir(At(k.name).c_str(), 0700) : symlink(target.c_str(), At(k.name).c_str());
      ASSERT_EQ(planted, 0);
      const std::string out = Run(std::string(kKey) + kKey + "5");
      EXPECT_TRUE(Has(out, std::string("The file has been kept as ") + k.name + "2.")) << out;
      EXPECT_EQ(ReadFile(At(std::string(k.name) + "2")), k.file) << "kept whole";
      EXPECT_EQ(KindOf(At(k.name)), o == kAFolder ? kFolder : kLink) << "what was in the way is still there";
      if (o != kAFolder) {
        EXPECT_EQ(LinkTarget(At(k.name)), target);
      }
      EXPECT_EQ(KindOf(target), o == kALinkToAFile ? kRegular : kNothing);
      if (o == kALinkToAFile) {
        EXPECT_EQ(ReadFile(target), "not the program's\n");
      }
      EXPECT_TRUE(Has(out, "1. Add New")) << "the program goes on to its menu";
    }
  }
}

// A dangling link named like the lock file does not make the program create a file where it points.
TEST_F(ProgramBesideFiles, ADanglingLinkAtTheLockFileMakesNothingWhereItPoints) {
  const std::string target = outside_ + "/made-by-the-lock";
  RemoveTree(At("STUDENT.lck"));  // left by the runs that made the data file, as always
  ASSERT_EQ(symlink(target.c_str(), At("STUDENT.lck").c_str()), 0);
  int status = -1;
  const std::string out = pascal::RunProgram(Folder(), "STUDENT", std::string(kKey) + "5", &status);
  EXPECT_EQ(KindOf(target), kNothing) << "a file was made outside the folder through the link\n" << out;
  EXPECT_TRUE((status == 0 && Has(out, "1. Add New")) || (status == 1 && Has(out, "STUDENT.lck")))
      << "either the program runs, or it says why not\n" << out;
}

// A data file that is a link: either the program refuses it at the start, or every change goes to the
// file the link names, the link staying a link.
TEST_F(ProgramBesideFiles, ADataFileThatIsALinkKeepsOneRuleForEveryChange) {
  const std::string shared = outside_ + "/records.dat";
  WriteFile(shared, seeded_);
  RemoveTree(At("STUDENT.dat"));
  ASSERT_EQ(symlink(shared.c_str(), At("STUDENT.dat").c_str()), 0);
  int status = -1;
  const std::string out = pascal::RunProgram(
      Folder(), "STUDENT", std::string(kKey) + "1Dee\n23\n" + kKey + "4Bob\nY" + kKey + "5", &status);
  EXPECT_EQ(KindOf(At("STUDENT.dat")), kLink) << "the link is replaced by an ordinary file\n" << out;
  EXPECT_EQ(LinkTarget(At("STUDENT.dat")), shared);
  if (status == 1) {
    EXPECT_FALSE(Has(out, "has been added")) << out;
    EXPECT_EQ(ReadFile(shared), seeded_) << "refused at the start, the linked file is left alone";
  } else {
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(Has(out, "Record 4 has been added.") && Has(out, "The record has been deleted.")) << out;
    EXPECT_EQ(Listed(), (Rows{{"1", "Ann", "20"}, {"2", "Cy", "42"}, {"3", "Dee", "23"}}))
        << "both changes are in the linked file";
    EXPECT_TRUE(Has(ReadFile(shared), "Dee") && !Has(ReadFile(shared), "Bob")) << ReadFile(shared);
  }
}

// A temporary file left by an earlier run that was killed while saving is removed at the start.
TEST_F(ProgramBesideFiles, AStaleTemporaryIsRemovedAtTheStart) {
  const char* const stale[] = {"STUDENT.dat.new", "STUDENT.txt.new", "STUDENT.dat.new5", "STUDENT.dat.new9",
                               "STUDENT.txt.new9"};
  for (const char* f : stale) WriteFile(At(f), "+\tstale\n");
  Run(std::string(kKey) + "5");
  for (const char* f : stale) EXPECT_EQ(KindOf(At(f)), kNothing) << f;
  EXPECT_EQ(Listed(), kThree);
}

// The last temporary name, NAME.dat.new9, is used when the eight before it are taken; with it taken too,
// the change is refused and the file stays as it was.
TEST_F(ProgramBesideFiles, TheLastTemporaryNameIsUsedAndNoneBeyondIt) {
  for (int n = 1; n <= 8; ++n)
    ASSERT_EQ(mkdir(At("STUDENT.dat.new" + (n == 1 ? std::string() : std::to_string(n))).c_str(), 0700), 0);
  std::string out = Run(std::string("4Bob\nY") + kKey + "5");
  EXPECT_TRUE(Has(out, "The record has been deleted.")) << out;
  EXPECT_EQ(KindOf(At("STUDENT.dat.new9")), kNothing) << "the temporary was put in the data file's place";
  EXPECT_EQ(Listed(), (Rows{{"1", "Ann", "20"}, {"2", "Cy", "42"}}));
  ASSERT_EQ(mkdir(At("STUDENT.dat.new9").c_str(), 0700), 0);
  const std::string before = ReadFile(At("STUDENT.dat"));
  out = Run(std::string("4Cy\nY") + kKey + "5");
  EXPECT_TRUE(Has(out, "The records could not be written to STUDENT.dat !")) << out;
  EXPECT_EQ(ReadFile(At("STUDENT.dat")), before);
  EXPECT_FALSE(FileExists(At("STUDENT.dat.new10")));
}

}  // namespace
