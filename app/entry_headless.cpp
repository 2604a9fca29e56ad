// torvane-headless: the program on the headless backend, driven by a key script.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/cli.h"
#include "driver/main.h"
#include "core/model_json.h"
#include "core/safe_file.h"
#include "backends/headless.h"
#ifdef _WIN32
#include "app/win32_start.h"
#endif

namespace {
const char kProg[] = "torvane-headless";
const char kUsage[] =
    "Usage: torvane-headless -k SCRIPT [DESIGN]\n"
    "  or:  torvane-headless -f SCRIPTFILE [DESIGN]\n"
    "  or:  torvane-headless --generate DESIGN\n"
    "Runs Torvane for Pascal on a virtual screen with a virtual clock, in the current folder, taking\n"
    "its keys from a key script. DESIGN and --generate are as for torvane(1).\n"
    "\n"
    "  -k, --keys=SCRIPT        the key script itself\n"
    "  -f, --keys-file=FILE     the key script from FILE (a regular file of at most 64 MiB);\n"
    "                           - reads it from standard input\n"
    "      --generate=DESIGN    write the design's source file, and the unit it uses, in the\n"
    "                           current folder, with no screen, and print their names\n"
    "  -C, --output=DIR         with --generate: write into DIR instead\n"
    "  -q, --quiet              with --generate: print nothing when every file was simply written\n"
    "  -h, --help               show this help and exit\n"
    "      --version            show the version and the licence, and exit\n"
    "\n"
    "Key script: every character other than '<' types its byte; newlines are ignored. Tokens:\n"
    "  <Enter> <Esc> <Space> <Tab> <Backspace> <lt> (the '<' itself)\n"
    "  <Up> <Down> <Left> <Right> <Del> <Home> <End> <PgUp> <PgDn> <Ins> <F1> ... <F10>\n"
    "  <Alt+A> ... <Alt+Z>  <Ctrl+A> ... <Ctrl+Z>  <0xNN> (a raw byte)\n"
    "  <wait N>          N milliseconds pass with no key waiting\n"
    "  <snap NAME.png>   the screen as a PNG, when the program next looks for a key\n"
    "  <dump NAME.json>  the design as a design file, likewise\n"
    "Token names ignore letter case.\n"
    "\n"
    "With DESIGN, a line says what became of your changes to each file generated, the source and\n"
    "the unit (merged, conflicts marked, your file kept as NAME.Pas.mine or\n"
    "TorvaneRecords.pas.mine). The last line printed is 'virtual-ms=N end=program' or\n"
    "'virtual-ms=N end=script'.\n"
    "Exit status: 0 the program ended; 1 --generate could not write the source or the unit, the\n"
    "run's generation wrote no source, or standard output could not be written; 2 a bad command\n"
    "line, key script or design file, a design that another run holds, or a file with conflict\n"
    "markers left in it; 3 the script ran out first; 4 a snap or dump could not be written or was\n"
    "never taken; 5 the design could not be\n"
    "written back; 6 the files were written, but conflicts are marked in one or your file there was\n"
    "kept aside (as NAME.Pas.mine or TorvaneRecords.pas.mine).\n"
    "\n"
    "Report bugs on the project's page: <http://www.torvane.example>\n";

const Program kProgram{kProg, true, kUsage};

// A script from standard input, read whole: it cannot be read a second time as a file is.
bool ReadStandardInput(std::string* text, std::string* error) {
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = "cannot read the key script from standard input: " + PlainError(errno);
      return false;
    }
    if (n == 0) return true;
    text->append(buf, static_cast<std::size_t>(n));
    // The size is tested after the append, so text can pass the limit by up to one buffer before
    // it is refused; a script of exactly the limit is accepted.
    if (text->size() > kMaxScriptFileBytes) {
      *error = "the key script on standard input is larger than 64 MiB";
      return false;
    }
  }
}

int Run(int argc, char** argv) {
  CommandLine line;
  if (const std::optional<int> answered = ReadCommandLine(kProgram, argc, argv, &line)) return *answered;
  UseInstalledDataFolder();
  if (line.Generate) return GenerateFromDesignFile(kProg, *line.Generate, line.Output, line.Quiet);
  const std::string designPath = line.Design.value_or("");

  // The whole script is checked before anything runs; it is then read again as the keys are taken.
  std::string error, text;
  const bool inline_script = line.Keys.has_value() || *line.KeysFile == "-";
  if (line.Keys) {
    text = *line.Keys;
  } else if (inline_script && !ReadStandardInput(&text, &error)) {
    std::fprintf(stderr, "%s: %s\n", kProg, error.c_str());
    return kExitRefused;
  }
  auto open = [&]() -> std::unique_ptr<ScriptSource> {
    if (inline_script) return std::make_unique<KeyScriptReader>(text);
    return OpenKeyScriptFile(*line.KeysFile, &error);
  };
  std::unique_ptr<ScriptSource> check = open();
  if (!check || !CheckKeyScript(check.get(), &error)) {
    std::fprintf(stderr, "%s: %s\n", kProg, error.c_str());
    return kExitRefused;
  }
  check.reset();
  std::unique_ptr<ScriptSource> script = open();
  if (!script) {
    std::fprintf(stderr, "%s: %s\n", kProg, error.c_str());
    return kExitRefused;
  }

  std::optional<Design> start;
  if (!designPath.empty() && !OpenDesign(kProg, designPath, &start)) return kExitRefused;

  HeadlessBackend backend(std::move(script), [&start](const std::string& path, std::string* why) {
    return DumpRunDesign(path, start, why);
  });
  SetBackend(&backend);
  bool ranOut = false;
  if (RunTorvane(start ? &*start : nullptr, &ranOut) == kExitGraphics) return kExitGraphics;
  const bool notWritten = ReportGeneration(kProg);
  int status = ranOut ? kExitScriptRanOut : notWritten ? kExitNotWritten : kExitOk;
  const char* end = ranOut ? "script" : "program";
  for (const std::string& f : backend.Failures()) {
    std::fprintf(stderr, "%s: %s\n", kProg, f.c_str());
    status = kExitRunnerFile;
  }
  for (const std::string& left : backend.TakeUnperformed()) {
    std::fprintf(stderr, "%s: %s never taken: the program ended first\n", kProg, left.c_str());
    status = kExitRunnerFile;
  }
  if (!designPath.empty() && KeepDesign(kProg, designPath, start) != kExitOk) status = kExitDesignUnsaved;
  if (status == kExitOk) status = OutcomeStatus();
  PrintOutcomes();
  std::printf("virtual-ms=%llu end=%s\n", static_cast<unsigned long long>(backend.NowMs()), end);
  return status;
}
}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  StartWindowsRun(argc, argv);
#endif
  return FinishOutput(kProg, Run(argc, argv));
}
