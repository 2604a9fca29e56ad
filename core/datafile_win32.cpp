// Whether two paths name one file, on Windows: the volume and file index of both, which stat() lacks.
#include "core/datafile.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <utility>

namespace {
// The volume serial number and file index of what path names (a file or a folder); false when there
// is nothing there.
bool FileId(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(h, info) != 0;
  CloseHandle(h);
  return ok;
}

bool SameId(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return FileId(a, &ia) && FileId(b, &ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

std::pair<std::string, std::string> Split(const std::string& p) {
  const std::size_t slash = p.find_last_of("/\\");
  if (slash == std::string::npos) return {".", p};
  return {slash == 0 ? p.substr(0, 1) : p.substr(0, slash), p.substr(slash + 1)};
}
}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  if (GetFileAttributesA(a.c_str()) != INVALID_FILE_ATTRIBUTES && GetFileAttributesA(b.c_str()) != INVALID_FILE_ATTRIBUTES)
    return SameId(a, b);
  const auto [dirA, nameA] = Split(a);
  const auto [dirB, nameB] = Split(b);
  return !nameA.empty() && _stricmp(nameA.c_str(), nameB.c_str()) == 0 && SameId(dirA, dirB);
}
