// torvane in a web page: the program on the canvas backend, in the page's in-memory folder.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "app/cli.h"
#include "core/main.h"
#include "core/model_json.h"
#include "gui/backend_web.h"

// The page's side, in web/library_torvane.js.
extern "C" {
void torvane_ended();
}

namespace {
// The data files are embedded in this folder, the page puts the files a user loads there, and the
// program's files are written there.
constexpr char kFolder[] = "/torvane";
// The design file of a run that was given none: written at the end, for download.
constexpr char kDesignFile[] = "design.json";
WebBackend* g_web = nullptr;
}  // namespace

// Called by the page for every keydown; non-zero when the page must keep the press from the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int torvane_web_key(const char* key, const char* code, unsigned mods) {
  return g_web && g_web->KeyDown(key, code, mods) ? 1 : 0;
}

// Called by the page: a snapshot once the program has taken the next key press and looks for another.
extern "C" EMSCRIPTEN_KEEPALIVE void torvane_web_snap(const char* name) {
  if (g_web) g_web->SnapAfterNextKey(name);
}

// argv: [-k SCRIPT] [DESIGN]. SCRIPT (the headless runner's key script) is played before the page's own
// keys; the run starts from the design file DESIGN when it exists and writes the design back to it.
int main(int argc, char** argv) {
  if (chdir(kFolder) != 0) std::perror(kFolder);
  std::vector<ScriptItem> script;
  std::string designPath = kDesignFile;
  for (int i = 1; i < argc; ++i) {
    std::string error;
    if (std::strcmp(argv[i], "-k") == 0 && i + 1 < argc) {
      if (!ParseKeyScript(argv[++i], &script, &error)) {
        std::fprintf(stderr, "The key script was refused: %s\n", error.c_str());
        script.clear();
      }
    } else {
      designPath = argv[i];
    }
  }
  std::optional<Design> start;
  if (!OpenDesign("torvane", designPath, &start)) {
    torvane_ended();  // the reason is on standard error, which the page shows
    return kExitRefused;
  }
  static WebBackend backend(std::move(script), [&start](const std::string& path) {
    std::string why;
    if (!DumpRunDesign(path, start, &why)) std::fprintf(stderr, "torvane: %s: %s\n", path.c_str(), why.c_str());
  });
  g_web = &backend;
  SetBackend(&backend);
  int status = TorvaneMain(start ? &*start : nullptr);
  if (status == kExitOk) status = KeepDesign("torvane", designPath, start);
  PrintOutcomes();  // the page shows it
  torvane_ended();
  return status;
}
