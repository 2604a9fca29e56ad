// Where the window program works when it is started from the desktop menu.
#pragma once
#include <optional>
#include <string>

// Started from the desktop menu (not from a terminal, and in the home folder itself), the window
// program works in $TORVANE_HOME, else ~/torvane, made when missing, as tools/run.sh does, so that the
// files it writes do not land among the user's own. A design named by a relative path is made
// absolute first. Gives the folder it moved to, empty when it stays (with a line on standard error
// when it could not move).
std::string EnterMenuWorkFolder(const char* Prog, std::optional<std::string>* Design);
