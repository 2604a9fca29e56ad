// What both programs do with their command line: design files, --generate, the installed data folder.
#pragma once
#include <optional>
#include <string>

#include "core/model_json.h"

// Exit statuses of both programs (the man page and the README list them).
enum ExitStatus {
  kExitOk = 0,
  kExitGraphics = 1,       // graphics could not start
  kExitNotWritten = 1,     // --generate: the source could not be written
  kExitRefused = 2,        // a bad command line, key script or design file
  kExitScriptRanOut = 3,   // runner: the key script ended before the program
  kExitRunnerFile = 4,     // runner: a snapshot or dump failed or was never taken
  kExitDesignUnsaved = 5,  // the design could not be written back to its file
  kExitYoursKeptAside = 6,  // --generate: written, but conflicts are marked in it or the file there was
                            // not Torvane's; the user's file as it was is NAME.mine
};

extern const char kTorvaneVersion[];

// The options both programs answer alike, given the program's name and help text: --help (-h) and
// --version print and give kExitOk, --generate DESIGN generates; empty for any other command line,
// which is the caller's. Falls back to the installed data files (below) unless it printed.
std::optional<int> AnswerCommonOptions(const char* Prog, int argc, char** argv, const char* Usage);
// Prints Usage on standard error for a bad command line; kExitRefused.
int UsageError(const char* Usage);

// An installed program (PREFIX/bin/NAME with PREFIX/share/torvane beside it, outside a build tree)
// falls back to the installed data files; run from the build tree it has no fallback.
void UseInstalledDataFolder();

// --generate DESIGN: checks the design, writes its source in the current folder without any screen
// and prints the written file's name, with what became of the user's changes to it; writes the design
// back when its merge bases changed. Gives the exit status; messages go to standard error.
int GenerateFromDesignFile(const char* Prog, const std::string& Path);

// The design to start an interactive run from: empty when the file does not exist. False, with the
// message printed, when the file is refused. A design file is then in use (DesignFileInUse).
bool OpenDesign(const char* Prog, const std::string& Path, std::optional<Design>* Start);
// Writes the design back to its file after the run: the model as the phases left it, or Start (the
// defaults when there is none) when the run ended before the model was set. kExitOk, or
// kExitDesignUnsaved with the message printed.
int KeepDesign(const char* Prog, const std::string& Path, const std::optional<Design>& Start);

// Prints what the last generation did with the user's changes, a line for each file it says
// something about (nothing without a design file, or when every file was simply written).
void PrintOutcomes();
