// Design files: the design model kept as JSON between runs, read and checked before anything is drawn.
#pragma once
#include <string>

#include "core/model_json.h"

enum class DesignRead { kRead, kAbsent, kRefused };

// Reads the design file at path. kAbsent when no file of that name exists; kRefused when it is not a
// readable regular file, not valid JSON or not a design that the screens could have made, with
// *error saying what and where.
DesignRead ReadDesignFile(const std::string& path, Design* out, std::string* error);

// Parses a design's JSON text and checks it; false with *error (line and column for bad JSON, the
// field and the rule otherwise).
bool ParseDesign(const std::string& text, Design* out, std::string* error);

// The first rule of the screens that d breaks, as "field: rule"; empty when it keeps them all.
// Declare names are checked with the reserved-word dictionary of the data files.
std::string DesignViolation(const Design& d);

// The text of d's design file: d less an element still being entered.
std::string DesignFileText(Design d);
// Writes the current model to path as DesignFileText, replacing the older file whole. False with
// *error when it cannot be written.
bool SaveDesignFile(const std::string& path, std::string* error);
