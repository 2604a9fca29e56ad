// The merge against git's own (`git merge-file --diff3`) on a seeded corpus made from the shipped
// programs: random line edits, edits next to a redesign's changes, re-indented blocks and whole
// rewrites. A clean merge keeps each side's changes exactly and compiles; conflicts resolved to either
// side compile at least as often as git's; a whole rewrite gives no more conflicts than git's.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "codegen/merge.h"
#include "core/merge_base.h"
#include "tests/pascal_support.h"
#include "tests/support/files.h"

namespace {
using Lines = std::vector<std::string>;

Lines Split(const std::string& text) {
  Lines lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size() - 1;
    lines.push_back(text.substr(at, nl + 1 - at));
    at = nl + 1;
  }
  return lines;
}

std::string Join(const Lines& lines) {
  std::string s;
  for (const std::string& l : lines) s += l;
  return s;
}

struct Triple {
  std::string kind, base, mine, made;
};

// Each side of every conflict in a merged text: Side 0 keeps the first (mine), 1 the last (new).
std::string Resolved(const std::string& merged, int Side) {
  std::string out;
  int part = -1;  // -1 outside a conflict; 0 mine, 1 base, 2 new
  for (const std::string& l : Split(merged)) {
    if (l.rfind("<<<<<<<", 0) == 0) part = 0;
    else if (l.rfind("|||||||", 0) == 0) part = 1;
    else if (l.rfind("=======", 0) == 0 && part >= 0) part = 2;
    else if (l.rfind(">>>>>>>", 0) == 0) part = -1;
    else if (part < 0 || part == (Side == 0 ? 0 : 2)) out += l;
  }
  return out;
}

// True when each line occurs in the merge as often as in mine and in new, less in the base.
bool KeepsBothSidesChanges(const Triple& t, const std::string& merged) {
  std::map<std::string, long> count;
  for (const std::string& l : Split(t.mine)) ++count[l];
  for (const std::string& l : Split(t.made)) ++count[l];
  for (const std::string& l : Split(t.base)) --count[l];
  for (const std::string& l : Split(merged)) --count[l];
  return std::all_of(count.begin(), count.end(), [](const auto& c) { return c.second == 0; });
}

struct Merged {
  std::string text;
  int conflicts;
};

Merged Ours(const Triple& t) {
  const MergeResult r = MergeThreeWay(t.base, t.mine, t.made, {"mine", "base", "new"});
  return {r.Text, r.Conflicts};
}

Merged Gits(const Triple& t) {
  WriteFile("g.base", t.base);
  WriteFile("g.mine", t.mine);
  WriteFile("g.new", t.made);
  int status = 0;
  const std::string out = pascal::Shell("git merge-file -p --diff3 -L mine -L base -L new g.mine g.base g.new 2>/dev/null", &status);
  return {out, status};
}

// A comment line of the user's own, which compiles wherever a line may stand in these programs.
std::string Note(std::mt19937& rng) { return "  // mine " + std::to_string(rng() % 100000) + "\n"; }

class PascalMergeCorpus : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    CopyShippedData();
  }
  std::string Program(const pascal::Design& d) {
    pascal::Apply(d);
    SetText(PasFName, "P.Pas");
    EXPECT_TRUE(GenerateSourceFiles());
    unit_ = ReadFile("TorvaneRecords.pas");
    return ReadFile("P.Pas");
  }
  // Every source in a folder of its own, with the unit; the number that compile.
  int Compiling(const std::vector<std::string>& sources, const std::string& tag) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const std::string dir = dir_ + "/" + tag + std::to_string(i);
      mkdir(dir.c_str(), 0700);
      WriteFile(dir + "/P.Pas", sources[i]);
      WriteFile(dir + "/TorvaneRecords.pas", unit_);
      paths.push_back(dir + "/P.Pas");
    }
    return static_cast<int>(paths.size() - pascal::CompileAll(paths).size());
  }
  std::string unit_;
};

TEST_F(PascalMergeCorpus, AgreesWithGitOrDoesBetter) {
  if (!pascal::FpcPresent()) GTEST_SKIP() << "fpc is not installed";
  const unsigned seed = 28;
  std::printf("corpus seed %u\n", seed);
  std::mt19937 rng(seed);
  pascal::Design first;
  first.structure = pascal::kArray;
  first.arrmax = 50;
  first.modules = "AVD";
  first.fields = {{"Name", "String", "Student Name", 30}, {"Age", "Integer", "Student Age"}};
  pascal::Design second = first;  // a field more, another module, and a list instead of the array
  second.structure = pascal::kSingle;
  second.modules = "AVMD";
  second.fields.push_back({"Used", "Boolean", "In use"});
  pascal::Design third = first;
  third.fields[1].desc = "Age in years";
  third.modules = "AVMPD";
  const std::vector<std::pair<std::string, std::string>> redesigns = {{Program(first), Program(second)},
                                                                      {Program(first), Program(third)},
                                                                      {Program(second), Program(first)}};
  std::vector<Triple> corpus;
  for (int n = 0; n < 24; ++n) {
    const auto& [base, made] = redesigns[static_cast<std::size_t>(n) % redesigns.size()];
    const Lines b = Split(base), m = Split(made);
    // Random line edits: notes added, notes put at the end of lines.
    Lines mine = b;
    for (int k = 0; k < 6; ++k) {
      const std::size_t at = rng() % mine.size();
      if (k % 2 == 0) mine.insert(mine.begin() + static_cast<long>(at), Note(rng));
      else if (mine[at].size() > 1) mine[at] = mine[at].substr(0, mine[at].size() - 1) + " " + Note(rng).substr(2);
    }
    corpus.push_back({"random edits", base, Join(mine), made});
    // A note next to each of a few of the redesign's changes, just before or after it.
    Lines near = b;
    std::size_t changed = 0;
    while (changed < b.size() && changed < m.size() && b[changed] == m[changed]) ++changed;
    near.insert(near.begin() + static_cast<long>(std::min(changed + rng() % 2, near.size())), Note(rng));
    corpus.push_back({"next to the redesign", base, Join(near), made});
    // A block re-indented: a run of lines moved right by two spaces.
    Lines indented = b;
    const std::size_t from = rng() % b.size(), to = std::min(b.size(), from + 10 + rng() % 40);
    for (std::size_t k = from; k < to; ++k)
      if (indented[k].size() > 1) indented[k] = "  " + indented[k];
    corpus.push_back({"re-indented block", base, Join(indented), made});
  }
  // Whole rewrites: every line re-indented; the redesign's changes land among them.
  for (const auto& [base, made] : redesigns) {
    Lines all = Split(base);
    for (std::string& l : all)
      if (l.size() > 1) l = "  " + l;
    corpus.push_back({"whole rewrite", base, Join(all), made});
  }

  std::vector<std::string> clean, oursResolved, gitsResolved;
  std::size_t gitsClean = 0;
  for (const Triple& t : corpus) {
    SCOPED_TRACE(t.kind);
    const Merged ours = Ours(t), gits = Gits(t);
    if (ours.conflicts == 0) {
      EXPECT_TRUE(KeepsBothSidesChanges(t, ours.text)) << ours.text;
      clean.push_back(ours.text);
    } else {
      for (int side : {0, 1}) oursResolved.push_back(Resolved(ours.text, side));
    }
    gitsClean += gits.conflicts == 0;
    if (gits.conflicts > 0)
      for (int side : {0, 1}) gitsResolved.push_back(Resolved(gits.text, side));
    if (t.kind == "whole rewrite") {
      EXPECT_LE(ours.conflicts, gits.conflicts);
    }
  }
  std::printf("clean merges: ours %zu, git's %zu of %zu\n", clean.size(), gitsClean, corpus.size());
  EXPECT_GE(clean.size() * 10, gitsClean * 9) << "about as many clean merges as git's";
  EXPECT_EQ(Compiling(clean, "clean"), static_cast<int>(clean.size())) << "every clean merge compiles";
  const int ours = Compiling(oursResolved, "ours"), gits = Compiling(gitsResolved, "git");
  std::printf("conflicted results that compile resolved to either side: ours %d of %zu, git's %d of %zu\n", ours,
              oursResolved.size(), gits, gitsResolved.size());
  EXPECT_GE(ours * static_cast<long>(gitsResolved.size()), gits * static_cast<long>(oursResolved.size()));
}
}  // namespace
