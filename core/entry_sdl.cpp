// torvane: the program in an SDL2 window.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "core/cli.h"
#include "core/console_key.h"
#include "core/main.h"
#include "gui/backend_sdl.h"

namespace {
const char kUsage[] =
    "usage: torvane [DESIGN]\n"
    "       torvane --generate DESIGN\n"
    "       torvane --help | --version\n"
    "\n"
    "Designs a small record-keeping program on a 640 x 480 screen and writes it as Pascal source.\n"
    "\n"
    "  DESIGN             a design file (JSON): the run starts from it when it exists, and the\n"
    "                     design is written back to it however the run ends\n"
    "  --generate DESIGN  writes the design's source file (its PasFName), and the unit it uses,\n"
    "                     in the current folder, with no window, and prints their names\n"
    "  --help, --version  this text; the version\n"
    "\n"
    "Exit status: 0 done; 1 no graphics, or --generate could not write the source; 2 a bad command\n"
    "line or design file; 5 the design could not be written back. See torvane(1).\n";
}  // namespace

int main(int argc, char** argv) {
  // Help, version and --generate are answered before a backend is created, so they work without a
  // display.
  if (const std::optional<int> answered = AnswerCommonOptions("torvane", argc, argv, kUsage)) return *answered;
  std::string designPath;
  // A word starting with '-' is taken as a mistyped option, not a file; a design called -x can be
  // given as ./-x. An empty argument gets the usage text too.
  if (argc == 2 && argv[1][0] != '-' && argv[1][0] != '\0')
    designPath = argv[1];
  else if (argc != 1)
    return UsageError(kUsage);

  std::optional<Design> start;
  // The design is read before the window backend is set up, so a bad file ends the run with its
  // message alone.
  if (!designPath.empty() && !OpenDesign("torvane", designPath, &start)) return kExitRefused;

  SdlBackend backend;
  SetBackend(&backend);
  bool closed = false;  // the window was closed: the run ended at once, no source is written
  // The run gets a pointer into start, which must outlive it and is needed again by KeepDesign.
  int status = RunTorvane(start ? &*start : nullptr, &closed);
  if (status == kExitGraphics) {
    WaitConsoleKey();  // the run never began: a design file is left as it was
    return status;
  }
  // This also runs after the window was closed, since RunTorvane returns 0 then. KeepDesign's
  // result becomes the exit status, so a failed save is not hidden.
  if (!designPath.empty()) status = KeepDesign("torvane", designPath, start);
  return status;
}
