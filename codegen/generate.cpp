// Generation driver: refuses an empty name, else generates the source and shows the result panel.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "codegen/code.h"
#include "codegen/guarded_names.h"
#include "codegen/panel_colours.h"
#include "codegen/regenerate.h"
#include "codegen/template_ext.h"
#include "codegen/template_io.h"
#include "core/datafile.h"
#include "core/merge_base.h"
#include "core/safe_file.h"
#include "core/struc.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"

namespace {
// The longest GenerateSourceFiles waits for another generation in the same folder, in milliseconds.
int g_lockWaitMs = 10000;
const char* const kIntermediates[] = {"Declare.tmp", "ProgMod.tmp", "Menus.tmp"};
const char* const kTemplates[] = {"Declare.res", "Module.res", "Menus.res"};
std::string g_kept;
GenerationFailure g_failure;
std::vector<std::string> g_written;
bool g_generatorsRan = false;  // the last generation wrote its intermediate files

// What an interrupted run left beside the files this one writes goes first.
void RemoveLeftovers() {
  for (const std::string& Name : GenerationOutputs())
    if (Name.find('/') == std::string::npos) RemoveStaleTemporaries(Name);
}

bool Fail(const std::string& File, const std::string& Why) {
  NoteGenerationFailure(File, Why);
  return false;
}

// Refuses, before anything is written, a generation that would write over the kept file.
bool ReplacesKeptFile() {
  if (g_kept.empty()) return false;
  const std::string Same = OutputThatIs(g_kept);
  if (!Same.empty()) return !Fail(Same, "is the design file itself (" + g_kept + "): generating would write over the design");
  const std::string Guarded = GuardedFileAt(g_kept);
  return !Guarded.empty() && !Fail("the design file " + g_kept, "is also " + Guarded + ": give the design file another name");
}

// With a design file, the user's changes to what was written before are merged into what is made now:
// in the source and in the unit, when the templates ask for it (listed after the source that uses it).
// Without one, the extension's files (those of templates that ask for the unit) are guarded.
bool WriteWithDesign(bool Unit) {
  std::vector<GeneratedFile> Files(1);
  Files[0].Name = SourceFileName();
  if (Files[0].Name.empty() || !JoinParts(&Files[0].Bytes)) return false;
  if (Unit) {
    Files.push_back({UnitFileName(), ""});
    if (!ReadUnit(&Files.back().Bytes)) return false;
  }
  return DesignFileInUse ? WriteMerging(Files) : WriteGuarded(Files);
}

// Without one, from templates without the unit, the source is written afresh (the unit first, were
// there one, so that a new source never stands beside no unit or an older one).
bool WriteAfresh(bool Unit) { return (!Unit || UnitBinding()) && CodeBinding(); }
}  // namespace

void SetGenerationLockWait(int Ms) { g_lockWaitMs = Ms; }

void RemoveIntermediateFiles() {
  if (!g_generatorsRan) return;
  g_generatorsRan = false;
  const FolderLock Lock(".", g_lockWaitMs);
  if (!Lock.Held()) return;
  for (const char* Name : kIntermediates) {
    const std::string OnDisk = FindDataFile(Name);
    if (!OnDisk.empty()) std::remove(OnDisk.c_str());
  }
}

std::vector<std::string> GenerationOutputs() {
  std::vector<std::string> Names;
  if (PasFName[0] != '\0') Names.push_back(PasFName);
  Names.push_back(kUnitFile);
  Names.insert(Names.end(), std::begin(kIntermediates), std::end(kIntermediates));
  return Names;
}

std::vector<std::string> GenerationTemplates() { return {std::begin(kTemplates), std::end(kTemplates)}; }

std::string OutputThatIs(const std::string& Path) {
  for (const std::string& Name : GenerationOutputs()) {
    std::string OnDisk = FindDataFile(Name.c_str());
    if (OnDisk.empty()) OnDisk = Name;
    if (SameFile(OnDisk, Path)) return OnDisk;
  }
  return "";
}

void KeepFromGeneration(const std::string& Path) { g_kept = Path; }

bool IsKeptFromGeneration(const std::string& Path) { return !g_kept.empty() && SameFile(g_kept, Path); }

void NoteGenerationFailure(const std::string& File, const std::string& Why) {
  if (g_failure.File.empty() && g_failure.Why.empty()) g_failure = {File, Why};
}

const GenerationFailure& LastGenerationFailure() { return g_failure; }

std::vector<std::string> WrittenSourceFiles() { return g_written; }

void NoteFileWritten(const std::string& Name) {
  // The source comes first, then the unit it uses (written before it).
  if (strcasecmp(Name.c_str(), kUnitFile) == 0)
    g_written.push_back(Name);
  else
    g_written.insert(g_written.begin(), Name);
}

bool GenerateSourceFiles() {
  ClearOutcomes();
  g_failure = {};
  g_written.clear();
  ForgetUnitRequest();
  if (PasFName[0] == '\0') return Fail("the design", "names no source file (its file name is empty)");
  if (ReplacesKeptFile()) return false;
  const FolderLock Lock(".", g_lockWaitMs);
  if (!Lock.Held()) {
    if (Lock.OpenError() != 0) return Fail("the current folder", "cannot be read: " + PlainError(Lock.OpenError()));
    return Fail("the current folder", "another generation in it did not end within " +
                                          std::to_string((g_lockWaitMs + 999) / 1000) + " s (it holds the folder's lock)");
  }
  RemoveLeftovers();
  g_generatorsRan = true;
  // The source and its unit are synced each, and their folder once, as this ends.
  const FolderSyncs Syncs;
  // Every generator runs; a part that could not be written keeps the source file from being replaced.
  const bool Declared = DeclareGenerator();
  const bool Moduled = ModuleGenerator();
  const bool Menued = MenuGenerator();
  // The templates that ran say whether the program uses the unit (code 'u').
  const bool Written = Declared && Moduled && Menued &&
                       (DesignFileInUse || UnitRequested() ? WriteWithDesign(UnitRequested()) : WriteAfresh(false));
  if (Written) g_failure = {};
  return Written;
}

void GenerateCode() {
  ClearOutcomes();
  if (PasFName[0] == '\0') {
    Win3D(181, 221, 298, 49, kFailedFace);
    Shadow("Generation Aborted !", 250, 240, White);
  } else if (GenerateSourceFiles()) {
    Win3D(181, 221, 298, 49, kWrittenFace);
    Shadow("Program Source Code Created !", 220, 240, White);
  } else {
    Win3D(181, 221, 298, 49, kFailedFace);
    Shadow("Cannot write source file !", 226, 240, White);
  }
  Box(180, 220, 300, 50, White);
  delay(1500);
  ShowOutcomes();
}
