// The files that a design file must not stand at: those that generation, the written program, its
// compiler or its unit make or read beside the source.
#pragma once
#include <string>

// The file of that kind that the design file at DesignPath is (names matched without regard to letter
// case, in the current folder where the program is generated and compiled; the templates and the
// dictionary also where they are read from), as "NAME, what it is"; empty when it is none. The
// program's files are those of the source that PasFName names.
std::string GuardedFileAt(const std::string& DesignPath);
