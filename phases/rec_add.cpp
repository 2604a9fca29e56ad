// Stand-in for adding an element until the record element screen lands.
#include "phases/rec.h"

void AddNewItem() {}
