// torvane-headless: the program on the headless backend, driven by a key script.
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/cli.h"
#include "core/main.h"
#include "core/model_json.h"
#include "gui/backend_headless.h"

namespace {
const char kUsage[] =
    "usage: torvane-headless -k 'SCRIPT' [DESIGN]\n"
    "       torvane-headless -f SCRIPTFILE [DESIGN]\n"
    "       torvane-headless --generate DESIGN\n"
    "       torvane-headless --help | --version\n"
    "\n"
    "Runs Torvane for Pascal on a virtual screen with a virtual clock, in the current folder, taking\n"
    "its keys from a key script. DESIGN and --generate are as for torvane.\n"
    "\n"
    "Key script: every character other than '<' types its byte; newlines are ignored. Tokens:\n"
    "  <Enter> <Esc> <Space> <Tab> <Backspace> <lt> (the '<' itself)\n"
    "  <Up> <Down> <Left> <Right> <Del> <Home> <End> <PgUp> <PgDn> <Ins> <F1> ... <F10>\n"
    "  <Alt+A> ... <Alt+Z>  <Ctrl+A> ... <Ctrl+Z>  <0xNN> (a raw byte)\n"
    "  <wait N>          N milliseconds pass with no key waiting\n"
    "  <snap NAME.png>   the screen as a PNG, when the program next looks for a key\n"
    "  <dump NAME.json>  the design model as JSON (a design file), likewise\n"
    "Token names ignore letter case. A script file must be a regular file of at most 64 MiB.\n"
    "\n"
    "With DESIGN, a line says what became of your changes to each file generated (merged,\n"
    "conflicts marked, your file kept as NAME.mine). The last line printed is\n"
    "'virtual-ms=N end=program' or 'virtual-ms=N end=script'.\n"
    "Exit status: 0 the program ended; 1 --generate could not write the source; 2 a bad command\n"
    "line, key script or design file; 3 the script ran out first; 4 a snap or dump could not be\n"
    "written or was never taken; 5 the design could not be written back; 6 --generate wrote the\n"
    "source, but conflicts are marked in it or the file there was not Torvane's (yours is kept as\n"
    "NAME.Pas.mine).\n";
}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> answered = AnswerCommonOptions("torvane-headless", argc, argv, kUsage))
    return *answered;
  if (argc != 3 && argc != 4) return UsageError(kUsage);
  const bool inline_script = std::strcmp(argv[1], "-k") == 0;
  if (!inline_script && std::strcmp(argv[1], "-f") != 0) return UsageError(kUsage);
  const std::string designPath = argc == 4 ? argv[3] : "";
  if (argc == 4 && designPath.empty()) return UsageError(kUsage);

  // The whole script is checked before anything runs; it is then read again as the keys are taken.
  std::string error;
  auto open = [&]() -> std::unique_ptr<ScriptSource> {
    if (inline_script) return std::make_unique<KeyScriptReader>(std::string(argv[2]));
    return OpenKeyScriptFile(argv[2], &error);
  };
  std::unique_ptr<ScriptSource> check = open();
  if (!check || !CheckKeyScript(check.get(), &error)) {
    std::fprintf(stderr, "torvane-headless: %s\n", error.c_str());
    return kExitRefused;
  }
  check.reset();
  std::unique_ptr<ScriptSource> script = open();
  if (!script) {
    std::fprintf(stderr, "torvane-headless: %s\n", error.c_str());
    return kExitRefused;
  }

  std::optional<Design> start;
  if (!designPath.empty() && !OpenDesign("torvane-headless", designPath, &start)) return kExitRefused;

  HeadlessBackend backend(std::move(script), [](const std::string& path, std::string* why) {
    return DumpModel(path, why);
  });
  SetBackend(&backend);
  bool ranOut = false;
  if (RunTorvane(start ? &*start : nullptr, &ranOut) == kExitGraphics) return kExitGraphics;
  int status = ranOut ? kExitScriptRanOut : kExitOk;
  const char* end = ranOut ? "script" : "program";
  for (const std::string& f : backend.Failures()) {
    std::fprintf(stderr, "torvane-headless: %s\n", f.c_str());
    status = kExitRunnerFile;
  }
  for (const std::string& left : backend.TakeUnperformed()) {
    std::fprintf(stderr, "torvane-headless: %s never taken: the program ended first\n", left.c_str());
    status = kExitRunnerFile;
  }
  if (!designPath.empty() && KeepDesign("torvane-headless", designPath, start) != kExitOk) status = kExitDesignUnsaved;
  PrintOutcomes();
  std::printf("virtual-ms=%llu end=%s\n", static_cast<unsigned long long>(backend.NowMs()), end);
  return status;
}
