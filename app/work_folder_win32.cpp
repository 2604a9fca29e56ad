// The working folder on Windows: the folder the program was started in, always.
#include "app/work_folder.h"

// Explorer starts a program in its own folder, where the unpacked zip keeps the templates beside it, and
// a shortcut in the folder it names: either is where the user expects the files, so nothing moves.
std::string EnterMenuWorkFolder(const char*, std::optional<std::string>*) { return ""; }
