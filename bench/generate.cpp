// Benchmark: the three generators on large templates against a plain copy of the same bytes.
//   bench_generate [MEGABYTES] [--quick] [--data DIR] [NAME...]
// Default 64 MB and every generator; NAME picks generators by a part of their name. Two kinds of
// template: dense ones (a command every 30 to 40 bytes) and, with --data, the templates of DIR repeated,
// their end command moved to the very end. Runs in a fresh folder under $TMPDIR, else /tmp.
// Exit status 1 when a figure misses its limit (never with --quick, which only shows that it runs).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "codegen/code.h"
#include "core/struc.h"

namespace {

template <typename Fn>
double Seconds(Fn fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Repeats a block of template text until the file holds at least `bytes`, behind a fixed head and
// before the end command, which stands last so that the generator reads the whole file.
void WriteTemplate(const char* name, const std::string& head, const std::string& block, std::size_t bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) std::exit(2);
  std::string chunk;
  while (chunk.size() < (1u << 20)) chunk += block;
  std::fwrite(head.data(), 1, head.size(), f);
  for (std::size_t n = head.size(); n < bytes; n += chunk.size()) std::fwrite(chunk.data(), 1, chunk.size(), f);
  std::fputs("\x02#\n", f);
  std::fclose(f);
}

const char* g_copyFrom;
const char* g_copyTo;
void Copy(bool sync) {
  const int in = open(g_copyFrom, O_RDONLY);
  const int out = open(g_copyTo, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  static char buf[1 << 16];
  ssize_t n;
  while ((n = read(in, buf, sizeof buf)) > 0)
    if (write(out, buf, static_cast<std::size_t>(n)) != n) std::exit(2);
  if (sync) fsync(out);
  close(in);
  close(out);
}
// The copy the generators are judged against: like their intermediate files, its file is left in the
// page cache (not synced), so that both put the same bytes on the disk: none.
void PlainCopy() { Copy(false); }
// Shown beside it: a copy that syncs its file, as the generators did before their intermediate files
// were left unsynced.
void SyncedCopy() { Copy(true); }

std::string Slurp(const std::string& name) {
  std::string s;
  if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

// A shipped template without its end commands, so that its copies follow each other.
std::string WithoutEnd(std::string t) {
  for (std::size_t at; (at = t.find("\x02#")) != std::string::npos;) t.erase(at, 2);
  return t;
}

long Size(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

struct Gen {
  const char* name;
  const char* templ;
  const char* out;
  bool (*fn)();
};
const Gen kGens[] = {{"DeclareGenerator", "Declare.res", "Declare.tmp", DeclareGenerator},
                     {"ModuleGenerator", "Module.res", "ProgMod.tmp", ModuleGenerator},
                     {"MenuGenerator", "Menus.res", "Menus.tmp", MenuGenerator}};
// Generator speed over the speed of a plain copy that syncs what they sync (nothing).
constexpr double kLimit = 0.8;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs the generator and a plain copy of its template side by side; prints the figure. False when a
// judged figure misses the limit.
bool Measure(const Gen& g, const char* kind, bool judged, int pairs, bool quick) {
  g_copyFrom = g.templ;
  g_copyTo = "copy.tmp";
  // Both from the page cache into a new file; which one goes first alternates from pair to pair.
  std::vector<double> ratios, copies, generated, synced;
  for (int rep = 0; rep < pairs; ++rep) {
    double copy = 0, gen = 0;
    for (int half = 0; half < 2; ++half) {
      if ((half == 0) == (rep % 2 == 0)) {
        unlink(g_copyTo);
        copy = Seconds(PlainCopy);
      } else {
        unlink(g.out);
        gen = Seconds(g.fn);
      }
    }
    ratios.push_back(copy / gen);
    copies.push_back(copy);
    generated.push_back(gen);
    unlink(g_copyTo);
    synced.push_back(Seconds(SyncedCopy) / gen);
  }
  const double size = static_cast<double>(Size(g.templ)) / (1 << 20);
  const long out = Size(g.out);
  unlink(g.out);
  if (out <= 0) {
    std::printf("generation %-16s %-7s wrote nothing: not measured\n", g.name, kind);
    return !judged;
  }
  const double ratio = Median(ratios);
  const bool met = ratio >= kLimit;
  const char* verdict = quick ? "(quick run: not judged)" : !judged ? "(stress figure: not judged)" : met ? "MET" : "MISSED";
  std::printf("generation %-16s %-7s template %.0f MB, output %.0f MB: %.0f MB/s, copy %.0f MB/s; "
              "speed/copy=%.2f (median of %d pairs) limit>=%.1f figure/limit=%.2f %s  (against a copy that syncs: "
              "%.2f)\n",
              g.name, kind, size, out / double(1 << 20), size / Median(generated), size / Median(copies), ratio,
              pairs, kLimit, ratio / kLimit, verdict, Median(synced));
  return met || !judged;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t mb = 64;
  bool quick = false;
  std::string data;
  std::vector<std::string> picked;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
      data = argv[++i];
    } else if (argv[i][0] >= '0' && argv[i][0] <= '9') {
      mb = std::strtoul(argv[i], nullptr, 10);
    } else {
      picked.push_back(argv[i]);
    }
  }
  if (!data.empty() && data[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) != nullptr) data = std::string(cwd) + "/" + data;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/torvane-bench-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) return 2;

  InitDataStruc();  // the default design: single linked list, Add New, View and Delete
  const std::size_t bytes = mb << 20;
  const int pairs = quick ? 3 : 9;
  bool missed = false;
  for (const char* kind : {"shipped", "dense"}) {
    if (std::strcmp(kind, "dense") == 0) {
      const std::string line = "  WriteLn('Some Pascal text of the generated program, copied as it stands');\n";
      WriteTemplate("Declare.res", "type\n  Rec = record\n\x02$01: 2;\x02\n  end;\n",
                    line + "\x02>  Next : ^Rec;\n\x02@var A : array [1..\x02?] of Rec;\n\x02* a comment\n", bytes);
      WriteTemplate("Module.res", "\x02* sections\n\x02" "1\n",
                    "\x02""A\n" + line + line + "\x02M\n" + line + "\x02V\n" + line, bytes);
      WriteTemplate("Menus.res", "\x02""5 \x02""6\n",
                    line + "\x02+  Item \x02!;\n\x02""A\n" + line + "\x02/\x02M\n" + line + "\x02/\x02""1 \x02""8\n",
                    bytes);
    } else {
      if (data.empty()) continue;
      for (const Gen& g : kGens) {
        const std::string t = WithoutEnd(Slurp(data + "/" + g.templ));
        if (t.empty()) return 2;
        WriteTemplate(g.templ, "", t, bytes);
      }
    }
    for (const Gen& g : kGens) {
      if (!picked.empty() && std::none_of(picked.begin(), picked.end(), [&g](const std::string& p) {
            return std::strstr(g.name, p.c_str()) != nullptr;
          }))
        continue;
      if (!Measure(g, kind, std::strcmp(kind, "shipped") == 0, pairs, quick)) missed = true;
    }
  }
  for (const char* name : {"copy.tmp", "Declare.res", "Module.res", "Menus.res"}) unlink(name);
  if (chdir("/") == 0) rmdir(dir.c_str());
  return missed && !quick ? 1 : 0;
}
