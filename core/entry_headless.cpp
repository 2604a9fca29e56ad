// torvane-headless: the program on the headless backend, driven by a key script.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/main.h"
#include "core/model_json.h"
#include "gui/backend_headless.h"
#include "gui/graphics.h"

namespace {
int Usage() {
  // Status 2 is shared by a bad command line, an unreadable script file and a script that does not
  // parse.
  std::fprintf(stderr, "usage: torvane-headless -k 'SCRIPT' | -f SCRIPTFILE\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  std::string script;
  if (std::strcmp(argv[1], "-k") == 0) {
    script = argv[2];
  } else if (std::strcmp(argv[1], "-f") == 0) {
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "torvane-headless: cannot read %s\n", argv[2]);
      return 2;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    script = ss.str();
  } else {
    return Usage();
  }
  std::vector<ScriptItem> items;
  std::string error;
  // The script is parsed in full before a backend exists, so a mistake near its end is reported
  // before the program starts.
  if (!ParseKeyScript(script, &items, &error)) {
    std::fprintf(stderr, "torvane-headless: %s\n", error.c_str());
    return 2;
  }
  // The backend takes over the parsed items and calls this function with a path when the model is
  // to be dumped; a failed dump is reported without stopping the run.
  HeadlessBackend backend(std::move(items), [](const std::string& path) {
    if (!DumpModel(path)) std::fprintf(stderr, "torvane-headless: cannot write %s\n", path.c_str());
  });
  SetBackend(&backend);
  int status = 0;
  const char* end = "program";
  try {
    // TorvaneMain is called directly, not through RunTorvane, so that a run cut short by
    // ProgramEnd can be told apart: it reports end=script and status 3.
    TorvaneMain();
  } catch (const ProgramEnd&) {
    closegraph();
    end = "script";
    status = 3;
  }
  std::printf("virtual-ms=%llu end=%s\n", static_cast<unsigned long long>(backend.NowMs()), end);
  return status;
}
