// The shared command line: design files in and out, generation without a screen, the data fallback.
#include "core/cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codegen/code.h"
#include "codegen/template_ext.h"
#include "core/datafile.h"
#include "core/design_file.h"
#include "core/main.h"
#include "core/struc.h"

#ifndef TORVANE_VERSION
#define TORVANE_VERSION "0"
#endif
const char kTorvaneVersion[] = TORVANE_VERSION;

namespace {
bool IsDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool Exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}
std::string Parent(const std::string& p) {
  // A path with no slash, or whose only slash is the first character, has "/" as its parent, so
  // the result is never empty. "/usr/bin/torvane" gives "/usr/bin", and "/bin" gives "/".
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : p.substr(0, slash);
}
std::string BaseName(const std::string& p) { return p.substr(p.rfind('/') + 1); }

bool Load(const char* Prog, const std::string& Path, Design* d, bool* found) {
  std::string error;
  // An absent file counts as success, with *found false, since only the caller knows whether the
  // design has to exist. A refusal is printed here, so callers just return their failure.
  switch (ReadDesignFile(Path, d, &error)) {
    case DesignRead::kRead:
      *found = true;
      return true;
    case DesignRead::kAbsent:
      *found = false;
      return true;
    case DesignRead::kRefused:
      break;
  }
  std::fprintf(stderr, "%s: %s: %s\n", Prog, Path.c_str(), error.c_str());
  return false;
}
}  // namespace

std::optional<int> AnswerCommonOptions(const char* Prog, int argc, char** argv, const char* Usage) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(Usage, stdout);
    return kExitOk;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s %s\n", Prog, kTorvaneVersion);
    return kExitOk;
  }
  // This has to precede --generate, whose templates may come from the fallback folder. Help and
  // version are answered above without it, and a nullopt return leaves the fallback set for the
  // run that follows.
  UseInstalledDataFolder();
  if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) return GenerateFromDesignFile(Prog, argv[2]);
  return std::nullopt;
}

int UsageError(const char* Usage) {
  std::fputs(Usage, stderr);
  return kExitRefused;
}

void UseInstalledDataFolder() {
  char exe[PATH_MAX];
  // readlink adds no terminator, so one byte is held back for the '\0' written below.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return;
  exe[n] = '\0';
  const std::string bin = Parent(exe);
  const std::string prefix = Parent(bin);
  // A prefix of "/" is dropped so that the path does not start with two slashes: /bin/torvane
  // looks in /share/torvane, /usr/bin/torvane in /usr/share/torvane.
  const std::string share = (prefix == "/" ? "" : prefix) + "/share/torvane";
  // A CMakeCache.txt beside the program or one level up marks a build tree, which is not taken for
  // an installation even when its folder is called bin.
  if (BaseName(bin) == "bin" && IsDir(share) && !Exists(bin + "/CMakeCache.txt") &&
      !Exists(prefix + "/CMakeCache.txt"))
    SetDataFallbackDir(share);
}

int GenerateFromDesignFile(const char* Prog, const std::string& Path) {
  Design d;
  bool found = false;
  if (!Load(Prog, Path, &d, &found)) return kExitRefused;
  if (!found) {
    std::fprintf(stderr, "%s: %s: no such design file\n", Prog, Path.c_str());
    return kExitRefused;
  }
  if (d.PasFName[0] == '\0') {
    std::fprintf(stderr, "%s: %s: PasFName: empty; the design names no source file\n", Prog, Path.c_str());
    return kExitRefused;
  }
  // GenerateSourceFiles takes no argument: the design reaches it through the shared model, so it
  // must be put there first.
  PutDesign(d);
  if (!GenerateSourceFiles()) {
    // The reason is worked out only after the failure, the most basic cause first: no template at
    // all, then a missing unit, then a plain write failure.
    bool AnyTemplate = false;
    for (const char* t : {"Declare.res", "Module.res", "Menus.res"}) AnyTemplate = AnyTemplate || !LocateDataFile(t).empty();
    const std::string Why = !AnyTemplate ? "not written: no template (Declare.res, Module.res, Menus.res) was found"
                            : UnitDataMissing()
                                ? std::string("not written: the templates use the unit ") + kUnitName + ", and " +
                                      kUnitData + " was not found"
                                : "the source could not be written";
    std::fprintf(stderr, "%s: %s: %s\n", Prog, PasFName, Why.c_str());
    return kExitNotWritten;
  }
  for (const std::string& Name : WrittenSourceFiles()) std::printf("%s\n", Name.c_str());
  return kExitOk;
}

bool OpenDesign(const char* Prog, const std::string& Path, std::optional<Design>* Start) {
  Design d;
  bool found = false;
  // On a refusal *Start is left untouched. An absent file is not an error: it empties *Start, and
  // the run begins with a new design.
  if (!Load(Prog, Path, &d, &found)) return false;
  if (found)
    *Start = d;
  else
    Start->reset();
  return true;
}

int KeepDesign(const char* Prog, const std::string& Path, const std::optional<Design>& Start) {
  // A run can end before TorvaneMain has filled the model. SaveDesignFile writes whatever the
  // model holds, so the starting design, or a fresh one, is put there first.
  if (!ModelReady()) {
    if (Start)
      PutDesign(*Start);
    else
      InitDataStruc();
  }
  std::string error;
  if (SaveDesignFile(Path, &error)) return kExitOk;
  std::fprintf(stderr, "%s: the design could not be written to %s: %s\n", Prog, Path.c_str(), error.c_str());
  return kExitDesignUnsaved;
}
