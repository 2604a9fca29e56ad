// Safe file writing (fresh temporaries renamed into place), the folder lock, generation from a fallback folder.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "codegen/code.h"
#include "core/datafile.h"
#include "core/safe_file.h"
#include "core/struc.h"
#include "tests/support/fallback_folder.h"
#include "tests/support/file_calls.h"
#include "tests/support/screen_test.h"

namespace {
constexpr const char* kVictim = "elsewhere/victim";
constexpr const char* kVictimText = "the victim's own text\n";

class SafeFile : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    WriteFile(kVictim, kVictimText);
    ASSERT_EQ(chmod(kVictim, 0644), 0);
  }

  // The names in the folder that look like a temporary file of any target.
  static std::vector<std::string> Temporaries() {
    std::vector<std::string> found;
    for (const std::string& f : FilesIn("."))
      if (f.rfind(".torvane~", 0) == 0) found.push_back(f);
    return found;
  }
  static mode_t Mode(const char* path) {
    struct stat st;
    return lstat(path, &st) == 0 ? st.st_mode : 0;
  }
};

TEST_F(SafeFile, WriteFileReplacingAgainstWhatStandsThere) {
  struct Case {
    const char* what;
    std::function<void()> plant;  // what stands at "out" before the write
    bool written;
    mode_t mode;  // the permission bits "out" ends with, when written
  };
  const mode_t umaskWas = umask(022);
  const Case cases[] = {
      {"nothing: a new file under the umask", [] {}, true, 0644},
      {"a regular file keeps its permission bits", [] { WriteFile("out", "old"), chmod("out", 0640); }, true, 0640},
      {"an executable keeps its bits", [] { WriteFile("out", "old"), chmod("out", 0755); }, true, 0755},
      {"set-user-ID is not carried over", [] { WriteFile("out", "old"), chmod("out", 04755); }, true, 0755},
      {"a hard link to another file is replaced, the other name untouched", [] { EXPECT_EQ(link(kVictim, "out"), 0); }, true,
       0644},
      {"a link to a file is refused", [] { EXPECT_EQ(symlink("elsewhere/victim", "out"), 0); }, false, 0},
      {"a link to nothing is refused", [] { EXPECT_EQ(symlink("elsewhere/none", "out"), 0); }, false, 0},
      {"a FIFO is refused without waiting", [] { mkfifo("out", 0644); }, false, 0},
      {"a folder is refused", [] { mkdir("out", 0755); }, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree("out");
    c.plant();
    const mode_t before = Mode("out");
    std::string error;
    EXPECT_EQ(WriteFileReplacing("out", "new text\n", &error), c.written) << error;
    if (c.written) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(ReadFile("out"), "new text\n");
      EXPECT_TRUE(S_ISREG(Mode("out")));
      EXPECT_EQ(Mode("out") & 07777, c.mode);
    } else {
      EXPECT_NE(error, "") << "a refusal says why";
      EXPECT_EQ(Mode("out"), before) << "what stood there stays";
    }
    EXPECT_EQ(ReadFile(kVictim), kVictimText);
    EXPECT_FALSE(FileExists("elsewhere/none"));
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
  }
  umask(umaskWas);
}

TEST_F(SafeFile, StreamedFileAppearsOnlyWhenCommitted) {
  WriteFile("out", "old");
  {
    SafeOutFile out("out");
    ASSERT_TRUE(out.IsOpen());
    EXPECT_TRUE(out.Write("one ", 4));
    EXPECT_TRUE(out.Write("two", 3));
    const std::vector<std::string> temps = Temporaries();
    ASSERT_EQ(temps.size(), 1u) << "the bytes go to a temporary beside the target";
    EXPECT_TRUE(IsTemporaryFor(temps[0], "out")) << temps[0];
    EXPECT_EQ(ReadFile("out"), "old") << "the target is untouched until the commit";
  }
  EXPECT_EQ(ReadFile("out"), "old") << "destroyed without a commit: nothing changes";
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
  {
    SafeOutFile out("out");
    out.Write("first", 5);
    out.Discard();
    EXPECT_FALSE(out.Commit()) << "a discarded file cannot be committed";
  }
  EXPECT_EQ(ReadFile("out"), "old");
  SafeOutFile a("out"), b("out");
  ASSERT_TRUE(a.IsOpen() && b.IsOpen());
  EXPECT_EQ(Temporaries().size(), 2u) << "two writers of one file never share a temporary";
  a.Write("from a", 6);
  b.Write("from b", 6);
  EXPECT_TRUE(a.Commit());
  EXPECT_TRUE(b.Commit());
  EXPECT_EQ(ReadFile("out"), "from b");
  EXPECT_EQ(Temporaries(), std::vector<std::string>{});
}

TEST_F(SafeFile, ATargetInAnotherFolderGetsItsTemporaryThere) {
  std::string error;
  EXPECT_TRUE(WriteFileReplacing("elsewhere/victim", "replaced", &error)) << error;
  EXPECT_EQ(ReadFile("elsewhere/victim"), "replaced");
  EXPECT_EQ(FilesIn("elsewhere"), std::vector<std::string>{"victim"});
  EXPECT_FALSE(WriteFileReplacing("nowhere/x", "y", &error));
  EXPECT_NE(error, "");
  EXPECT_FALSE(WriteFileReplacing("", "y", nullptr));
  EXPECT_FALSE(WriteFileReplacing("elsewhere/", "y", nullptr));
}

TEST_F(SafeFile, TemporaryNames) {
  struct Case {
    const char* name;
    const char* base;
    bool temporary;
  };
  const Case cases[] = {
      {".torvane~ABC.Pas.x7Qz0a", "ABC.Pas", true},   {".torvane~abc.pas.x7Qz0a", "ABC.Pas", true},
      {".torvane~ABC.Pas", "ABC.Pas", false},         {".torvane~ABC.Pas.x7Qz0", "ABC.Pas", false},
      {".torvane~ABC.Pas.x7Qz0ab", "ABC.Pas", false}, {".torvane~ABC.Pas.x7-z0a", "ABC.Pas", false},
      {".TORVANE~ABC.Pas.x7Qz0a", "ABC.Pas", false},  {"torvane~ABC.Pas.x7Qz0a", "ABC.Pas", false},
      {".torvane~ABD.Pas.x7Qz0a", "ABC.Pas", false},  {".torvane~ABC.Pas_x7Qz0a", "ABC.Pas", false},
      {".torvane~.x7Qz0a", "", false},
      // A user's own files that an earlier pattern took for temporaries.
      {"ABC.Pas.backup.new~", "ABC.Pas", false},     {"ABC.Pas.x7Qz0a.new~", "ABC.Pas", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsTemporaryFor(c.name, c.base), c.temporary) << c.name << " for " << c.base;
}

TEST_F(SafeFile, StaleTemporariesAreRemovedAndNothingElse) {
  const char* const stale[] = {".torvane~ABC.Pas.x7Qz0a", ".torvane~abc.PAS.Zz0000"};
  const char* const kept[] = {"ABC.Pas", "ABC.Pas.backup.new~", ".torvane~ABD.Pas.x7Qz0a", ".torvane~ABC.Pas.x7Qz0"};
  for (const char* f : stale) WriteFile(f, "half");
  for (const char* f : kept) WriteFile(f, "keep");
  ASSERT_EQ(mkdir(".torvane~ABC.Pas.fold3r", 0755), 0);
  ASSERT_EQ(symlink(kVictim, ".torvane~ABC.Pas.l1nk00"), 0);
  RemoveStaleTemporaries("ABC.Pas");
  const std::vector<std::string> left = FilesIn(".");
  const std::set<std::string> leftSet(left.begin(), left.end());
  for (const char* f : stale) EXPECT_EQ(leftSet.count(f), 0u) << f;
  for (const char* f : kept) EXPECT_EQ(ReadFile(f), "keep") << f;
  EXPECT_EQ(leftSet.count(".torvane~ABC.Pas.fold3r"), 1u) << "only files are removed";
  EXPECT_EQ(leftSet.count(".torvane~ABC.Pas.l1nk00"), 1u);
  EXPECT_EQ(ReadFile(kVictim), kVictimText);
  mkdir("sub", 0755);
  WriteFile("sub/.torvane~X.Pas.x7Qz0a", "half");
  RemoveStaleTemporaries("sub/X.Pas");
  EXPECT_EQ(FilesIn("sub"), std::vector<std::string>{});
}

TEST_F(SafeFile, FolderLockIsExclusiveAndLeavesNoFile) {
  const std::vector<std::string> before = FilesIn(".");
  {
    FolderLock first(".", 0);
    ASSERT_TRUE(first.Held());
    // Another open of the folder is another holder, as another process would be.
    FolderLock second(".", 0);
    EXPECT_FALSE(second.Held());
    FolderLock waiting(".", 30);
    EXPECT_FALSE(waiting.Held()) << "gives up after its wait";
    FolderLock elsewhere("elsewhere", 0);
    EXPECT_TRUE(elsewhere.Held()) << "each folder has its own lock";
  }
  FolderLock again(".", 0);
  EXPECT_TRUE(again.Held()) << "let go when its holder ends";
  EXPECT_EQ(FilesIn("."), before);
  EXPECT_FALSE(FolderLock("no such folder", 0).Held());
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Whether `target` (a name in the folder `dir`, an absolute path) was put in place so that a crash at
// any moment leaves the old file or the whole new one: every write of its temporary, then the sync of
// the temporary, then the rename over the target, then the sync of the folder.
::testing::AssertionResult PutInPlaceInOrder(const std::vector<FileCall>& calls, const std::string& dir,
                                             const std::string& target) {
  std::size_t renamed = calls.size();
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i].call == "rename" && BaseName(calls[i].to) == target) renamed = i;
  if (renamed == calls.size()) return ::testing::AssertionFailure() << target << " was never renamed into place";
  const std::string temp = BaseName(calls[renamed].path);
  std::size_t lastWrite = calls.size(), synced = calls.size();
  for (std::size_t i = 0; i < renamed; ++i) {
    if (BaseName(calls[i].path) != temp) continue;
    if (calls[i].call == "write") lastWrite = i;
    if (calls[i].call == "fsync") synced = i;
  }
  if (lastWrite == calls.size()) return ::testing::AssertionFailure() << "nothing was written to " << temp;
  if (synced == calls.size() || synced < lastWrite)
    return ::testing::AssertionFailure() << temp << " was not synced after its last write and before its rename";
  for (std::size_t i = renamed + 1; i < calls.size(); ++i)
    if (calls[i].call == "fsync" && calls[i].path == dir) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the folder was not synced after " << target << " was renamed into place";
}

TEST_F(SafeFile, AFileIsWrittenSyncedRenamedAndItsFolderSynced) {
  char here[PATH_MAX];
  ASSERT_NE(realpath(".", here), nullptr);
  WriteFile("out", "old");
  StartRecordingFileCalls();
  EXPECT_TRUE(WriteFileReplacing("out", "new text\n", nullptr));
  std::vector<FileCall> calls = StopRecordingFileCalls();
  EXPECT_TRUE(PutInPlaceInOrder(calls, here, "out"));

  // Generation: the intermediate files, then the source joined from them and its unit.
  CopyShippedData();
  InitDataStruc();
  SetText(PasFName, "STUDENT.Pas");
  StartRecordingFileCalls();
  EXPECT_TRUE(GenerateSourceFiles());
  calls = StopRecordingFileCalls();
  for (const char* f : {"STUDENT.Pas", "TorvaneRecords.pas"}) EXPECT_TRUE(PutInPlaceInOrder(calls, here, f)) << f;
  // The intermediate files are put in place whole, unsynced: they are made again at every run.
  for (const char* f : {"Declare.tmp", "ProgMod.tmp", "Menus.tmp"}) {
    const auto renamed = std::find_if(calls.begin(), calls.end(), [f](const FileCall& c) {
      return c.call == "rename" && c.to == f && IsTemporaryFor(BaseName(c.path), f);
    });
    EXPECT_NE(renamed, calls.end()) << f << " was not renamed into place from a temporary";
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [f](const FileCall& c) { return c.call == "fsync" && IsTemporaryFor(BaseName(c.path), f); }),
              0)
        << f;
  }
  // One sync each for the source, the unit and the stamp of what was written (.torvane.sha256), one for
  // their folder, after all are in place.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const FileCall& c) { return c.call == "fsync"; }), 4);
  EXPECT_EQ(calls.back().call, "fsync");
  EXPECT_EQ(calls.back().path, here);
}

using FallbackGeneration = FallbackFolderTest;

TEST_F(FallbackGeneration, GenerationReadsTheFallbackAndWritesOnlyTheCurrentFolder) {
  // The shipped templates in the fallback folder give the same source as in the current folder.
  ASSERT_EQ(chdir("share"), 0);
  CopyShippedData();
  ASSERT_EQ(chdir(".."), 0);
  const std::vector<std::string> shared = FilesIn("share");
  InitDataStruc();
  SetText(PasFName, "STUDENT.Pas");
  ASSERT_EQ(chdir("work"), 0);
  EXPECT_TRUE(GenerateSourceFiles());
  const std::string viaFallback = ReadFile("STUDENT.Pas");
  // The stamp of what was written beside the files, which guards the user's changes to them.
  EXPECT_EQ(FilesIn("."), (std::vector<std::string>{".torvane.sha256", "Declare.tmp", "Menus.tmp", "ProgMod.tmp",
                                                    "STUDENT.Pas", "TorvaneRecords.pas"}));
  EXPECT_EQ(ReadFile("TorvaneRecords.pas"), ReadFile("../share/TorvaneRecords.res")) << "the unit from the fallback";
  SetDataFallbackDir("");
  CopyShippedData();
  EXPECT_TRUE(GenerateSourceFiles());
  EXPECT_EQ(ReadFile("STUDENT.Pas"), viaFallback);
  EXPECT_EQ(FilesIn("../share"), shared) << "nothing is written in the fallback folder";
  ASSERT_EQ(chdir(".."), 0);
}
}  // namespace
