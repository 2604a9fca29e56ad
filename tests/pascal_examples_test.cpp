// The example designs installed for teachers: each opens, generates its program (leaving the design as
// it was when generated from a copy) and compiles without a warning; each keeps its note.
#include <string>
#include <vector>

#include "app/design_file.h"
#include "tests/pascal_support.h"

namespace {
const std::string kExamples = std::string(TORVANE_SOURCE_DIR) + "/docs/examples/";
const char* const kDesigns[] = {"address-book.json", "library-loans.json", "class-marks.json", "collection.json"};
}  // namespace

using PascalExamples = ScreenTest;

TEST_F(PascalExamples, EachGeneratesAProgramThatCompiles) {
  if (!pascal::FpcPresent()) GTEST_SKIP() << "fpc is not installed";
  CopyShippedData();
  std::vector<std::string> sources;
  for (const char* name : kDesigns) {
    SCOPED_TRACE(name);
    Design d;
    std::string error;
    ASSERT_EQ(ReadDesignFile(kExamples + name, &d, &error), DesignRead::kRead) << error;
    EXPECT_FALSE(d.Note.empty()) << "an example says what it is";
    const std::string folder = std::string(name).substr(0, std::string(name).find('.'));
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteFile(folder + "/design.json", ReadFile(kExamples + name));
    const RunResult r = RunShell(std::string(TORVANE_HEADLESS) + " --generate " + folder + "/design.json -C " + folder);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string source = folder + "/" + d.PasFName;
    EXPECT_EQ(r.out, std::string(d.PasFName) + "\nTorvaneRecords.pas\n");
    ASSERT_TRUE(FileExists(source));
    sources.push_back(source);
    // The copy keeps what was written; the example itself is untouched.
    Design copy;
    ASSERT_EQ(ReadDesignFile(folder + "/design.json", &copy, &error), DesignRead::kRead) << error;
    EXPECT_EQ(copy.Note, d.Note);
    EXPECT_EQ(copy.MergeBases.size(), 2u);
  }
  const std::vector<std::string> failed = pascal::CompileAll(sources);
  EXPECT_TRUE(failed.empty()) << failed.front();
  for (const std::string& s : sources) EXPECT_TRUE(FileExists(s.substr(0, s.size() - 4))) << s;
}
