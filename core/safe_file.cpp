// Files written without following links: a fresh temporary beside the target, synced, renamed over it.
#include "core/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
constexpr const char kTempEnd[] = ".new~";
constexpr std::size_t kTempEndLen = sizeof kTempEnd - 1;
constexpr std::size_t kRandomChars = 6;
constexpr off_t kWriteBackStep = 4 << 20;
constexpr const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string Folder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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

std::string Describe(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

// Syncs a folder so that a rename in it lasts. File systems that cannot sync a folder say EINVAL.
void SyncFolder(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}
}  // namespace

bool IsTemporaryFor(const std::string& name, const std::string& base) {
  const std::size_t want = base.size() + 1 + kRandomChars + kTempEndLen;
  if (base.empty() || name.size() != want) return false;
  if (strncasecmp(name.c_str(), base.c_str(), base.size()) != 0 || name[base.size()] != '.') return false;
  for (std::size_t i = 0; i < kRandomChars; ++i)
    if (std::strchr(kAlphabet, name[base.size() + 1 + i]) == nullptr) return false;
  return name.compare(want - kTempEndLen, kTempEndLen, kTempEnd) == 0;
}

SafeOutFile::SafeOutFile(const std::string& path) : path_(path), dir_(Folder(path)) {
  const std::string base = BaseName(path);
  if (base.empty() || base == "." || base == "..") {
    Fail("no file name in");
    return;
  }
  struct stat old;
  const bool exists = lstat(path.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    Fail(Describe("cannot look at", path, errno));
    return;
  }
  // Whatever is not a regular file (a link, a FIFO, a device, a folder) is refused, never written
  // through or waited on; a file the user may not write is left alone.
  if (exists && !S_ISREG(old.st_mode)) {
    Fail("not a regular file: " + path);
    return;
  }
  if (exists && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    Fail(Describe("may not write", path, errno));
    return;
  }
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = path + "." + RandomPart() + kTempEnd;
    // O_EXCL never follows a link; the mode is what a new file gets under the user's umask.
    fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int err = errno;
    temp_.clear();
    Fail(Describe("cannot create a temporary file beside", path, err));
    return;
  }
  if (exists) {
    // The replacement keeps the permission bits (not set-user or set-group ID) and, where the
    // system lets us, the owner and group of the file it replaces.
    if ((old.st_uid != geteuid() || old.st_gid != getegid()) && fchown(fd_, old.st_uid, old.st_gid) != 0)
      (void)!fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    if (fchmod(fd_, old.st_mode & 0777) != 0) Fail(Describe("cannot set the mode of", temp_, errno));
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
    if (done <= 0) return Fail(Describe("cannot write", temp_, done < 0 ? errno : ENOSPC));
    p += done;
    n -= static_cast<std::size_t>(done);
    written_ += done;
  }
  // Large files start going to the disk while the rest is produced, so that the final sync has
  // little left to wait for.
  if (written_ - synced_ >= kWriteBackStep) {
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
    return Fail("nothing to commit for " + path_);
  }
  if (fsync(fd_) != 0) Fail(Describe("cannot sync", temp_, errno));
  if (close(fd_) != 0) Fail(Describe("cannot close", temp_, errno));
  fd_ = -1;
  if (!failed_ && rename(temp_.c_str(), path_.c_str()) != 0) Fail(Describe("cannot rename over", path_, errno));
  if (failed_) {
    unlink(temp_.c_str());
    temp_.clear();
    return false;
  }
  temp_.clear();
  SyncFolder(dir_);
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

bool WriteNewFile(const std::string& path, const std::string& bytes, mode_t mode, bool* existed, std::string* error) {
  *existed = false;
  // O_EXCL with O_CREAT never follows a link, so nothing of this name is ever written over.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
  if (fd < 0) {
    *existed = errno == EEXIST;
    if (error) *error = Describe("cannot create", path, errno);
    return false;
  }
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  int err = 0;
  while (left > 0 && err == 0) {
    const ssize_t done = write(fd, p, left);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) err = done < 0 ? errno : ENOSPC;
    else p += done, left -= static_cast<std::size_t>(done);
  }
  if (err == 0 && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    unlink(path.c_str());
    if (error) *error = Describe("cannot write", path, err);
    return false;
  }
  SyncFolder(Folder(path));
  return true;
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
  if (fd_ < 0) return;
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
