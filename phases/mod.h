// Unit MOD: the program module selection phase.
#pragma once

int ModuleDesign();
void ModuleDesc(int ModNum);
