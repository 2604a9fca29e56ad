// Case-insensitive lookup of data files in the current folder, then in the fallback folder.
#include "core/datafile.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/path_parts.h"

namespace {
std::string g_fallbackDir;

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsPlainName(const char* name) {
  return name != nullptr && *name != '\0' && std::string(name).find('/') == std::string::npos;
}

// The path, under `prefix`, of the regular file in `dir` named `name` in any letter case.
std::string FindIn(const std::string& dir, const std::string& prefix, const char* name) {
#ifndef _WIN32  // Windows finds any letter case here: the name as it stands on disk comes from the listing
  if (IsRegularFile(prefix + name)) return prefix + name;
#endif
  std::string found;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* ent = readdir(d)) {
      if (strcasecmp(ent->d_name, name) == 0 && IsRegularFile(prefix + ent->d_name)) {
        found = prefix + ent->d_name;
        break;
      }
    }
    closedir(d);
  }
  return found;
}
}  // namespace

#ifndef _WIN32  // Windows has no inode numbers: core/datafile_win32.cpp
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  const std::string dirA = Folder(a), nameA = BaseName(a), dirB = Folder(b), nameB = BaseName(b);
  if (nameA.empty() || strcasecmp(nameA.c_str(), nameB.c_str()) != 0) return false;
  return stat(dirA.c_str(), &sa) == 0 && stat(dirB.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
#endif

std::string FindDataFile(const char* name) {
  if (!IsPlainName(name)) return {};
  return FindIn(".", "", name);
}

void SetDataFallbackDir(std::string dir) { g_fallbackDir = std::move(dir); }

std::string LocateDataFile(const char* name) {
  std::string found = FindDataFile(name);
  if (found.empty() && !g_fallbackDir.empty() && IsPlainName(name))
    found = FindIn(g_fallbackDir, g_fallbackDir + "/", name);
  return found;
}

std::FILE* OpenDataFile(const char* name, const char* mode) {
  if (mode == nullptr || mode[0] != 'r' || std::string(mode).find('+') != std::string::npos) return nullptr;
  const std::string path = LocateDataFile(name);
  if (path.empty()) return nullptr;
  // Non-blocking, so that a FIFO put in the file's place between the lookup and the open cannot hold
  // the program; only a regular file is read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    close(fd);
    return nullptr;
  }
  std::FILE* f = fdopen(fd, mode);
  if (f == nullptr) close(fd);
  return f;
}
