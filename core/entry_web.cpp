// torvane in a web page: the program on the canvas backend, in the page's in-memory folder.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/main.h"
#include "core/model_json.h"
#include "gui/backend_web.h"

// The page's side, in web/library_torvane.js.
extern "C" {
void torvane_script_refused(const char* message);
void torvane_ended();
}

namespace {
// The data files are embedded in this folder, and the program's files are written there.
constexpr char kFolder[] = "/torvane";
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

// argv: "-k SCRIPT" plays SCRIPT (the headless runner's key script) before the page's own keys.
int main(int argc, char** argv) {
  if (chdir(kFolder) != 0) std::perror(kFolder);
  std::vector<ScriptItem> script;
  if (argc == 3 && std::strcmp(argv[1], "-k") == 0) {
    std::string error;
    if (!ParseKeyScript(argv[2], &script, &error)) {
      script.clear();
      torvane_script_refused(error.c_str());
    }
  }
  static WebBackend backend(std::move(script), [](const std::string& path) {
    if (!DumpModel(path)) std::fprintf(stderr, "torvane: cannot write %s\n", path.c_str());
  });
  g_web = &backend;
  SetBackend(&backend);
  TorvaneMain();
  torvane_ended();
  return 0;
}
