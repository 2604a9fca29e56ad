// The Windows forms of the file code, run under Wine: safe writes, refusals, stale temporaries, the folder
// lock, file identity, binary reads and the paths of the command line.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/win32_start.h"
#include "core/datafile.h"
#include "core/safe_file.h"

namespace {

std::string Read(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
  }
  return bytes;
}
void Write(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}
// The names in a folder, hidden ones included.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((dir + "/*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string n = found.cFileName;
    if (n != "." && n != "..") names.push_back(n);
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return names;
}

class WinFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmp[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof tmp, tmp), 0u);
    // Wine gives process ids again soon: the clock makes the name unique.
    dir_ = std::string(tmp) + "torvane-win32-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount64()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(CreateDirectoryA(dir_.c_str(), nullptr)) << dir_;
  }
  void TearDown() override {
    for (const std::string& n : Names(dir_)) {
      const std::string p = dir_ + "/" + n;
      SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!DeleteFileA(p.c_str())) RemoveDirectoryA(p.c_str());
    }
    RemoveDirectoryA(dir_.c_str());
  }
  std::string P(const std::string& name) const { return dir_ + "\\" + name; }
  std::string dir_;
};

TEST_F(WinFiles, MayReplaceRefusesWhatIsNoWritableFile) {
  ASSERT_TRUE(CreateDirectoryA(P("folder").c_str(), nullptr));
  Write(P("locked.txt"), "x");
  ASSERT_TRUE(SetFileAttributesA(P("locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  Write(P("plain.txt"), "x");
  const struct {
    std::string path;
    const char* why;  // nullptr: may be replaced
  } cases[] = {
      {P("new.txt"), nullptr},
      {P("plain.txt"), nullptr},
      {dir_ + "/plain.txt", nullptr},
      {P("folder"), "is a folder"},
      {P("locked.txt"), "may not be written: it is read-only"},
      {P("NUL"), "is a device, not a file"},
      {P("con.txt"), "is a device, not a file"},
      {P("Com1.pas"), "is a device, not a file"},
      {P("missing\\new.txt"), "does not exist"},
      {P(std::string(240, 'a')), "bytes long, and the temporary file written beside it needs"},
      {P(std::string(200, 'b')), "characters long, and the temporary file beside it needs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string why;
    EXPECT_EQ(MayReplace(c.path, &why), c.why == nullptr);
    if (c.why) {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
  }
}

TEST_F(WinFiles, WritesKeepEveryByteAndLeaveNoTemporary) {
  // CR, LF, CRLF and Ctrl+Z (the end of a text-mode file) are kept as they are.
  const std::string bytes = "line\r\nlf\nlone cr\r\x1a after ^Z\n";
  std::string error;
  ASSERT_TRUE(WriteFileReplacing(P("a.pas"), bytes, &error)) << error;
  EXPECT_EQ(Read(P("a.pas")), bytes);
  ASSERT_TRUE(WriteFileReplacing(P("A.PAS"), "second", &error)) << error;
  EXPECT_EQ(Read(P("a.pas")), "second");
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"a.pas"}) << "one file, under its first name";
  // A new file only: a name taken in any letter case is there already.
  bool existed = false;
  EXPECT_FALSE(WriteNewFile(P("a.PAS"), "third", 0644, &existed, &error));
  EXPECT_TRUE(existed);
  EXPECT_EQ(Read(P("a.pas")), "second");
  ASSERT_TRUE(WriteNewFile(P("b.pas.mine"), bytes, 0644, &existed, &error)) << error;
  EXPECT_FALSE(existed);
  EXPECT_EQ(Read(P("b.pas.mine")), bytes);
  EXPECT_EQ(Names(dir_).size(), 2u);
}

TEST_F(WinFiles, AFileThatHoldsTheBytesAlreadyIsLeftAlone) {
  Write(P("same.pas"), "bytes\r\n");
  FILETIME before{}, after{};
  HANDLE h = CreateFileA(P("same.pas").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  GetFileTime(h, nullptr, nullptr, &before);
  CloseHandle(h);
  Sleep(20);
  bool same = false;
  std::string error;
  ASSERT_TRUE(WriteFileUnlessSame(P("same.pas"), "bytes\r\n", &same, &error)) << error;
  EXPECT_TRUE(same);
  h = CreateFileA(P("same.pas").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  GetFileTime(h, nullptr, nullptr, &after);
  CloseHandle(h);
  EXPECT_EQ(CompareFileTime(&before, &after), 0) << "not written again";
  // A file that differs by its line ends only is written.
  ASSERT_TRUE(WriteFileUnlessSame(P("same.pas"), "bytes\n", &same, &error)) << error;
  EXPECT_FALSE(same);
  EXPECT_EQ(Read(P("same.pas")), "bytes\n");
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"same.pas"});
}

TEST_F(WinFiles, MemoryStreamsReadTheirBytesAndLeaveNoFile) {
  char temp[MAX_PATH];
  ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
  const size_t files = Names(temp).size();
  std::string bytes("begin\r\n\x02 note\nend\0after", 23);
  std::FILE* f = fmemopen(&bytes[0], bytes.size(), "r");
  ASSERT_NE(f, nullptr);
  char buf[64];
  const size_t n = std::fread(buf, 1, sizeof buf, f);
  EXPECT_EQ(std::string(buf, n), bytes);
  std::fclose(f);
  EXPECT_EQ(Names(temp).size(), files) << "the temporary is gone";
  EXPECT_EQ(fmemopen(&bytes[0], bytes.size(), "w"), nullptr) << "reading only";
}

TEST_F(WinFiles, AnUncommittedFileLeavesTheTargetAsItWas) {
  Write(P("keep.pas"), "old");
  {
    SafeOutFile out(P("keep.pas"));
    ASSERT_TRUE(out.IsOpen()) << out.Error();
    ASSERT_TRUE(out.Write("new", 3));
    EXPECT_EQ(Names(dir_).size(), 2u) << "the temporary beside it";
  }
  EXPECT_EQ(Read(P("keep.pas")), "old");
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"keep.pas"});
}

TEST_F(WinFiles, StaleTemporariesAreRemovedInAnyLetterCaseAndNothingElse) {
  const std::vector<std::string> stale = {".torvane~a.pas.Ab12Z9", ".torvane~A.PAS.000000"};
  const std::vector<std::string> kept = {".torvane~a.pas.Ab12Z", ".torvane~b.pas.Ab12Z9", "a.pas", ".torvane~a.pas.Ab-2Z9"};
  for (const std::string& n : stale) Write(P(n), "x");
  for (const std::string& n : kept) Write(P(n), "x");
  ASSERT_TRUE(CreateDirectoryA(P(".torvane~a.pas.folder").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryA(P(".torvane~a.pas.ZZZZZZ").c_str(), nullptr));
  RemoveStaleTemporaries(P("a.pas"));
  std::vector<std::string> want = kept;
  want.push_back(".torvane~a.pas.folder");
  want.push_back(".torvane~a.pas.ZZZZZZ");
  std::vector<std::string> got = Names(dir_);
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
}

TEST_F(WinFiles, FolderLockIsExclusiveAndLeavesNoFile) {
  {
    const FolderLock first(dir_, 0);
    ASSERT_TRUE(first.Held());
    const FolderLock second(dir_, 50);
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(second.OpenError(), 0) << "held by another, not unopenable";
    // The same folder named with the other separator and in another letter case.
    std::string other = dir_;
    for (char& c : other) c = c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const FolderLock third(other, 0);
    EXPECT_FALSE(third.Held());
  }
  EXPECT_TRUE(Names(dir_).empty()) << "the lock's file is gone";
  {
    const FolderLock again(dir_, 0);
    EXPECT_TRUE(again.Held()) << "taken again once let go";
  }
  EXPECT_TRUE(Names(dir_).empty());
  const FolderLock missing(P("missing"), 0);
  EXPECT_FALSE(missing.Held());
  EXPECT_NE(missing.OpenError(), 0);
}

TEST_F(WinFiles, SameFileByIdentityAndByNameInAnyLetterCase) {
  Write(P("One.pas"), "1");
  Write(P("two.pas"), "2");
  EXPECT_TRUE(SameFile(P("One.pas"), P("ONE.PAS")));
  EXPECT_TRUE(SameFile(P("one.pas"), dir_ + "/./One.pas"));
  EXPECT_FALSE(SameFile(P("One.pas"), P("two.pas"))) << "stat's inode is always 0 on Windows";
  EXPECT_TRUE(SameFile(P("new.pas"), P("NEW.Pas"))) << "files yet to be written, by name";
  EXPECT_FALSE(SameFile(P("new.pas"), P("new2.pas")));
}

TEST_F(WinFiles, FilesAreReadInBinaryModeOnceTheProgramStarts) {
  char name[] = "torvane.exe";
  char* argv[] = {name, nullptr};
  StartWindowsRun(1, argv);
  const std::string bytes = "a\r\nb\n\x1a" "c";
  Write(P("crlf.txt"), bytes);
  std::FILE* f = std::fopen(P("crlf.txt").c_str(), "r");  // no "b": binary all the same
  ASSERT_NE(f, nullptr);
  char buf[32];
  const size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n), bytes);
}

TEST_F(WinFiles, PathsInTheCommandLineGetSlashesAndTheDataFolderIsTheProgramsOwn) {
  std::vector<std::string> args = {"torvane.exe", "C:\\work\\design.json", "-k", "<Alt+A>\\", "--keys=a\\b",
                                   "-kx\\y", "--generate=sub\\d.json", "-f", "keys\\run.keys"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  StartWindowsRun(static_cast<int>(argv.size()), argv.data());
  const std::vector<std::string> want = {"torvane.exe", "C:/work/design.json", "-k", "<Alt+A>\\", "--keys=a\\b",
                                         "-kx\\y", "--generate=sub/d.json", "-f", "keys/run.keys"};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(std::string(argv[i]), want[i]) << i;
  // The current folder (the test's own) has no dictionary; the program's folder has.
  char cwd[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryA(sizeof cwd, cwd), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(dir_.c_str()));
  const std::string found = LocateDataFile("rword.dic");
  SetCurrentDirectoryA(cwd);  // a current folder cannot be removed
  EXPECT_FALSE(found.empty());
  EXPECT_EQ(found.find(dir_), std::string::npos) << found;
}

}  // namespace
