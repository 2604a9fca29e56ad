// Files written safely on Windows: a temporary made with CREATE_NEW beside the target, flushed, and moved
// over it with MoveFileEx (write-through); folder locks with LockFileEx. The rules are those of Linux.
#include "core/safe_file.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {
constexpr const char kTempStart[] = ".torvane~";
constexpr std::size_t kTempStartLen = sizeof kTempStart - 1;
constexpr std::size_t kRandomChars = 6;
constexpr std::size_t kTempExtra = kTempStartLen + 1 + kRandomChars;
constexpr const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The longest name that NTFS, FAT32 and exFAT keep.
constexpr std::size_t kNameMax = 255;
// The file whose first byte the folder lock holds; hidden, and never a name a user gives a file.
constexpr const char kLockName[] = ".torvane~lock";
// How long a move over a file that another program (a virus scanner, an editor) has open is retried.
constexpr int kBusyRetries = 20, kBusyStepMs = 50;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A path's folder and name, split at either separator (core/path_parts knows only '/'): where the
// folder part ends, after its last separator or after a drive ("C:").
std::size_t NameStart(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1])) return i;
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

std::string FolderOf(const std::string& path) {
  const std::size_t start = NameStart(path);
  if (start == 0) return ".";
  std::string dir = path.substr(0, start);
  // "C:\" and "\" stay whole; "C:" is the drive's current folder.
  if (dir.size() > 1 && IsSeparator(dir.back()) && !(dir.size() == 3 && dir[1] == ':')) dir.pop_back();
  return dir;
}

std::string NameOf(const std::string& path) { return path.substr(NameStart(path)); }

std::string TempPath(const std::string& path, const std::string& random) {
  return path.substr(0, NameStart(path)) + kTempStart + NameOf(path) + "." + random;
}

std::string RandomPart() {
  unsigned char bytes[kRandomChars];
  if (BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    // Still unique enough: CREATE_NEW settles any clash.
    static unsigned counter = 0;
    const unsigned long long mix = GetTickCount64() * 2654435761ull + GetCurrentProcessId() + ++counter;
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(mix >> (i * 5));
  }
  std::string part;
  for (unsigned char b : bytes) part += kAlphabet[b % (sizeof kAlphabet - 1)];
  return part;
}

// The devices that Windows finds under these names in every folder, with any extension.
bool IsDeviceName(const std::string& base) {
  std::string stem = base.substr(0, base.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* d : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (stem == d) return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) && stem[3] >= '1' &&
         stem[3] <= '9';
}

// A Win32 error in words for the user, after a plainer one where it helps.
std::string WinError(DWORD err) {
  const char* plain = nullptr;
  switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: plain = "the disk is full"; break;
    case ERROR_WRITE_PROTECT: plain = "the disk is write-protected"; break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: plain = "another program has the file open"; break;
    case ERROR_ACCESS_DENIED: plain = "access is denied (a read-only file or folder?)"; break;
    case ERROR_FILE_TOO_LARGE: plain = "the file would be larger than allowed"; break;
    default: break;
  }
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr,
                 err, 0, text, sizeof text, nullptr);
  std::string sys = text;
  while (!sys.empty() && (sys.back() == ' ' || sys.back() == '.')) sys.pop_back();
  if (sys.empty()) sys = "error " + std::to_string(err);
  return plain ? std::string(plain) + " (" + sys + ")" : sys;
}

HANDLE OsHandle(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// Whether the file at path holds exactly bytes.

// Moves from over to, retried while another program holds the target open for a moment.
bool Move(const std::string& from, const std::string& to, DWORD flags, DWORD* err) {
  for (int i = 0;; ++i) {
    if (MoveFileExA(from.c_str(), to.c_str(), flags)) return true;
    *err = GetLastError();
    if ((*err != ERROR_SHARING_VIOLATION && *err != ERROR_ACCESS_DENIED) || i >= kBusyRetries) return false;
    Sleep(kBusyStepMs);
  }
}
}  // namespace

std::string PlainError(int err) {
  const char* plain = nullptr;
  switch (err) {
    case ENOSPC: plain = "the disk is full"; break;
    case EROFS: plain = "the disk is write-protected"; break;
    case EIO: plain = "the disk reported an error"; break;
    case EFBIG: plain = "the file would be larger than allowed"; break;
    case EACCES: plain = "access is denied (a read-only file or folder?)"; break;
    default: break;
  }
  const std::string sys = std::strerror(err);
  return plain ? std::string(plain) + " (" + sys + ")" : sys;
}

bool IsTemporaryFor(const std::string& name, const std::string& base) {
  const std::size_t want = base.size() + kTempExtra;
  if (base.empty() || name.size() != want || name.compare(0, kTempStartLen, kTempStart) != 0) return false;
  if (_strnicmp(name.c_str() + kTempStartLen, base.c_str(), base.size()) != 0) return false;
  const std::size_t dot = kTempStartLen + base.size();
  if (name[dot] != '.') return false;
  for (std::size_t i = dot + 1; i < want; ++i)
    if (std::strchr(kAlphabet, name[i]) == nullptr || name[i] == '\0') return false;
  return true;
}

bool MayReplace(const std::string& path, std::string* why) {
  auto refuse = [why](const std::string& what) {
    if (why) *why = what;
    return false;
  };
  const std::string base = NameOf(path), dir = FolderOf(path);
  if (base.empty() || base == "." || base == "..") return refuse("names a folder, not a file");
  if (IsDeviceName(base)) return refuse("is a device, not a file");
  if (base.size() + kTempExtra > kNameMax)
    return refuse("its name is " + std::to_string(base.size()) + " bytes long, and the temporary file written beside it needs " +
                  std::to_string(kTempExtra) + " more: a name here has at most " + std::to_string(kNameMax - kTempExtra) +
                  " bytes");
  // The programs use the system's paths of at most MAX_PATH characters.
  if (path.size() + kTempExtra >= MAX_PATH)
    return refuse("its path is " + std::to_string(path.size()) + " characters long, and the temporary file beside it needs " +
                  std::to_string(kTempExtra) + " more: Windows allows " + std::to_string(MAX_PATH - 1));
  const DWORD attrs = GetFileAttributesA(path.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES) {
    if (attrs & FILE_ATTRIBUTE_REPARSE_POINT)
      return refuse("is a symbolic link, which is never written through: name the file itself");
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) return refuse("is a folder");
    if (attrs & FILE_ATTRIBUTE_READONLY) return refuse("may not be written: it is read-only");
  } else if (const DWORD err = GetLastError(); err != ERROR_FILE_NOT_FOUND) {
    if (err == ERROR_PATH_NOT_FOUND) return refuse("its folder " + dir + " does not exist");
    return refuse("cannot be looked at: " + WinError(err));
  }
  const DWORD dattrs = GetFileAttributesA(dir.c_str());
  if (dattrs == INVALID_FILE_ATTRIBUTES) {
    const DWORD err = GetLastError();
    return refuse(err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? "its folder " + dir + " does not exist"
                                                                             : "its folder " + dir + ": " + WinError(err));
  }
  if (!(dattrs & FILE_ATTRIBUTE_DIRECTORY)) return refuse(dir + " is not a folder");
  return true;
}

SafeOutFile::SafeOutFile(const std::string& path, Durability durability)
    : path_(path), dir_(FolderOf(path)), synced_file_(durability == kSynced) {
  Begin(0666);
}

SafeOutFile::SafeOutFile(const std::string& path, mode_t mode) : path_(path), dir_(FolderOf(path)), replace_(false) {
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    existed_ = true;
    Fail("is there already");
    return;
  }
  Begin(mode & 0777);
}

void SafeOutFile::Begin(mode_t mode) {
  std::string why;
  if (!MayReplace(path_, &why)) {
    Fail(why);
    return;
  }
  // Windows keeps no permission bits: a new file is an ordinary writable one, whatever mode asks.
  (void)mode;
  DWORD err = 0;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
    temp_ = TempPath(path_, RandomPart());
    // CREATE_NEW never opens what is there, a link included.
    h = CreateFileA(temp_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      err = GetLastError();
      if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) break;
    }
  }
  if (h == INVALID_HANDLE_VALUE) {
    temp_.clear();
    Fail("cannot be created in its folder: " + WinError(err));
    return;
  }
  fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  if (fd_ < 0) {
    CloseHandle(h);
    DeleteFileA(temp_.c_str());
    temp_.clear();
    Fail("cannot be created in its folder: " + PlainError(errno));
  }
}

SafeOutFile::~SafeOutFile() { Discard(); }

bool SafeOutFile::Fail(const std::string& what) {
  failed_ = true;
  if (error_.empty()) error_ = what;
  return false;
}

bool SafeOutFile::Write(const void* data, std::size_t n) {
  if (fd_ < 0 || failed_) return false;
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    DWORD done = 0;
    const DWORD step = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
    if (!WriteFile(OsHandle(fd_), p, step, &done, nullptr) || done == 0)
      return Fail("could not be written: " + WinError(done == 0 && GetLastError() == 0 ? ERROR_DISK_FULL : GetLastError()));
    p += done;
    n -= done;
    written_ += done;
  }
  return true;
}

bool SafeOutFile::Commit() {
  if (fd_ < 0 || failed_) {
    Discard();
    return Fail("could not be written");
  }
  if (synced_file_ && !FlushFileBuffers(OsHandle(fd_)))
    Fail("could not be written to the disk: " + WinError(GetLastError()));
  if (_close(fd_) != 0) Fail("could not be written to the disk: " + PlainError(errno));
  fd_ = -1;
  DWORD err = 0;
  // Write-through: the move is on the disk when it returns, as a folder sync makes a rename on Linux.
  const DWORD flags = (replace_ ? MOVEFILE_REPLACE_EXISTING : 0) | (synced_file_ ? MOVEFILE_WRITE_THROUGH : 0);
  if (!failed_ && !Move(temp_, path_, flags, &err)) {
    existed_ = !replace_ && (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS);
    Fail(existed_ ? "is there already" : "could not be put in place: " + WinError(err));
  }
  if (failed_) {
    DeleteFileA(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  return true;
}

void SafeOutFile::Discard() {
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
  if (!temp_.empty()) DeleteFileA(temp_.c_str());
  temp_.clear();
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string* error) {
  SafeOutFile out(path);
  const bool ok = out.IsOpen() && out.Write(bytes.data(), bytes.size()) && out.Commit();
  if (!ok && error != nullptr) *error = out.Error();
  return ok;
}

bool FileHolds(const std::string& path, const void* bytes, std::size_t count) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool same = GetFileSizeEx(h, &size) && static_cast<unsigned long long>(size.QuadPart) == count;
  char buf[1 << 16];
  for (std::size_t at = 0; same && at < count;) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min(sizeof buf, count - at));
    same = ReadFile(h, buf, want, &n, nullptr) && n > 0 && std::memcmp(buf, static_cast<const char*>(bytes) + at, n) == 0;
    at += n;
  }
  CloseHandle(h);
  return same;
}

bool WriteFileUnlessSame(const std::string& path, const std::string& bytes, bool* same, std::string* error) {
  std::string why;
  *same = false;
  if (!MayReplace(path, &why)) {
    if (error != nullptr) *error = why;
    return false;
  }
  if (FileHolds(path, bytes.data(), bytes.size())) return *same = true;
  return WriteFileReplacing(path, bytes, error);
}

// Windows has no folder to sync: a write-through move is on the disk when it returns.
FolderSyncs::FolderSyncs() : outermost_(true) {}
FolderSyncs::~FolderSyncs() = default;

bool WriteNewFile(const std::string& path, const std::string& bytes, mode_t mode, bool* existed, std::string* error) {
  SafeOutFile out(path, mode);
  const bool ok = out.IsOpen() && out.Write(bytes.data(), bytes.size()) && out.Commit();
  *existed = out.Existed();
  if (!ok && error != nullptr) *error = out.Error();
  return ok;
}

void RemoveStaleTemporaries(const std::string& path) {
  const std::string base = NameOf(path), prefix = path.substr(0, NameStart(path));
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((prefix + kTempStart + "*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // Only files: whatever else carries such a name was not left by us.
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    if (IsTemporaryFor(found.cFileName, base)) DeleteFileA((prefix + found.cFileName).c_str());
  } while (FindNextFileA(find, &found));
  FindClose(find);
}

namespace {
// The lock file's handle when it is still the file of that name, locked and not about to go.
bool StillNamed(HANDLE h, const std::string& file) {
  FILE_STANDARD_INFO standard;
  if (!GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard) || standard.DeletePending) return false;
  BY_HANDLE_FILE_INFORMATION mine, named;
  HANDLE again = CreateFileA(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
  if (again == INVALID_HANDLE_VALUE) return false;
  const bool same = GetFileInformationByHandle(h, &mine) && GetFileInformationByHandle(again, &named) &&
                    mine.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
                    mine.nFileIndexHigh == named.nFileIndexHigh && mine.nFileIndexLow == named.nFileIndexLow;
  CloseHandle(again);
  return same;
}
}  // namespace

// Windows locks byte ranges of files, not folders: the lock is on a hidden file in the folder, which its
// holder removes as it lets go. A waiter that then gets the lock of the removed file finds it no longer
// under that name and starts again, as with flock and unlink on Linux.
FolderLock::FolderLock(const std::string& dir, int waitMs) {
  if (GetFileAttributesA(dir.c_str()) == INVALID_FILE_ATTRIBUTES) {
    open_error_ = ENOENT;
    return;
  }
  const std::string file = dir + "/" + kLockName;
  constexpr int kStepMs = 10;
  for (int waited = 0;; waited += kStepMs) {
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      // Access is denied to a lock file on its way out; anything else is the folder's fault.
      const DWORD err = GetLastError();
      if (err != ERROR_ACCESS_DENIED || waited >= waitMs) {
        open_error_ = err == ERROR_ACCESS_DENIED ? EACCES : EIO;
        return;
      }
    } else {
      OVERLAPPED at{};
      if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        if (StillNamed(h, file)) {
          fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR);
          held_ = fd_ >= 0;
          if (!held_) CloseHandle(h);
          return;
        }
        CloseHandle(h);  // closing lets go of the lock
        if (waited >= waitMs) return;
        continue;  // another file has the name now: again at once
      }
      const DWORD err = GetLastError();
      CloseHandle(h);
      if (err != ERROR_LOCK_VIOLATION) return;
    }
    if (waited >= waitMs) return;
    Sleep(kStepMs);
  }
}

FolderLock::~FolderLock() {
  if (fd_ < 0) return;
  // Removed while still locked, so that nobody locks it again under its name.
  FILE_DISPOSITION_INFO remove{TRUE};
  SetFileInformationByHandle(OsHandle(fd_), FileDispositionInfo, &remove, sizeof remove);
  _close(fd_);  // closing lets go of the lock
}
