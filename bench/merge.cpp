// Benchmark: the three-way merge of a written program of 2,000 lines that its user changed in 50 places
// with the program a redesign makes.
//   bench_merge --data DIR [--quick]
// The source is generated from DIR's templates (ten fields of every type, every module, a double linked
// list) and cut or repeated to 2,000 lines. The user's 50 edits are spread over it, a changed line, an
// added line and a deleted line in turn; the redesign changes 12 other places, as a field more does.
// Exit status 1 when the figure misses its limit (never with --quick, which only shows that it runs).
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
constexpr int kLines = 2000, kEdits = 50, kDesignChanges = 12;
constexpr double kLimitMs = 50;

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
  std::vector<std::string> base;
  while (base.size() < static_cast<std::size_t>(kLines))
    base.push_back(generated[base.size() % generated.size()]);

  // The redesign's places and the user's lie apart: the redesign's at 80 + 160 k, the user's at 40 k + 20.
  std::vector<std::string> made = base, mine = base;
  for (int k = kDesignChanges - 1; k >= 0; --k)
    made.insert(made.begin() + 80 + 160 * k, "  Field(R.Field10, 'Field10', 'Field 10');\n");
  for (int k = kEdits - 1; k >= 0; --k) {
    const std::size_t at = static_cast<std::size_t>(40 * k + 20);
    if (k % 3 == 0) mine[at] = "  { my own note }" + mine[at];
    else if (k % 3 == 1) mine.insert(mine.begin() + static_cast<std::ptrdiff_t>(at), "  Writeln('  My own line.');\n");
    else mine.erase(mine.begin() + static_cast<std::ptrdiff_t>(at));
  }
  const std::string Base = Joined(base), Mine = Joined(mine), New = Joined(made);

  MergeResult r;
  std::vector<double> times;
  for (int rep = 0; rep < (quick ? 3 : 21); ++rep)
    times.push_back(Ms([&] { r = MergeThreeWay(Base, Mine, New, {"yours", "base", "new"}); }));
  std::sort(times.begin(), times.end());
  const double median = times[times.size() / 2];
  const bool met = median <= kLimitMs;
  std::printf("merge %d lines, %d edits, %d redesign changes: %.2f ms (median of %zu; %d conflicts) limit<=%.0f "
              "ms figure/limit=%.3f %s\n",
              kLines, kEdits, kDesignChanges, median, times.size(), r.Conflicts, kLimitMs, median / kLimitMs,
              quick ? "(quick run: not judged)" : met ? "MET" : "MISSED");
  for (const char* t : {"Declare.res", "Module.res", "Menus.res", "RWord.Dic", "TorvaneRecords.res", "Declare.tmp",
                        "ProgMod.tmp", "Menus.tmp", "BENCH.Pas", "TorvaneRecords.pas"})
    unlink(t);
  if (chdir("/") == 0) rmdir(dir.c_str());
  return r.Conflicts != 0 ? 2 : met || quick ? 0 : 1;
}
