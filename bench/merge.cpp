// Benchmark: the three-way merge of a written program that its user changed with the program a
// redesign makes, at 2,000 and at 100,000 lines, against `git merge-file --diff3` on the same files.
//   bench_merge --data DIR [--quick]
// The source is generated from DIR's templates (ten fields of every type, every module, a double linked
// list) and cut or repeated to the length. The user's edits are spread over it, one every 40 lines, a
// changed line, an added line and a deleted line in turn; or the user rewrote every line (re-indented
// it). The redesign changes other places, one every 160 lines, as a field more does.
// Exit status 1 when a figure misses its limit: 50 ms at 2,000 lines, and at most twice git's time
// (never with --quick, which only shows that it runs).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codegen/code.h"
#include "codegen/merge.h"
#include "core/struc.h"

namespace {
constexpr double kLimitMs = 50, kTimesGit = 2;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size() - 1;
    lines.push_back(text.substr(at, nl + 1 - at));
    at = nl + 1;
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l;
  return s;
}

// The source of a large design, made by the generators from the templates in data.
std::string GeneratedSource(const std::string& data) {
  for (const char* t : {"Declare.res", "Module.res", "Menus.res", "RWord.Dic", "TorvaneRecords.res"}) {
    const std::string from = data + "/" + t;
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(t, "wb");
    if (!in || !out) std::exit(2);
    char buf[1 << 16];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) std::fwrite(buf, 1, n, out);
    std::fclose(in);
    std::fclose(out);
  }
  InitDataStruc();
  const char* types[] = {"Boolean", "Char", "Integer", "Longint", "Real", "String", "Word"};
  for (int i = 0; i < kMaxElements; ++i) {
    RecEle& e = EleLst[i];
    e.No = static_cast<int16_t>(i + 1);
    std::snprintf(e.Name, sizeof e.Name, "Field%d", i);
    std::snprintf(e.Desc, sizeof e.Desc, "Field %d", i);
    std::snprintf(e.Type, sizeof e.Type, "%s", types[i % 7]);
    e.MaxLen = static_cast<int16_t>(std::strcmp(e.Type, "String") == 0 ? 40 : 0);
  }
  LstInd = kMaxElements;
  DStrucItem.DStrucType = 0;
  DStrucItem.SingleList = 0;
  for (int i = 0; i < 6; ++i) Opt[i] = 0;
  std::snprintf(PasFName, sizeof PasFName, "BENCH.Pas");
  std::string source;
  if (!GenerateSourceFiles() || !JoinParts(&source)) std::exit(2);
  return source;
}

template <typename Fn>
double Ms(Fn fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  std::string data;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) quick = true;
    else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) data = argv[++i];
  }
  if (data.empty()) return 2;
  if (data[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) data = std::string(cwd) + "/" + data;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/torvane-bench-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) return 2;

  const std::vector<std::string> generated = Lines(GeneratedSource(data));
  bool allMet = true;
  for (const int lines : {2000, 100000}) {
    for (const bool rewrite : {false, true}) {
      std::vector<std::string> base;
      while (base.size() < static_cast<std::size_t>(lines)) base.push_back(generated[base.size() % generated.size()]);
      // The redesign's places and the user's lie apart: the redesign's at 80 + 160 k, the user's at 40 k + 20.
      std::vector<std::string> made = base, mine = base;
      const int designChanges = lines / 160, edits = lines / 40;
      for (int k = designChanges - 1; k >= 0; --k)
        made.insert(made.begin() + 80 + 160 * k, "  Field(R.Field10, 'Field10', 'Field 10');\n");
      if (rewrite) {
        for (std::string& l : mine) l = "  " + l;
      } else {
        for (int k = edits - 1; k >= 0; --k) {
          const std::size_t at = static_cast<std::size_t>(40 * k + 20);
          if (k % 3 == 0) mine[at] = "  { my own note }" + mine[at];
          else if (k % 3 == 1) mine.insert(mine.begin() + static_cast<std::ptrdiff_t>(at), "  Writeln('  My own line.');\n");
          else mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(at));
        }
      }
      const std::string Base = Joined(base), Mine = Joined(mine), New = Joined(made);
      MergeResult r;
      const int reps = quick ? 1 : lines > 10000 ? 5 : 21;
      std::vector<double> times, gits;
      for (int rep = 0; rep < reps; ++rep)
        times.push_back(Ms([&] { r = MergeThreeWay(Base, Mine, New, {"yours", "base", "new"}); }));
      // git's own merge of the same files, its process start included, as a user would run it.
      for (const auto& [name, text] : {std::pair{"b.txt", &Base}, {"m.txt", &Mine}, {"n.txt", &New}}) {
        std::FILE* f = std::fopen(name, "wb");
        if (!f) return 2;
        std::fwrite(text->data(), 1, text->size(), f);
        std::fclose(f);
      }
      int gitConflicts = 0;
      for (int rep = 0; rep < reps; ++rep)
        gits.push_back(Ms([&gitConflicts] {
          const int status = std::system("git merge-file -p --diff3 m.txt b.txt n.txt > g.txt 2>/dev/null");
          if (status == -1 || !WIFEXITED(status)) std::exit(2);
          gitConflicts = WEXITSTATUS(status);
        }));
      std::sort(times.begin(), times.end());
      std::sort(gits.begin(), gits.end());
      const double median = times[times.size() / 2], git = gits[gits.size() / 2];
      const double limit = std::max(lines <= 2000 && !rewrite ? kLimitMs : 0, kTimesGit * git);
      const bool met = median <= limit;
      allMet = allMet && met;
      std::printf("merge %d lines, %s, %d redesign changes: %.2f ms (median of %zu; %d conflicts), git merge-file "
                  "%.2f ms (%d conflicts); limit<=%.1f ms figure/limit=%.3f %s\n",
                  lines, rewrite ? "every line rewritten" : (std::to_string(edits) + " edits").c_str(), designChanges,
                  median, times.size(), r.Conflicts, git, gitConflicts, limit, median / limit,
                  quick ? "(quick run: not judged)" : met ? "MET" : "MISSED");
      if (!rewrite && r.Conflicts != 0) return 2;
    }
  }
  for (const char* t : {"b.txt", "m.txt", "n.txt", "g.txt"}) unlink(t);
  for (const char* t : {"Declare.res", "Module.res", "Menus.res", "RWord.Dic", "TorvaneRecords.res", "Declare.tmp",
                        "ProgMod.tmp", "Menus.tmp", "BENCH.Pas", "TorvaneRecords.pas"})
    unlink(t);
  if (chdir("/") == 0) rmdir(dir.c_str());
  return allMet || quick ? 0 : 1;
}
