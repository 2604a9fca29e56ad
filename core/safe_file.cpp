// Files written without following links: a fresh temporary beside the target, synced, renamed over it.
#include "core/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/path_parts.h"

namespace {
// A temporary's name: kTempStart, the target's name, '.', kRandomChars letters and digits.
constexpr const char kTempStart[] = ".torvane~";
constexpr std::size_t kTempStartLen = sizeof kTempStart - 1;
constexpr std::size_t kRandomChars = 6;
constexpr std::size_t kTempExtra = kTempStartLen + 1 + kRandomChars;
constexpr off_t kWriteBackStep = 4 << 20;
constexpr const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string TempPath(const std::string& path, const std::string& random) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return dir + kTempStart + BaseName(path) + "." + random;
}

std::string RandomPart() {
  unsigned char bytes[kRandomChars];
  if (getentropy(bytes, sizeof bytes) != 0) {
    // Without the kernel's pool the name is still unique enough: O_EXCL settles any clash.
    static unsigned counter = 0;
    const unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761u + ++counter +
                              static_cast<unsigned long>(std::time(nullptr));
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(mix >> (i * 5));
  }
  std::string part;
  for (unsigned char b : bytes) part += kAlphabet[b % (sizeof kAlphabet - 1)];
  return part;
}

// What stands at a name, for a refusal.
const char* Kind(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link, which is never written through: name the file itself";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (a named pipe), not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  return "a device, not a file";
}

// Puts the file `from` at the name `to` only while nothing stands there: 0, or -1 with errno (EEXIST
// when the name is taken). `from` is gone either way unless it fails.
int PlaceNew(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
  // The page's in-memory folder has a single writer, and no hard links.
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return rename(from.c_str(), to.c_str());
#else
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without that rename: a second name for the file, which link() never puts over
  // anything, then the temporary name goes.
  if (link(from.c_str(), to.c_str()) != 0) return -1;
  unlink(from.c_str());
  return 0;
#endif
}

// Syncs a folder so that a rename in it lasts. File systems that cannot sync a folder say EINVAL.
void SyncFolderNow(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The folders whose sync a living FolderSyncs holds back, by the names they were written under.
bool g_holding = false;
std::vector<std::string> g_heldFolders;

void SyncFolder(const std::string& dir) {
  if (!g_holding) return SyncFolderNow(dir);
  if (std::find(g_heldFolders.begin(), g_heldFolders.end(), dir) == g_heldFolders.end()) g_heldFolders.push_back(dir);
}

}  // namespace

std::string PlainError(int err) {
  const char* plain = nullptr;
  switch (err) {
    case ENOSPC: plain = "the disk is full"; break;
    case EDQUOT: plain = "the disk quota is used up"; break;
    case EROFS: plain = "the disk is mounted read-only"; break;
    case EIO: plain = "the disk reported an error"; break;
    case EFBIG: plain = "the file would be larger than allowed"; break;
    case EPERM: plain = "the system forbids it (an immutable file or folder? lsattr shows it)"; break;
    default: break;
  }
  const std::string sys = std::strerror(err);
  return plain ? std::string(plain) + " (" + sys + ")" : sys;
}

bool IsTemporaryFor(const std::string& name, const std::string& base) {
  const std::size_t want = base.size() + kTempExtra;
  if (base.empty() || name.size() != want || name.compare(0, kTempStartLen, kTempStart) != 0) return false;
  if (strncasecmp(name.c_str() + kTempStartLen, base.c_str(), base.size()) != 0) return false;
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
  const std::string base = BaseName(path), dir = Folder(path);
  if (base.empty() || base == "." || base == "..") return refuse("names a folder, not a file");
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return refuse(std::string("is ") + Kind(st.st_mode));
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return refuse("may not be written: " + PlainError(errno));
  } else if (errno != ENOENT) {
    return refuse("cannot be looked at: " + PlainError(errno));
  }
  struct stat ds;
  if (stat(dir.c_str(), &ds) != 0)
    return refuse(errno == ENOENT ? "its folder " + dir + " does not exist" : "its folder " + dir + ": " + PlainError(errno));
  if (!S_ISDIR(ds.st_mode)) return refuse(dir + " is not a folder");
  if (faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return refuse("its folder " + dir + " may not be written: " + PlainError(errno));
  long nameMax = pathconf(dir.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  if (base.size() + kTempExtra > static_cast<std::size_t>(nameMax))
    return refuse("its name is " + std::to_string(base.size()) + " bytes long, and the temporary file written beside it needs " +
                  std::to_string(kTempExtra) + " more: a name here has at most " + std::to_string(nameMax - static_cast<long>(kTempExtra)) +
                  " bytes");
  return true;
}

SafeOutFile::SafeOutFile(const std::string& path, Durability durability)
    : path_(path), dir_(Folder(path)), synced_file_(durability == kSynced) {
  Begin(0666);
}

SafeOutFile::SafeOutFile(const std::string& path, mode_t mode) : path_(path), dir_(Folder(path)), replace_(false) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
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
  struct stat old;
  const bool exists = replace_ && lstat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = TempPath(path_, RandomPart());
    // O_EXCL never follows a link; the mode is what a new file gets under the user's umask.
    fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    Fail("cannot be created in its folder: " + PlainError(err));
    return;
  }
  if (exists) {
    // The replacement keeps the permission bits (not set-user or set-group ID) and, where the
    // system lets us, the owner and group of the file it replaces.
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd_, old.st_uid, old.st_gid) != 0)
      (void)!fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    if (fchmod(fd_, old.st_mode & 0777) != 0) Fail("cannot keep its permissions: " + PlainError(errno));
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
    const ssize_t done = write(fd_, p, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return Fail("could not be written: " + PlainError(done < 0 ? errno : ENOSPC));
    p += done;
    n -= static_cast<std::size_t>(done);
    written_ += done;
  }
  // Large files start going to the disk while the rest is produced, so that the final sync has
  // little left to wait for.
  if (synced_file_ && written_ - synced_ >= kWriteBackStep) {
#ifndef __EMSCRIPTEN__  // the browser's in-memory folder has no disk behind it
    sync_file_range(fd_, synced_, written_ - synced_, SYNC_FILE_RANGE_WRITE);
#endif
    synced_ = written_;
  }
  return true;
}

bool SafeOutFile::Commit() {
  if (fd_ < 0 || failed_) {
    Discard();
    return Fail("could not be written");
  }
  if (synced_file_ && fsync(fd_) != 0) Fail("could not be written to the disk: " + PlainError(errno));
  if (close(fd_) != 0) Fail("could not be written to the disk: " + PlainError(errno));
  fd_ = -1;
  if (!failed_ && (replace_ ? rename(temp_.c_str(), path_.c_str()) : PlaceNew(temp_, path_)) != 0) {
    const int err = errno;
    existed_ = !replace_ && err == EEXIST;
    Fail(existed_ ? "is there already" : "could not be put in place: " + PlainError(err));
  }
  if (failed_) {
    unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  if (synced_file_) SyncFolder(dir_);
  return true;
}

void SafeOutFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string* error) {
  SafeOutFile out(path);
  const bool ok = out.IsOpen() && out.Write(bytes.data(), bytes.size()) && out.Commit();
  if (!ok && error != nullptr) *error = out.Error();
  return ok;
}

bool FileHolds(const std::string& path, const void* bytes, std::size_t n) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(n);
  char buf[1 << 16];
  for (std::size_t at = 0; same && at < n;) {
    const ssize_t got = read(fd, buf, std::min(sizeof buf, n - at));
    if (got < 0 && errno == EINTR) continue;
    same = got > 0 && std::memcmp(buf, static_cast<const char*>(bytes) + at, static_cast<std::size_t>(got)) == 0;
    at += got > 0 ? static_cast<std::size_t>(got) : 0;
  }
  close(fd);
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

FolderSyncs::FolderSyncs() : outermost_(!g_holding) { g_holding = true; }

FolderSyncs::~FolderSyncs() {
  if (!outermost_) return;
  g_holding = false;
  for (const std::string& dir : g_heldFolders) SyncFolderNow(dir);
  g_heldFolders.clear();
}

bool WriteNewFile(const std::string& path, const std::string& bytes, mode_t mode, bool* existed, std::string* error) {
  SafeOutFile out(path, mode);
  const bool ok = out.IsOpen() && out.Write(bytes.data(), bytes.size()) && out.Commit();
  *existed = out.Existed();
  if (!ok && error != nullptr) *error = out.Error();
  return ok;
}

void RemoveStaleTemporaries(const std::string& path) {
  const std::string dir = Folder(path), base = BaseName(path);
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (dirent* ent = readdir(d)) {
    if (!IsTemporaryFor(ent->d_name, base)) continue;
    struct stat st;
    // Only files: whatever else carries such a name was not left by us.
    if (fstatat(dirfd(d), ent->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      unlinkat(dirfd(d), ent->d_name, 0);
  }
  closedir(d);
}

FolderLock::FolderLock(const std::string& dir, int waitMs) {
  fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    open_error_ = errno;
    return;
  }
  constexpr int kStepMs = 10;
  for (int waited = 0;; waited += kStepMs) {
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    if (waited >= waitMs) return;
    const timespec step{0, kStepMs * 1000000L};
    nanosleep(&step, nullptr);
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) close(fd_);  // closing lets go of the lock
}
