// torvane.exe: the program in a Win32 window (a GUI program that answers on the console it was started from).
#include <cstdio>
#include <optional>
#include <string>

#include "app/cli.h"
#include "app/console_key.h"
#include "app/end_signals.h"
#include "app/win32_start.h"
#include "backends/win32.h"
#include "driver/main.h"

namespace {
const char kProg[] = "torvane";
const char kUsage[] =
    "Usage: torvane [DESIGN]\n"
    "  or:  torvane --generate DESIGN\n"
    "Designs a small record-keeping program on a 640 x 480 screen and writes it as Pascal source.\n"
    "\n"
    "  DESIGN                a design file (JSON): the run starts from it when it exists, and the\n"
    "                        design is written back to it however the run ends\n"
    "      --generate=DESIGN write the design's source file (its PasFName), and the unit it uses\n"
    "                        (TorvaneRecords.pas), in the current folder, with no window, and\n"
    "                        print their names\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and the licence, and exit\n"
    "\n"
    "With a design file, your own changes to the source and the unit are merged into the files\n"
    "written anew (a file with conflict markers left in it is refused); where both changed the same\n"
    "lines, the conflict is marked as git marks it and your file as it was is kept as\n"
    "NAME.Pas.mine (or TorvaneRecords.pas.mine).\n"
    "\n"
    "torvane works in the folder it is started in (from Explorer, its own folder); the templates\n"
    "and the dictionary are read from there, else from the folder of torvane.exe. The programs it\n"
    "writes are yours, free of any condition.\n"
    "\n"
    "Exit status: 0 done; 1 no graphics, --generate could not write the source or the unit, or\n"
    "standard output could not be written; 2 a bad command line or design file, or for --generate a\n"
    "file with conflict markers left in it; 5 the design could not be written back; 6 --generate\n"
    "wrote the files, but conflicts are marked in one or the file there was not Torvane's (yours is\n"
    "kept as NAME.Pas.mine or TorvaneRecords.pas.mine). Ctrl+C or closing the console write the\n"
    "design back and end the program.\n"
    "\n"
    "Report bugs on the project's page: <http://www.torvane.example>\n";

const Program kProgram{kProg, false, kUsage};

int Run(int argc, char** argv) {
  CommandLine line;
  if (const std::optional<int> answered = ReadCommandLine(kProgram, argc, argv, &line)) return *answered;
  if (line.Generate) return GenerateFromDesignFile(kProg, *line.Generate);
  const std::string designPath = line.Design.value_or("");

  std::optional<Design> start;
  if (!designPath.empty() && !OpenDesign(kProg, designPath, &start)) return kExitRefused;

  static Win32Backend backend;
  CatchEndSignals([] { backend.RequestEnd(); });
  SetBackend(&backend);
  bool closed = false;  // the window was closed (or Ctrl+C came): the run ended at once, no source is written
  int status = RunTorvane(start ? &*start : nullptr, &closed);
  if (status == kExitGraphics) {
    if (EndSignal() == 0) WaitConsoleKey();  // the run never began: a design file is left as it was
    return status;
  }
  ReportGeneration(kProg);
  if (!designPath.empty()) status = KeepDesign(kProg, designPath, start);
  PrintOutcomes();
  return status;
}
}  // namespace

int main(int argc, char** argv) {
  UseParentConsole();
  StartWindowsRun(argc, argv);
  const int status = FinishOutput(kProg, Run(argc, argv));
  EndBySignal();
  return status;
}
