// Stand-in for declare-name validation until it lands.
#include "phases/rec.h"

int ValNamePass(const char* VarName) { return VarName && *VarName ? 1 : 0; }
