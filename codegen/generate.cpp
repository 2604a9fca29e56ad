// Generation driver: refuses an empty name, else generates the source and shows the result panel.
#include "codegen/code.h"
#include "core/struc.h"
#include "gui/graphics.h"
#include "gui/gui12h.h"

void GenerateCode() {
  if (PasFName[0] == '\0') {
    Win3D(181, 221, 298, 49, 4);
    Shadow("Generation Aborted !", 250, 240, 15);
  } else {
    // Every generator runs; a part that could not be written keeps the source file from being replaced.
    const bool Declared = DeclareGenerator();
    const bool Moduled = ModuleGenerator();
    const bool Menued = MenuGenerator();
    if (Declared && Moduled && Menued && CodeBinding()) {
      Win3D(181, 221, 298, 49, 3);
      Shadow("Program Source Code Created !", 220, 240, 15);
    } else {
      Win3D(181, 221, 298, 49, 4);
      Shadow("Cannot write source file !", 226, 240, 15);
    }
  }
  Box(180, 220, 300, 50, 15);
  delay(1500);
}
