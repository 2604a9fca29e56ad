// The working folder of a run started from the desktop menu.
#include "app/work_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/safe_file.h"

namespace {
// Moves a run with no terminal on standard input out of the home folder, which is recognised by
// device and inode, so that a symbolic link to it matches too.
bool SameFolder(const char* a, const char* b) {
  struct stat sa, sb;
  return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
}  // namespace

std::string EnterMenuWorkFolder(const char* Prog, std::optional<std::string>* Design) {
  const char* home = std::getenv("HOME");
  if (isatty(STDIN_FILENO) || home == nullptr || *home == '\0' || !SameFolder(".", home)) return "";
  const char* chosen = std::getenv("TORVANE_HOME");
  const std::string folder = chosen != nullptr && *chosen != '\0' ? chosen : std::string(home) + "/torvane";
  // A folder that is already there is fine; a plain file of that name also gives EEXIST and is
  // then caught by chdir.
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "%s: cannot make the working folder %s: %s\n", Prog, folder.c_str(), PlainError(errno).c_str());
    return "";
  }
  char cwd[PATH_MAX];
  // Must come before chdir, while the name still resolves where the user meant it: a.json becomes
  // /home/u/a.json.
  if (Design->has_value() && (*Design)->front() != '/' && getcwd(cwd, sizeof cwd) != nullptr)
    *Design = std::string(cwd) + "/" + **Design;
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot work in %s: %s\n", Prog, folder.c_str(), PlainError(errno).c_str());
    return "";
  }
  return folder;
}
