// What the Windows programs do first: the console they were started from, paths as the program writes
// them, and the data files beside the program.
#pragma once

// For the window program (a GUI program, which Windows gives no console): standard output and error go
// to the console of the program that started it, unless they were redirected.
void UseParentConsole();

// Files are opened in binary mode; backslashes in the arguments that are paths become slashes, which Windows takes alike and the rest of
// the program splits paths by (a key script's text is left as it is); the templates and the dictionary
// are read from the program's own folder when the current folder lacks them.
void StartWindowsRun(int argc, char** argv);
