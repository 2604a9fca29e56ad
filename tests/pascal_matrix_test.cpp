// Every data structure with every subset of modules, hostile names, texts and string lengths, and any
// field as the search key: each generated program must compile with Free Pascal with no warning and no
// note.
#include <unistd.h>

#include <sys/stat.h>

#include "tests/support/screen_test.h"
#include "tests/pascal_support.h"

namespace {
// Names that clash with the language, its types, the units in use and the program's own identifiers.
const char* const kNames[] = {"begin", "Integer", "Next", "Count", "Data", "Result", "R",
                              "Self", "Exit", "True", "property", "TRecord", "RecordCount", "AskInteger",
                              "Crt", "System", "Cancelled", "Cells", "String", "_", "a1",
                              "Total_2", "threadvar", "KeyMatches", "StringText", "Write", "Math", "P",
                              "S", "N", "otherwise", "library", "ArraySize", "FirstNode", "end",
                              "Value", "Unix", "V", "X", "I", "Max", "record"};
const char* const kTypes[] = {"Boolean", "Char", "Integer", "Longint", "Real", "String", "Word"};
const char* const kDescs[] = {"it's",  "a'b''c",      "\x01\x02\x1F", "\x7F end",  "\xE9t\xE9", "}",
                              "{ (*",  "';halt;'",   "#13#10",       "twelve chars", "\x09tab",  "''''",
                              "*)",    "\xFF\x80",    "x"};
const char* const kTexts[] = {"O'Brien's ''records''",   "\x01\x1B[31m\x7F",   "{ not a comment",
                              "\xC4\xCD\xB3 box \xDB",   "end.",               "';writeln('x');'",
                              "A Skeleton Program"};

pascal::Design Hostile(pascal::Structure s, int subset) {
  pascal::Design d;
  d.structure = s;
  const int sizes[] = {0, 1, 50, 9999};
  d.arrmax = sizes[subset % 4];
  d.modules.clear();
  const char letters[] = "AVMPDB";
  for (int i = 0; i < 6; ++i)
    if (subset & (1 << i)) d.modules += letters[i];
  const int count = (subset + 3 * s) % 11;
  const int names = sizeof kNames / sizeof *kNames;
  for (int i = 0; i < count; ++i) {
    const int k = (subset * 5 + s * 17 + i) % names;
    const int lengths[] = {0, 1, 255, 300, 30};  // none, the least, the most, too long, the default
    d.fields.push_back(
        {kNames[k], kTypes[(subset + s + i) % 7], kDescs[(subset + i) % 15], lengths[(subset + i) % 5]});
  }
  d.key = count > 0 ? (subset + s) % count : 0;
  d.title = kTexts[subset % 7];
  d.author = kTexts[(subset + 1) % 7];
  d.prompt = kTexts[(subset + 2 + s) % 7];
  for (int i = 0; i < 5; ++i) d.colours[i] = (subset * 3 + s * 5 + i * 7) % 16;
  return d;
}
}  // namespace

using PascalMatrix = ScreenTest;

TEST_F(PascalMatrix, EveryStructureAndModuleSubsetCompiles) {
  ASSERT_TRUE(pascal::FpcPresent()) << "fpc (Debian fp-compiler) is needed";
  std::vector<std::string> sources;
  for (pascal::Structure s : {pascal::kArray, pascal::kSingle, pascal::kDouble}) {
    for (int subset = 0; subset < 64; ++subset) {
      const std::string dir = dir_ + "/s" + std::to_string(s) + "m" + std::to_string(subset);
      ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
      ASSERT_EQ(chdir(dir.c_str()), 0);
      CopyShippedData();
      pascal::Apply(Hostile(s, subset));
      SetText(PasFName, "GEN.Pas");
      GenerateCode();
      ASSERT_TRUE(FileExists("GEN.Pas")) << dir;
      sources.push_back(dir + "/GEN.Pas");
      ASSERT_EQ(chdir(dir_.c_str()), 0);
    }
  }
  const std::vector<std::string> failed = pascal::CompileAll(sources);
  EXPECT_TRUE(failed.empty()) << failed.size() << " of " << sources.size() << " did not compile; the first:\n"
                              << (failed.empty() ? "" : failed.front());
  for (const std::string& src : sources)
    EXPECT_TRUE(FileExists(src.substr(0, src.size() - 4))) << "no program from " << src;
}
