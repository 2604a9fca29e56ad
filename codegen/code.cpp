// Stand-in for code generation until it lands.
#include "codegen/code.h"

#include "gui/graphics.h"

void GenerateCode() { delay(1500); }
void DeclareGenerator() {}
void ModuleGenerator() {}
void MenuGenerator() {}
void CodeBinding() {}
