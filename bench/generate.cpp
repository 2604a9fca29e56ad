// Benchmark: the three generators on large templates against a plain copy of the same bytes.
//   bench_generate [MEGABYTES]   (default 64; the run happens in a fresh folder under $TMPDIR, else /tmp)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "codegen/code.h"
#include "core/struc.h"

namespace {

template <typename Fn>
double Seconds(Fn fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Repeats a block of template text until the file holds at least `bytes`, behind a fixed head.
void WriteTemplate(const char* name, const std::string& head, const std::string& block, std::size_t bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) std::exit(2);
  std::string chunk;
  while (chunk.size() < (1u << 20)) chunk += block;
  std::fwrite(head.data(), 1, head.size(), f);
  for (std::size_t n = head.size(); n < bytes; n += chunk.size()) std::fwrite(chunk.data(), 1, chunk.size(), f);
  std::fclose(f);
}

const char* g_copyFrom;
const char* g_copyTo;
void PlainCopy() {
  const int in = open(g_copyFrom, O_RDONLY);
  const int out = open(g_copyTo, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  static char buf[1 << 16];
  ssize_t n;
  while ((n = read(in, buf, sizeof buf)) > 0)
    if (write(out, buf, static_cast<std::size_t>(n)) != n) std::exit(2);
  close(in);
  close(out);
}

long Size(const char* name) {
  struct stat st;
  return stat(name, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t mb = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/torvane-bench-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) return 2;

  InitDataStruc();  // the default design: single linked list, Add New, View and Delete
  const std::size_t bytes = mb << 20;
  const std::string line = "  WriteLn('Some Pascal text of the generated program, copied as it stands');\n";
  WriteTemplate("Declare.res", "type\n  Rec = record\n\x02$01: 2;\x02\n  end;\n",
                line + "\x02>  Next : ^Rec;\n\x02@var A : array [1..\x02?] of Rec;\n\x02* a comment\n", bytes);
  WriteTemplate("Module.res", "\x02* sections\n\x02" "1\n", "\x02""A\n" + line + line + "\x02M\n" + line + "\x02V\n" + line,
                bytes);
  WriteTemplate("Menus.res", "\x02""5 \x02""6\n",
                line + "\x02+  Item \x02!;\n\x02""A\n" + line + "\x02/\x02M\n" + line + "\x02/\x02""1 \x02""8\n", bytes);

  struct Gen {
    const char* name;
    const char* templ;
    const char* out;
    bool (*fn)();
  } gens[] = {{"DeclareGenerator", "Declare.res", "Declare.tmp", DeclareGenerator},
              {"ModuleGenerator", "Module.res", "ProgMod.tmp", ModuleGenerator},
              {"MenuGenerator", "Menus.res", "Menus.tmp", MenuGenerator}};
  for (const Gen& g : gens) {
    g_copyFrom = g.templ;
    g_copyTo = "copy.tmp";
    double copy = 1e9, gen = 1e9;
    for (int rep = 0; rep < 3; ++rep) {  // best of three, alternating, both from the page cache into new files
      unlink(g_copyTo);
      copy = std::min(copy, Seconds(PlainCopy));
      unlink(g.out);
      gen = std::min(gen, Seconds(g.fn));
    }
    const double size = static_cast<double>(Size(g.templ)) / (1 << 20);
    const double ratio = copy / gen;  // generator speed over copy speed
    if (Size(g.out) < 0) {
      std::printf("generation %-16s wrote nothing: not measured\n", g.name);
      continue;
    }
    std::printf("generation %-16s template %.0f MB, output %.0f MB: %.0f MB/s, plain copy %.0f MB/s; "
                "speed/copy=%.2f limit>=0.5 figure/limit=%.2f %s\n",
                g.name, size, Size(g.out) / double(1 << 20), size / gen, size / copy, ratio, ratio / 0.5,
                ratio >= 0.5 ? "MET" : "MISSED");
    unlink(g.out);
  }
  unlink("copy.tmp");
  unlink("Declare.res");
  unlink("Module.res");
  unlink("Menus.res");
  if (chdir("/") == 0) rmdir(dir.c_str());
  return 0;
}
