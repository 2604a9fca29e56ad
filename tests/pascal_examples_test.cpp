// The example designs installed for teachers: each opens, keeps its note, generates its program from a
// copy (the example itself untouched) and compiles without a warning; the guide's batch loop does so too.
#include <unistd.h>

#include <cstring>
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

TEST_F(PascalExamples, TheGuidesBatchMakesEveryProgramAndLeavesTheMastersAsTheyWere) {
  if (!pascal::FpcPresent()) GTEST_SKIP() << "fpc is not installed";
  CopyShippedData();
  // The loop as docs/teachers.md gives it: the indented lines from "for d in designs/*.json".
  const std::string guide = ReadFile(std::string(TORVANE_SOURCE_DIR) + "/docs/teachers.md");
  std::size_t at = guide.find("    for d in designs/*.json;");
  ASSERT_NE(at, std::string::npos) << "the batch loop in the guide";
  std::string loop;
  while (at < guide.size() && guide.compare(at, 4, "    ") == 0) {
    const std::size_t end = guide.find('\n', at);
    loop += guide.substr(at + 4, end - at - 4) + "\n";
    at = end + 1;
  }
  ASSERT_EQ(mkdir("designs", 0755), 0);
  ASSERT_EQ(mkdir("bin", 0755), 0);
  ASSERT_EQ(symlink(TORVANE_WINDOW, "bin/torvane"), 0);
  for (const char* name : kDesigns) WriteFile(std::string("designs/") + name, ReadFile(kExamples + name));
  WriteFile("batch.sh", loop);
  const RunResult r = RunShell("env -u DISPLAY PATH=\"$PWD/bin:$PATH\" sh ./batch.sh");
  EXPECT_EQ(r.status, 0) << loop << r.out;
  for (const char* name : kDesigns) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(std::string("designs/") + name), ReadFile(kExamples + name)) << "the master as it was";
    Design d;
    std::string error;
    ASSERT_EQ(ReadDesignFile(kExamples + name, &d, &error), DesignRead::kRead) << error;
    const std::string folder = "out/" + std::string(name).substr(0, std::string(name).size() - 5);
    const std::string program = folder + "/" + std::string(d.PasFName).substr(0, std::strlen(d.PasFName) - 4);
    EXPECT_TRUE(FileExists(program)) << program << " compiled";
    EXPECT_FALSE(FileExists(folder + "/Declare.tmp")) << "no intermediate file left";
  }
}
