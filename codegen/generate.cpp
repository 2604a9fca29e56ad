// Generation driver: refuses an empty name, else generates the source and shows the result panel.
#include <cstring>

#include "codegen/code.h"
#include "codegen/template_ext.h"
#include "core/datafile.h"
#include "core/safe_file.h"
#include "core/struc.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"

namespace {
int g_lockWaitMs = 10000;
const char* const kOutputs[] = {"Declare.tmp", "ProgMod.tmp", "Menus.tmp", kUnitFile};
std::vector<std::string> g_written;
bool g_unitDataMissing = false;

// What an interrupted run left beside the files this one writes goes first.
void RemoveLeftovers() {
  for (const char* Name : kOutputs) RemoveStaleTemporaries(Name);
  if (std::strchr(PasFName, '/') == nullptr) RemoveStaleTemporaries(PasFName);
}
}  // namespace

void SetGenerationLockWait(int Ms) { g_lockWaitMs = Ms; }

const std::vector<std::string>& WrittenSourceFiles() { return g_written; }

bool UnitDataMissing() { return g_unitDataMissing; }

bool GenerateSourceFiles() {
  g_written.clear();
  g_unitDataMissing = false;
  ForgetUnitRequest();
  if (PasFName[0] == '\0') return false;
  const FolderLock Lock(".", g_lockWaitMs);
  if (!Lock.Held()) return false;
  RemoveLeftovers();
  // Every generator runs; a part that could not be written keeps the source file from being replaced.
  const bool Declared = DeclareGenerator();
  const bool Moduled = ModuleGenerator();
  const bool Menued = MenuGenerator();
  if (!Declared || !Moduled || !Menued) return false;
  // The unit goes first, so that a new source never stands beside no unit or an older one.
  std::string Unit;
  if (UnitRequested()) {
    g_unitDataMissing = LocateDataFile(kUnitData).empty();
    if (!UnitBinding(&Unit)) return false;
  }
  if (!CodeBinding()) return false;
  const std::string Source = FindDataFile(PasFName);
  g_written.push_back(Source.empty() ? PasFName : Source);
  if (!Unit.empty()) g_written.push_back(Unit);
  return true;
}

void GenerateCode() {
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
}
