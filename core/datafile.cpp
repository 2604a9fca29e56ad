// Case-insensitive lookup of data files in the current folder.
#include "core/datafile.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace {
bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::string FindDataFile(const char* name) {
  if (name == nullptr || *name == '\0' || std::string(name).find('/') != std::string::npos) return {};
  if (IsRegularFile(name)) return name;
  std::string found;
  if (DIR* dir = opendir(".")) {
    while (dirent* ent = readdir(dir)) {
      if (strcasecmp(ent->d_name, name) == 0 && IsRegularFile(ent->d_name)) {
        found = ent->d_name;
        break;
      }
    }
    closedir(dir);
  }
  return found;
}

std::FILE* OpenDataFile(const char* name, const char* mode) {
  if (name == nullptr || *name == '\0' || mode == nullptr) return nullptr;
  // Data files live in the current folder only: a name with a path in it names no data file.
  if (std::string(name).find('/') != std::string::npos) return nullptr;
  const std::string onDisk = FindDataFile(name);
  if (mode[0] == 'r') return onDisk.empty() ? nullptr : std::fopen(onDisk.c_str(), mode);
  return std::fopen(onDisk.empty() ? name : onDisk.c_str(), mode);
}
