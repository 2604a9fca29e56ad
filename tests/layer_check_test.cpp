// The layer check (cmake/check_layers.cmake) on small trees of one include each: an include goes down
// the layers or it fails the build, named; a backend is out of reach of the toolkit, the screens, the
// generators and the driver.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/files.h"
#include "tests/support/run.h"

namespace {
// A file, and the header of the program's that it includes.
struct Include {
  const char* file;
  const char* header;
};

// Down the layers, or within one, or to a header of no layer.
const Include kDown[] = {
    {"app/entry.cpp", "backends/sdl.h"},    {"app/entry.cpp", "driver/main.h"},
    {"driver/main.cpp", "codegen/code.h"},  {"driver/main.cpp", "phases/dat.h"},
    {"phases/dat.cpp", "gui/gui12h.h"},     {"backends/web.cpp", "gui/backend.h"},
    {"backends/web.cpp", "core/struc.h"},   {"gui/text.cpp", "gui/text_fonts.h"},
    {"gui/text.cpp", "tests/support/files.h"},
};
// Up the layers, or across to a layer beside.
const Include kUpOrAcross[] = {
    {"gui/graphics.cpp", "backends/sdl.h"},       {"gui/backend.h", "backends/headless.h"},
    {"phases/dat.cpp", "backends/headless.h"},    {"codegen/generate.cpp", "backends/web.h"},
    {"driver/main.cpp", "backends/sdl.h"},        {"codegen/generate.cpp", "phases/last.h"},
    {"phases/last.cpp", "codegen/code.h"},        {"backends/headless.cpp", "driver/main.h"},
    {"backends/headless.cpp", "phases/rec.h"},    {"core/struc.h", "gui/graphics.h"},
    {"gui/graphics.cpp", "phases/dat.h"},         {"driver/main.cpp", "app/cli.h"},
};

// The check on a tree of one file that includes the header; its output, and whether it passed.
bool Passes(const Include& c, std::string* out) {
  const std::string tree = MakeTestDir("layers");
  const std::string file = tree + "/" + c.file;
  if (tree.empty() || mkdir(file.substr(0, file.rfind('/')).c_str(), 0700) != 0) {
    *out = "no tree could be made";
    return false;
  }
  WriteFile(file, "// A file of one include.\n#include <string>\n  #  include \"" + std::string(c.header) + "\"\n");
  const RunResult r = RunShell("cmake -DSOURCE_DIR=" + Quote(tree) + " -DSTAMP=" + Quote(tree + "/stamp") + " -P " +
                               Quote(std::string(TORVANE_SOURCE_DIR) + "/cmake/check_layers.cmake"));
  *out = r.out;
  const bool passed = r.status == 0 && FileExists(tree + "/stamp");
  RemoveTree(tree);
  return passed;
}
}  // namespace

TEST(LayerCheck, AnIncludeGoesDownTheLayersOrFailsTheBuild) {
  std::string out;
  for (const Include& c : kDown) EXPECT_TRUE(Passes(c, &out)) << c.file << " includes " << c.header << "\n" << out;
  for (const Include& c : kUpOrAcross) {
    EXPECT_FALSE(Passes(c, &out)) << c.file << " includes " << c.header;
    EXPECT_NE(out.find(std::string(c.file) + " ("), std::string::npos) << out;
  }
}
