// torvane in a web page: the program on the canvas backend, in the page's in-memory folder.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/cli.h"
#include "app/design_file.h"
#include "driver/main.h"
#include "core/model_json.h"
#include "gui/screen_words.h"
#include "backends/web.h"

// The page's side, in web/library_torvane.js.
extern "C" {
// The run is over; refused when it never started (a design file or key script the program refused).
void torvane_ended(int refused);
// The design as its file would hold it: at the start (start 1), and each time the user changed it.
void torvane_design(const char* text, int start);
// The phase under way (CurrentPhase), and the text typed into a field and not yet taken ("": none).
void torvane_phase(int phase);
void torvane_typing(const char* text);
}

namespace {
// The data files are embedded in this folder, the page puts the files a user loads there, and the
// program's files are written there.
constexpr char kFolder[] = "/torvane";
// The design file of a run that was given none: written at the end, for download.
constexpr char kDesignFile[] = "design.json";
WebBackend* g_web = nullptr;

// The design last handed to the page, which keeps it for the tab so that a run can be taken up again.
std::string g_design;
int g_phase = -1;
std::string g_typing;
void TellDesign() {
  if (CurrentPhase() != g_phase) {
    g_phase = CurrentPhase();
    torvane_phase(g_phase);
  }
  std::string typing;
  if (!EditedText(&typing)) typing.clear();
  if (typing != g_typing) {
    g_typing = typing;
    torvane_typing(g_typing.c_str());
  }
  if (!ModelReady()) return;
  std::string text = DesignFileText(TakeDesign());
  if (text == g_design) return;
  g_design = std::move(text);
  torvane_design(g_design.c_str(), 0);
}
}  // namespace

// Called by the page for every keydown; non-zero when the page must keep the press from the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int torvane_web_key(const char* key, const char* code, unsigned mods) {
  return g_web && g_web->KeyDown(key, code, mods) ? 1 : 0;
}

// Called by the page: a snapshot once the program has taken the next key press and looks for another.
extern "C" EMSCRIPTEN_KEEPALIVE void torvane_web_snap(const char* name) {
  if (g_web) g_web->SnapAfterNextKey(name);
}

// Called by the page before it takes a design file that a user chose: why the program would refuse
// it at the start, or "" when it would start from it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* torvane_web_check_design(const char* path) {
  static std::string why;
  Design d;
  why.clear();
  if (ReadDesignFile(path, &d, &why) == DesignRead::kAbsent) why = "no such file";
  return why.c_str();
}

// argv: [-k SCRIPT] [-p PHASE] [DESIGN]. SCRIPT (the headless runner's key script) is played before the
// page's own keys; the run starts from the design file DESIGN when it exists, at PHASE (1 to 5; a run
// taken up again where it was left), and writes the design back to it.
int main(int argc, char** argv) {
  if (chdir(kFolder) != 0) std::perror(kFolder);
  std::string script;
  bool scripted = false;
  std::string designPath = kDesignFile;
  int firstPhase = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-k") == 0 && i + 1 < argc) {
      script = argv[++i];
      scripted = true;
    } else if (std::strcmp(argv[i], "-p") == 0 && i + 1 < argc) {
      firstPhase = std::atoi(argv[++i]);
      if (firstPhase < 1 || firstPhase > 5) firstPhase = 1;
    } else {
      designPath = argv[i];
    }
  }
  // The whole script is checked before anything runs; it is then read as the keys are taken.
  std::string error;
  KeyScriptReader check(script);
  if (scripted && !CheckKeyScript(&check, &error)) {
    std::fprintf(stderr, "The key script was refused: %s\n", error.c_str());
    scripted = false;
  }
  std::optional<Design> start;
  if (!OpenDesign("torvane", designPath, &start)) {
    torvane_ended(1);  // the reason is on standard error, which the page shows
    return kExitRefused;
  }
  g_design = DesignFileText(RunDesign(start));
  torvane_design(g_design.c_str(), 1);

  static WebBackend backend(scripted ? std::make_unique<KeyScriptReader>(std::move(script)) : nullptr,
                            [&start](const std::string& path, std::string* why) {
                              return DumpRunDesign(path, start, why);
                            });
  backend.AfterKeys(TellDesign);
  g_web = &backend;
  SetBackend(&backend);
  int status = TorvaneMain(start ? &*start : nullptr, firstPhase);
  if (status == kExitOk) status = KeepDesign("torvane", designPath, start);
  PrintOutcomes();  // the page shows it
  torvane_ended(0);
  return status;
}
