// Every data structure with every subset of modules, hostile names, texts and string lengths, and any
// field as the search key: each generated program must compile with Free Pascal with no warning, note or
// hint, its unit included, and hold no routine that no path from its main program reaches.
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <set>
#include <sstream>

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

// The routines (text symbols) whose names begin with Prefix in what `nm -P` printed.
std::set<std::string> Routines(const std::string& nm, const std::string& Prefix) {
  std::set<std::string> names;
  std::istringstream lines(nm);
  for (std::string name, type, rest; lines >> name >> type && std::getline(lines, rest);)
    if ((type == "T" || type == "t") && name.compare(0, Prefix.size(), Prefix) == 0) names.insert(name);
  return names;
}

// What of Prefix's routines the object file holds and the program, smart-linked, does not: the linker
// keeps only what a path from the main program reaches. The symbols are those that ListSymbols wrote.
std::vector<std::string> Unreached(const std::string& dir, const std::string& object, const std::string& Prefix,
                                   std::size_t* all) {
  const std::set<std::string> compiled = Routines(ReadFile(dir + "/" + object + ".nm"), Prefix);
  const std::set<std::string> linked = Routines(ReadFile(dir + "/GEN.nm"), Prefix);
  *all = compiled.size();
  std::vector<std::string> unreached;
  for (const std::string& r : compiled)
    if (!linked.count(r)) unreached.push_back(r);
  return unreached;
}

// Writes the symbols of each program's files beside them (FILE.nm), six folders at a time.
void ListSymbols(const std::vector<std::string>& sources) {
  std::string dirs;
  for (const std::string& src : sources) dirs += src.substr(0, src.rfind('/')) + "\n";
  WriteFile("nm-folders.txt", dirs);
  pascal::Shell("xargs -P 6 -I{} sh -c 'cd {} && for f in GEN GEN.o TorvaneRecords.o; do nm -P $f > $f.nm; done' "
                "< nm-folders.txt");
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
  // Smart linking (its own section for each routine, unreferenced sections dropped) keeps the symbols.
  const std::vector<std::string> failed = pascal::CompileAll(sources, "-CX -XX -Xs-");
  EXPECT_TRUE(failed.empty()) << failed.size() << " of " << sources.size() << " did not compile; the first:\n"
                              << (failed.empty() ? "" : failed.front());
  ListSymbols(sources);
  std::size_t routines = 0, unitLeast = 1000, unitMost = 0, unitAll = 0;
  for (const std::string& src : sources) {
    const std::string dir = src.substr(0, src.rfind('/'));
    ASSERT_TRUE(FileExists(dir + "/GEN")) << "no program from " << src;
    std::size_t all = 0;
    const std::vector<std::string> unreached = Unreached(dir, "GEN.o", "P$PROGRAM", &all);
    ASSERT_GT(all, 0u) << "no routine of the program found in " << dir << "/GEN.o";
    EXPECT_TRUE(unreached.empty()) << src << ": " << unreached.size() << " of " << all << " routines unreached, the first "
                                   << (unreached.empty() ? "" : unreached.front());
    routines += all;
    const std::size_t unitUnreached = Unreached(dir, "TorvaneRecords.o", "TORVANERECORDS_$$_", &unitAll).size();
    unitLeast = std::min(unitLeast, unitAll - unitUnreached);
    unitMost = std::max(unitMost, unitAll - unitUnreached);
  }
  std::printf("[matrix] %zu programs, %zu routines in their NAME.Pas, every one reached; the unit: %zu to %zu of its "
              "%zu routines used\n",
              sources.size(), routines, unitLeast, unitMost, unitAll);
}
