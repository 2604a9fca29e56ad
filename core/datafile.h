// Data files of the current folder, matched without regard to letter case.
#pragma once
#include <cstdio>
#include <string>

// The name on disk of the ordinary file in the current folder whose name equals `name` in any letter
// case (the exact spelling first); empty when there is none. Directories and other non-regular
// entries never count, nor does a name holding a '/'.
std::string FindDataFile(const char* name);

// Opens a data file of the current folder with fopen's mode. For reading the file is looked up with
// FindDataFile; for writing, an existing file of the name in another case is the one replaced, else
// the file is created under `name`. nullptr when it cannot be opened.
std::FILE* OpenDataFile(const char* name, const char* mode);
