// The faces of generation's panels: the result panel and the one under it that says what became of the
// user's files.
#pragma once
#include "gui/graphics.h"

constexpr Colour kWrittenFace = Cyan;  // written (with the user's changes in)
constexpr Colour kLookFace = Brown;    // written, but the user must look: conflicts, a file kept aside
constexpr Colour kFailedFace = Red;    // nothing written
