// Generation driver: refuses an empty name, else generates the source and shows the result panel.
#include <cstring>

#include "codegen/code.h"
#include "codegen/regenerate.h"
#include "core/merge_base.h"
#include "core/safe_file.h"
#include "core/struc.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"

namespace {
int g_lockWaitMs = 10000;
const char* const kOutputs[] = {"Declare.tmp", "ProgMod.tmp", "Menus.tmp"};

// What an interrupted run left beside the files this one writes goes first.
void RemoveLeftovers() {
  for (const char* Name : kOutputs) RemoveStaleTemporaries(Name);
  if (std::strchr(PasFName, '/') == nullptr) RemoveStaleTemporaries(PasFName);
}
}  // namespace

void SetGenerationLockWait(int Ms) { g_lockWaitMs = Ms; }

bool GenerateSourceFiles() {
  ClearOutcomes();
  if (PasFName[0] == '\0') return false;
  const FolderLock Lock(".", g_lockWaitMs);
  if (!Lock.Held()) return false;
  RemoveLeftovers();
  // Every generator runs; a part that could not be written keeps the source file from being replaced.
  const bool Declared = DeclareGenerator();
  const bool Moduled = ModuleGenerator();
  const bool Menued = MenuGenerator();
  if (!(Declared && Moduled && Menued)) return false;
  if (!DesignFileInUse) return CodeBinding();
  // With a design file, the user's changes to what was written before are merged into what is made
  // now: in the source, and in every other file that generation writes, which joins this list.
  std::vector<GeneratedFile> Files(1);
  Files[0].Name = SourceFileName();
  if (Files[0].Name.empty() || !JoinParts(&Files[0].Bytes)) return false;
  return WriteMerging(Files);
}

void GenerateCode() {
  ClearOutcomes();
  if (PasFName[0] == '\0') {
    Win3D(181, 221, 298, 49, 4);
    Shadow("Generation Aborted !", 250, 240, 15);
  } else if (GenerateSourceFiles()) {
    Win3D(181, 221, 298, 49, 3);
    Shadow("Program Source Code Created !", 220, 240, 15);
  } else {
    Win3D(181, 221, 298, 49, 4);
    Shadow("Cannot write source file !", 226, 240, 15);
  }
  Box(180, 220, 300, 50, 15);
  delay(1500);
  ShowOutcomes();
}
