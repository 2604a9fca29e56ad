// Test harness implementation.
#include "tests/harness.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/struc.h"
#include "gui/graphics.h"
#include "gui/png_io.h"

namespace {
// Falls back to "." when getcwd fails, for instance when the path does not fit in the buffer.
std::string Cwd() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? buf : ".";
}

std::string ShotDir() {
  const char* env = std::getenv("TORVANE_SHOTS");
  return env && *env ? env : "";
}

// Everything a test writes stays under the build folder.
std::string OutDir(const std::string& sub) {
  const std::string dir = std::string(TORVANE_TEST_OUT) + "/" + sub;
  // mkdir creates one level at a time, so the parent comes first. The results are ignored because
  // from the second call on both folders normally exist already.
  mkdir(TORVANE_TEST_OUT, 0755);
  mkdir(dir.c_str(), 0755);
  return dir;
}
}  // namespace

// Sorted because readdir promises no order. A folder that cannot be opened gives an empty list.
// Dropping "." and ".." also keeps RemoveTree from descending into the same folder again or
// climbing to its parent.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveTree(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a symbolic link is unlinked itself and what it points to
  // stays.
  if (lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    unlink(path.c_str());
    return;
  }
  // A folder whose permissions a test took away could otherwise be neither listed nor emptied.
  chmod(path.c_str(), 0700);
  for (const std::string& n : FilesIn(path)) RemoveTree(path + "/" + n);
  rmdir(path.c_str());
}

void ScreenTest::SetUp() {
  saved_ = Cwd();
  std::string tmpl = OutDir("tmp") + "/test-XXXXXX";
  // mkdtemp replaces the X's in place and returns a pointer into tmpl, so it needs a writable
  // buffer, and dir_ keeps a copy that outlives this function.
  const char* d = mkdtemp(tmpl.data());
  ASSERT_NE(d, nullptr);
  dir_ = d;
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  // These globals are shared by every test in the process; zeroing them keeps one test's state out
  // of the next.
  std::memset(EleLst, 0, sizeof EleLst);
  LstInd = DBKey = 0;
  std::memset(&DStrucItem, 0, sizeof DStrucItem);
  std::memset(Opt, 0, sizeof Opt);
  std::memset(&ScrItem, 0, sizeof ScrItem);
  std::memset(PasFName, 0, sizeof PasFName);
  SetBackend(&backend_);
  int gd = DETECT, gm = 0;
  initgraph(&gd, &gm, "");
  ASSERT_EQ(graphresult(), grOk);
}

// Undoes SetUp in reverse: graphics closes while its backend is still installed, and the process
// leaves dir_ before the folder is deleted.
void ScreenTest::TearDown() {
  closegraph();
  SetBackend(nullptr);
  if (chdir(saved_.c_str()) != 0) std::perror("chdir");
  RemoveTree(dir_);
}

// The base class zeroes the globals, so it must run first; afterwards it would wipe what
// InitDataStruc stored in them.
void PhaseTest::SetUp() {
  ScreenTest::SetUp();
  InitDataStruc();
}

// The keys are queued before the phase starts. A ProgramEnd thrown inside it becomes -1, so the
// test can go on checking; other exceptions pass through.
int PhaseTest::RunPhase(int (*phase)(), const std::string& script) {
  Keys(script);
  try {
    return phase();
  } catch (const ProgramEnd&) {
    return -1;
  }
}

void ScreenTest::Fill(int colour) {
  setfillstyle(SOLID_FILL, colour);
  bar(0, 0, kScreenW - 1, kScreenH - 1);
}

// Both corners are inclusive. Each pixel becomes one hex digit, so colour 5 gives '5' and 15 gives
// 'F'; the mask keeps the index inside the 16 digits.
std::vector<std::string> ScreenTest::Grid(int x1, int y1, int x2, int y2) const {
  std::vector<std::string> rows;
  for (int y = y1; y <= y2; ++y) {
    std::string r;
    for (int x = x1; x <= x2; ++x) r += "0123456789ABCDEF"[Screen().px[y][x] & 15];
    rows.push_back(r);
  }
  return rows;
}

bool ScreenTest::AllOf(int x1, int y1, int x2, int y2, int c) const {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (Screen().px[y][x] != c) return false;
  return true;
}

// Without TORVANE_SHOTS the picture goes to dir_ and disappears with it in TearDown.
void ScreenTest::Snap(const std::string& name) const {
  const std::string dir = ShotDir();
  WritePng(Screen(), (dir.empty() ? dir_ : dir) + "/" + name + ".png");
}

::testing::AssertionResult ScreenTest::MatchesGolden(const std::string& name) const {
  const std::string golden = std::string(TORVANE_SOURCE_DIR) + "/tests/golden/" + name + ".png";
  // With a value starting with '1', the current screen becomes the golden picture and nothing is
  // compared.
  if (const char* up = std::getenv("TORVANE_UPDATE_GOLDEN"); up && *up == '1') {
    WritePng(Screen(), golden);
    return ::testing::AssertionSuccess();
  }
  static Framebuffer expected;
  if (!ReadPng(golden, &expected)) return ::testing::AssertionFailure() << "cannot read " << golden;
  int diffs = 0, fx = -1, fy = -1;
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x)
      if (expected.px[y][x] != Screen().px[y][x] && diffs++ == 0) fx = x, fy = y;
  if (diffs == 0) return ::testing::AssertionSuccess();
  const std::string shots = ShotDir();
  const std::string actual = (shots.empty() ? OutDir("golden-failures") : shots) + "/" + name + ".actual.png";
  WritePng(Screen(), actual);
  return ::testing::AssertionFailure() << diffs << " pixels differ from " << golden << ", first at (" << fx << ", "
                                       << fy << "); actual picture written to " << actual;
}

void ScreenTest::WriteFile(const std::string& name, const std::string& content) {
  std::ofstream out(name, std::ios::binary);
  out << content;
}

// A missing file reads as "", just like an empty one; FileExists tells them apart.
std::string ScreenTest::ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool ScreenTest::FileExists(const std::string& name) {
  struct stat st;
  return stat(name.c_str(), &st) == 0;
}

// Copies into the current folder, so it belongs after SetUp has moved to dir_. Skipping names with
// a leading dot also leaves out "." and "..".
void CopyShippedData() {
  const std::string data = std::string(TORVANE_SOURCE_DIR) + "/data";
  if (DIR* d = opendir(data.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream in(data + "/" + e->d_name, std::ios::binary);
      std::ofstream out(e->d_name, std::ios::binary);
      out << in.rdbuf();
    }
    closedir(d);
  }
}
