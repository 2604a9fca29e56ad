// Generation driver: refuses an empty name, else generates the source and shows the result panel.
#include <cstring>

#include "codegen/code.h"
#include "core/safe_file.h"
#include "core/struc.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"

namespace {
// The longest GenerateSourceFiles waits for another generation in the same folder.
constexpr int kLockWaitMs = 10000;
const char* const kOutputs[] = {"Declare.tmp", "ProgMod.tmp", "Menus.tmp"};

// What an interrupted run left beside the files this one writes goes first.
void RemoveLeftovers() {
  for (const char* Name : kOutputs) RemoveStaleTemporaries(Name);
  if (std::strchr(PasFName, '/') == nullptr) RemoveStaleTemporaries(PasFName);
}
}  // namespace

bool GenerateSourceFiles() {
  if (PasFName[0] == '\0') return false;
  const FolderLock Lock(".", kLockWaitMs);
  if (!Lock.Held()) return false;
  RemoveLeftovers();
  // Every generator runs; a part that could not be written keeps the source file from being replaced.
  const bool Declared = DeclareGenerator();
  const bool Moduled = ModuleGenerator();
  const bool Menued = MenuGenerator();
  return Declared && Moduled && Menued && CodeBinding();
}

void GenerateCode() {
  if (PasFName[0] == '\0') {
    Win3D(181, 221, 298, 49, Red);
    Shadow("Generation Aborted !", 250, 240, White);
  } else if (GenerateSourceFiles()) {
    Win3D(181, 221, 298, 49, Cyan);
    Shadow("Program Source Code Created !", 220, 240, White);
  } else {
    Win3D(181, 221, 298, 49, Red);
    Shadow("Cannot write source file !", 226, 240, White);
  }
  Box(180, 220, 300, 50, White);
  delay(1500);
}
