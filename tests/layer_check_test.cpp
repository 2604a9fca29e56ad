// The layer check (cmake/check_layers.cmake) on small trees of one include each: an include goes down
// the layers or it fails the build, named; a backend is out of reach of the toolkit, the screens, the
// generators and the driver.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/run.h"

namespace {
struct Include {
  const char* file;
  const char* header;
  bool allowed;
};

const Include kIncludes[] = {
    {"app/entry.cpp", "backends/sdl.h", true},
    {"app/entry.cpp", "driver/main.h", true},
    {"driver/main.cpp", "codegen/code.h", true},
    {"driver/main.cpp", "phases/dat.h", true},
    {"phases/dat.cpp", "gui/gui12h.h", true},
    {"backends/web.cpp", "gui/backend.h", true},
    {"backends/web.cpp", "core/struc.h", true},
    {"gui/text.cpp", "core/struc.h", true},
    {"gui/text.cpp", "gui/text_fonts.h", true},
    {"gui/text.cpp", "tests/support/files.h", true},  // no layer of the program
    {"gui/graphics.cpp", "backends/sdl.h", false},
    {"gui/backend.h", "backends/headless.h", false},
    {"phases/dat.cpp", "backends/headless.h", false},
    {"codegen/generate.cpp", "backends/web.h", false},
    {"driver/main.cpp", "backends/sdl.h", false},
    {"codegen/generate.cpp", "phases/last.h", false},
    {"phases/last.cpp", "codegen/code.h", false},
    {"backends/headless.cpp", "driver/main.h", false},
    {"backends/headless.cpp", "phases/rec.h", false},
    {"core/struc.h", "gui/graphics.h", false},
    {"gui/graphics.cpp", "phases/dat.h", false},
    {"driver/main.cpp", "app/cli.h", false},
};
}  // namespace

TEST(LayerCheck, AnIncludeGoesDownTheLayersOrFailsTheBuild) {
  const std::string check = std::string(TORVANE_SOURCE_DIR) + "/cmake/check_layers.cmake";
  for (const Include& c : kIncludes) {
    SCOPED_TRACE(std::string(c.file) + " includes " + c.header);
    const std::string tree = MakeTestDir("layers");
    ASSERT_FALSE(tree.empty());
    const std::string file = tree + "/" + c.file;
    ASSERT_EQ(mkdir(file.substr(0, file.rfind('/')).c_str(), 0700), 0);
    WriteFile(file, "// A file of one include.\n#include <string>\n  #  include \"" + std::string(c.header) + "\"\n");
    const RunResult r = RunShell("cmake -DSOURCE_DIR=" + Quote(tree) + " -DSTAMP=" + Quote(tree + "/stamp") +
                                 " -P " + Quote(check));
    EXPECT_EQ(r.status == 0, c.allowed) << r.out;
    EXPECT_EQ(FileExists(tree + "/stamp"), c.allowed);
    if (!c.allowed) {
      EXPECT_NE(r.out.find(std::string(c.file) + " ("), std::string::npos) << r.out;
    }
    RemoveTree(tree);
  }
}
