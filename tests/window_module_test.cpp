// The window program's shared libraries: the display and sound ones come with the window module,
// which only a run that opens a window loads, from beside the program or from PREFIX/lib/torvane/modules.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/struc.h"
#include "core/model_json.h"
#include "tests/support/files.h"
#include "tests/support/model.h"
#include "tests/support/run.h"

namespace {
const std::string kBuild = TORVANE_BINARY_DIR;

// The shared objects that the dynamic loader mapped for a command run in Dir (LD_DEBUG=files), by
// their base names, those loaded with dlopen included.
std::set<std::string> LoadedBy(const std::string& Dir, const std::string& Command, RunResult* Result) {
  const std::string log = Dir + "/ld";
  *Result = RunShell("cd " + Quote(Dir) + " && env -u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=files LD_DEBUG_OUTPUT=" +
                     Quote(log) + " " + Command + " </dev/null 2>&1");
  std::set<std::string> names;
  for (const std::string& f : FilesIn(Dir)) {
    if (f.rfind("ld.", 0) != 0) continue;
    std::istringstream in(ReadFile(Dir + "/" + f));
    for (std::string line; std::getline(in, line);) {
      // "   1234:\tfile=libc.so.6 [0];  generating link map"
      const std::size_t at = line.find("file=");
      if (at == std::string::npos || line.find("generating link map") == std::string::npos) continue;
      std::string name = line.substr(at + 5, line.find(' ', at) - at - 5);
      name = name.substr(name.rfind('/') + 1);
      // A sanitizer build brings its runtimes, which no installed program has.
      if (name.find("san.so") == std::string::npos) names.insert(name);
    }
    std::remove((Dir + "/" + f).c_str());
  }
  return names;
}

bool AnyDisplayLibrary(const std::set<std::string>& Names) {
  for (const std::string& n : Names)
    for (const char* lib : {"SDL", "X11", "xcb", "wayland", "pulse", "asound", "torvane-window"})
      if (n.find(lib) != std::string::npos) return true;
  return false;
}

std::string Joined(const std::set<std::string>& Names) {
  std::string s;
  for (const std::string& n : Names) s += n + " ";
  return s;
}

class WindowModule : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTestDir("window-module");
    ASSERT_FALSE(dir_.empty());
    ASSERT_EQ(RunShell("cp " + Quote(std::string(TORVANE_SOURCE_DIR)) + "/data/* " + Quote(dir_)).status, 0);
    std::ofstream(dir_ + "/design.json", std::ios::binary) << TypicalDesign();
  }
  void TearDown() override { RemoveTree(dir_); }
  std::string dir_;
};
}  // namespace

TEST_F(WindowModule, RunsThatOpenNoWindowLoadNoDisplayLibraryAndAtMostTenSharedObjects) {
  for (const char* args : {"--generate design.json", "--version", "--help"}) {
    SCOPED_TRACE(args);
    RunResult r;
    const std::set<std::string> loaded = LoadedBy(dir_, Quote(kBuild + "/torvane") + " " + args, &r);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(loaded.empty()) << "the loader's log was not read";
    EXPECT_LE(loaded.size(), 10u) << Joined(loaded);
    EXPECT_FALSE(AnyDisplayLibrary(loaded)) << Joined(loaded);
  }
  EXPECT_EQ(ReadFile(dir_ + "/STUDENT.Pas").empty(), false);
}

TEST_F(WindowModule, AWindowRunLoadsTheModuleAndItsLibraries) {
  // Without a display the window cannot open, but the module and SDL have been loaded to find that out.
  RunResult r;
  const std::set<std::string> loaded = LoadedBy(dir_, Quote(kBuild + "/torvane"), &r);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(loaded.count("torvane-window.so"), 1u) << Joined(loaded);
  EXPECT_TRUE(AnyDisplayLibrary(loaded)) << Joined(loaded);
  EXPECT_NE(r.out.find("neither DISPLAY nor WAYLAND_DISPLAY is set"), std::string::npos) << r.out;
}

TEST_F(WindowModule, TheInstalledLayoutFindsTheModuleUnderLibAndAMissingOneIsAGraphicsError) {
  const std::string prefix = dir_ + "/prefix";
  ASSERT_EQ(RunShell("mkdir -p " + Quote(prefix + "/bin") + " " + Quote(prefix + "/lib/torvane/modules") + " && cp " +
                     Quote(kBuild + "/torvane") + " " + Quote(prefix + "/bin/"))
                .status,
            0);
  RunResult r;
  LoadedBy(dir_, Quote(prefix + "/bin/torvane"), &r);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Graphics error: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("torvane: the window module torvane-window.so was not found"), std::string::npos) << r.out;
  // --generate does not need it.
  std::set<std::string> loaded = LoadedBy(dir_, Quote(prefix + "/bin/torvane") + " --generate design.json", &r);
  EXPECT_EQ(r.status, 0) << r.out;

  ASSERT_EQ(RunShell("cp " + Quote(kBuild + "/torvane-window.so") + " " + Quote(prefix + "/lib/torvane/modules/")).status, 0);
  loaded = LoadedBy(dir_, Quote(prefix + "/bin/torvane"), &r);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(loaded.count("torvane-window.so"), 1u) << Joined(loaded);
  EXPECT_NE(r.out.find("neither DISPLAY nor WAYLAND_DISPLAY is set"), std::string::npos) << r.out;

  // A file of that name that is no module of this program is refused as such.
  ASSERT_EQ(RunShell("echo no > " + Quote(prefix + "/lib/torvane/modules/torvane-window.so")).status, 0);
  LoadedBy(dir_, Quote(prefix + "/bin/torvane"), &r);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("the window module could not be loaded"), std::string::npos) << r.out;
}
