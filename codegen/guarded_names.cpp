// Guarded names: a design kept where the compiler, the written program or generation itself would put
// or read a file would be replaced, or read as something else.
#include "codegen/guarded_names.h"

#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "codegen/code.h"
#include "codegen/template_ext.h"
#include "core/datafile.h"
#include "core/struc.h"

namespace {
struct Named {
  const char* Name;
  const char* What;
};

// Files of fixed names, beside the source.
const Named kFixed[] = {
    {"TorvaneRecords.ppu", "a file that the compiler makes from the unit"},
    {"TorvaneRecords.o", "a file that the compiler makes from the unit"},
};
// Files that are read, here or from the installed data folder.
const Named kRead[] = {
    {"Declare.res", "a template that generation reads"},
    {"Module.res", "a template that generation reads"},
    {"Menus.res", "a template that generation reads"},
    {kUnitData, "the data file of the unit, which generation reads"},
    {"RWord.Dic", "the dictionary of reserved words that the screens read"},
};

bool SameFolderAsCurrent(const std::string& Path) {
  const std::size_t slash = Path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : Path.substr(0, slash);
  struct stat a, b;
  return stat(dir.c_str(), &a) == 0 && stat(".", &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether Name (of the letters of Rest, in any letter case) is Stem followed by Ending and, when
// Numbered, digits.
bool Is(const std::string& Name, const std::string& Stem, const char* Ending, bool Numbered = false) {
  const std::string whole = Stem + Ending;
  if (Name.size() < whole.size() || strncasecmp(Name.c_str(), whole.c_str(), whole.size()) != 0) return false;
  if (Name.size() == whole.size()) return true;
  if (!Numbered) return false;
  for (std::size_t i = whole.size(); i < Name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(Name[i]))) return false;
  return true;
}

// The program's own files, for the typed name Stem.
std::string ProgramFile(const std::string& Name, const std::string& Stem) {
  if (Is(Name, Stem, "")) return "the program that the compiler makes from " + Stem + ".Pas";
  if (Is(Name, Stem, ".exe")) return "the program that the compiler makes on Windows";
  if (Is(Name, Stem, ".o") || Is(Name, Stem, ".ppu")) return "a file that the compiler makes";
  if (Is(Name, Stem, ".dat")) return "the data file of the written program";
  if (Is(Name, Stem, ".txt")) return "the report that the written program prints to";
  if (Is(Name, Stem, ".lck")) return "the lock of the written program's data file";
  if (Is(Name, Stem, ".bad", true) || Is(Name, Stem, ".old", true))
    return "where the written program keeps aside a data file that it cannot load";
  for (const char* file : {".dat", ".txt"}) {
    const std::string beside = Stem + file;
    if (Is(Name, beside, ".new", true)) return "a temporary file of the written program";
    if (Is(Name, beside, ".lck") || Is(Name, beside, ".bad", true) || Is(Name, beside, ".old", true))
      return "a file that the written program keeps beside its own";
  }
  return "";
}
}  // namespace

std::string GuardedFileAt(const std::string& DesignPath) {
  for (const Named& f : kRead) {
    const std::string found = LocateDataFile(f.Name);
    if (SameFile(f.Name, DesignPath) || (!found.empty() && SameFile(found, DesignPath)))
      return (found.empty() ? std::string(f.Name) : found) + ", " + f.What;
  }
  if (!SameFolderAsCurrent(DesignPath)) return "";
  const std::string name = DesignPath.substr(DesignPath.rfind('/') + 1);
  for (const Named& f : kFixed)
    if (strcasecmp(name.c_str(), f.Name) == 0) return std::string(f.Name) + ", " + f.What;
  const std::size_t n = std::strlen(PasFName);
  if (n <= 4 || strcasecmp(PasFName + n - 4, ".Pas") != 0) return "";
  const std::string what = ProgramFile(name, std::string(PasFName, n - 4));
  return what.empty() ? "" : name + ", " + what;
}
