// The hold on a design file: flock on the file itself, so that it ends with the process however it
// ends, and the bytes read, checked again before the file is replaced.
#include "app/design_hold.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/file.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/datafile.h"
#include "core/safe_file.h"

namespace {
bool g_noted = false, g_existed = false;
std::string g_path, g_bytes;

// The file's bytes; false when there is no such file.
bool Contents(const std::string& Path, std::string* Bytes) {
  const int fd = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[1 << 16];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    Bytes->append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

std::vector<std::string> Parts(const std::string& Path) {
  std::vector<std::string> parts;
  for (std::size_t at = 0; at < Path.size();) {
    std::size_t slash = Path.find('/', at);
    if (slash == std::string::npos) slash = Path.size();
    if (slash > at) parts.push_back(Path.substr(at, slash - at));
    at = slash + 1;
  }
  return parts;
}

#ifdef _WIN32
// Windows refuses to replace a file that a run holds open, so the hold is no lock on the file: a named
// mutex for its full path in any letter case, which also ends with the process however it ends.
HANDLE g_hold = nullptr;

bool TakeHold(const std::string& Path, int WaitMs) {
  if (g_hold != nullptr) {
    ReleaseMutex(g_hold);
    CloseHandle(g_hold);
    g_hold = nullptr;
  }
  char full[MAX_PATH * 2];
  std::string key = Path;
  HANDLE file = CreateFileA(Path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    const DWORD n = GetFinalPathNameByHandleA(file, full, sizeof full, 0);
    if (n > 0 && n < sizeof full) key.assign(full, n);
    CloseHandle(file);
  } else if (const DWORD n = GetFullPathNameA(Path.c_str(), sizeof full, full, nullptr); n > 0 && n < sizeof full) {
    key.assign(full, n);
  }
  // Named by a digest of the path (FNV-1a), since a name holds no backslash and has a length limit.
  unsigned long long hash = 1469598103934665603ull;
  for (char c : key) {
    const unsigned char u = static_cast<unsigned char>(c == '/' ? '\\' : c);
    hash = (hash ^ static_cast<unsigned char>(u >= 'A' && u <= 'Z' ? u + 32 : u)) * 1099511628211ull;
  }
  char name[64];
  std::snprintf(name, sizeof name, "Local\\torvane-design-%016llx", hash);
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
  if (mutex == nullptr) return true;  // no mutex, no hold: the check at write-back still guards the file
  const DWORD got = WaitForSingleObject(mutex, static_cast<DWORD>(WaitMs < 0 ? 0 : WaitMs));
  if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) {
    g_hold = mutex;
    return true;
  }
  CloseHandle(mutex);
  return false;
}
#else
int g_fd = -1;

bool TakeHold(const std::string& Path, int WaitMs) {
  if (g_fd >= 0) close(g_fd);
  g_fd = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  constexpr int kStepMs = 20;
  for (int waited = 0; g_fd >= 0 && flock(g_fd, LOCK_EX | LOCK_NB) != 0; waited += kStepMs) {
    // A file system without locks holds nothing; the check at write-back still guards the file.
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (waited >= WaitMs) {
      close(g_fd);
      g_fd = -1;
      return false;
    }
    const timespec step{0, kStepMs * 1000000L};
    nanosleep(&step, nullptr);
  }
  return true;
}
#endif
}  // namespace

bool HoldDesign(const std::string& Path, int WaitMs, std::string* Why) {
  if (!TakeHold(Path, WaitMs)) {
    *Why = "another run of Torvane has this design open, and a design is used by one run at a time: "
           "try again when that one has ended";
    return false;
  }
  g_path = Path;
  g_bytes.clear();
  g_existed = Contents(Path, &g_bytes);
  g_noted = true;
  return true;
}

bool DesignChangedOnDisk(const std::string& Path) {
  if (!g_noted) return false;
  std::string now;
  const bool exists = Contents(Path, &now);
  return exists != g_existed || now != g_bytes;
}

void NoteDesignWritten(const std::string& Path, const std::string& Bytes) {
  if (!g_noted || !SameFile(Path, g_path)) return;
  g_existed = true;
  g_bytes = Bytes;
}

std::string KeepBesideDesign(const std::string& Path, const std::string& Bytes, std::string* Why) {
  for (int n = 1; n <= 999; ++n) {
    const std::string Name = Path + ".ours" + (n > 1 ? std::to_string(n) : "");
    bool existed = false;
    if (WriteNewFile(Name, Bytes, 0600, &existed, Why)) return Name;
    if (!existed) return "";
  }
  *Why = Path + ".ours to " + Path + ".ours999 are all taken";
  return "";
}

std::string FolderFromDesign(const std::string& Path) {
  const std::size_t slash = Path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : Path.substr(0, slash);
  char design[PATH_MAX], here[PATH_MAX];
  if (realpath(dir.c_str(), design) == nullptr || realpath(".", here) == nullptr) return ".";
  const std::vector<std::string> from = Parts(design), to = Parts(here);
  std::size_t common = 0;
  while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
  std::string rel;
  for (std::size_t i = common; i < from.size(); ++i) rel += rel.empty() ? ".." : "/..";
  for (std::size_t i = common; i < to.size(); ++i) rel += (rel.empty() ? "" : "/") + to[i];
  return rel.empty() ? "." : rel;
}
