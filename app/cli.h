// What both programs do with their command line: design files, --generate, the installed data folder.
#pragma once
#include <optional>
#include <string>

#include "core/model_json.h"

// Exit statuses of both programs (the man pages and the README list them).
enum ExitStatus {
  kExitOk = 0,
  kExitGraphics = 1,       // graphics could not start
  kExitNotWritten = 1,     // --generate, or the runner's generation: the source (or its unit) could not be
                           // written; or standard output could not be
  kExitRefused = 2,        // a bad command line, key script or design file
  kExitScriptRanOut = 3,   // runner: the key script ended before the program
  kExitRunnerFile = 4,     // runner: a snapshot or dump failed or was never taken
  kExitDesignUnsaved = 5,  // the design could not be written back to its file
  kExitYoursKeptAside = 6,  // --generate and the runner: written, but conflicts are marked in a file or
                            // the user's file there was kept aside as NAME.mine
};

// One of the two programs, as its command line is read: its name, whether it takes key scripts (the
// headless runner does) and its --help text.
struct Program {
  const char* Name;
  bool Runner;
  const char* Usage;
};

// What a command line asks for.
struct CommandLine {
  std::optional<std::string> Generate;  // --generate DESIGN
  std::optional<std::string> Design;    // the DESIGN operand
  std::optional<std::string> Keys;      // runner: -k SCRIPT
  std::optional<std::string> KeysFile;  // runner: -f SCRIPTFILE, "-" for standard input
  std::optional<std::string> Output;    // --generate: --output DIR (-C DIR), the folder written into
  bool Quiet = false;                   // --generate: --quiet (-q), nothing printed on success
};

// Reads a command line by the GNU conventions (getopt_long: "--generate=FILE" or "--generate FILE",
// "--" ends the options, a long option may be shortened while it stays unambiguous). --help (-h)
// and --version print and give kExitOk; a bad command line is named in one line on standard error,
// with a pointer to --help, and gives kExitRefused. Empty when the program goes on with *Line.
std::optional<int> ReadCommandLine(const Program& P, int argc, char** argv, CommandLine* Line);

// The status to end with once everything is printed: a standard output that could not be written
// (a full disk, a closed pipe) turns a success into kExitNotWritten, with a line on standard error.
int FinishOutput(const char* Prog, int Status);

// An installed program (PREFIX/bin/NAME with PREFIX/share/torvane beside it, outside a build tree)
// falls back to the installed data files; run from the build tree it has no fallback.
void UseInstalledDataFolder();

// --generate DESIGN: checks the design, writes its source (and the unit, when the templates use it) in
// the current folder without any screen and prints the names of the files written, the source first,
// each with what became of the user's changes to it; writes the design back when its merge bases
// changed. Gives the exit status; messages go to standard error.
// Output, when given, is the folder written into instead (the design and the templates are read as
// they would be without it); Quiet prints nothing when every file was simply written. The intermediate
// files are removed once the source is written.
int GenerateFromDesignFile(const char* Prog, const std::string& Path, const std::optional<std::string>& Output = {},
                           bool Quiet = false);

// After an interactive run whose generation failed: the file and the reason, on standard error; true
// when there was such a failure (no source was written).
bool ReportGeneration(const char* Prog);

// The design to start an interactive run from: empty when the file does not exist. False, with the
// message printed, when the file is refused, or when the design could not be written back to it at
// the end (the rule of every file the program writes), so that no run is lost. Generation then never
// writes over the design file, and a design file is in use (DesignFileInUse).
bool OpenDesign(const char* Prog, const std::string& Path, std::optional<Design>* Start);
// The design of the run as it stands: the model as the phases left it, or Start (the defaults when
// there is none) before the model was set.
Design RunDesign(const std::optional<Design>& Start);
// Writes RunDesign(Start) to path for the runner's <dump>; false with *why when it cannot.
bool DumpRunDesign(const std::string& Path, const std::optional<Design>& Start, std::string* Why);
// Writes the design back to its file after the run: RunDesign(Start), keeping the design's file name
// when the name typed was empty or held a folder. Temporaries that an interrupted write-back left beside it go first.
// kExitOk, or kExitDesignUnsaved with the message printed.
int KeepDesign(const char* Prog, const std::string& Path, const std::optional<Design>& Start);

// Prints what the last generation did with the user's changes, a line for each file it says
// something about (nothing without a design file, or when every file was simply written).
void PrintOutcomes();
// The status that the last generation's outcomes give, as --generate gives it: kExitRefused for
// conflict markers left in a file, kExitYoursKeptAside for conflicts marked or a user's file kept
// aside, else kExitOk.
int OutcomeStatus();
